// The language table the desktop app and the command line share.
#include "engine/CppConverter.h"
#include "engine/DefConverter.h"
#include "tests/engine/EngineTestSupport.h"
#include "engine/IdlConverter.h"
#include "engine/Languages.h"
#include "engine/VbConverter.h"

#include <set>

namespace
{
struct Row
{
    std::string_view name;
    std::string_view extensions;
    std::string_view keywordFile;
    int caseSensitive;
    bool (*isClass)(const CConverter&);
};

template <class T> bool Is(const CConverter& converter)
{
    return dynamic_cast<const T*>(&converter) != nullptr;
}

const Row kRows[] = {
    {"cpp", ".c .cc .cpp .cxx .h .hh .hpp .hxx .inl", "cpp.txt", 1, Is<CCppConverter>},
    {"vb", ".bas .cls .frm .vb .vbs", "vb.txt", 0, Is<CVbConverter>},
    {"idl", ".idl .odl", "idl.txt", 1, Is<CIdlConverter>},
    {"def", ".def", "def.txt", 0, Is<CDefConverter>},
};
} // namespace

TEST(Languages, TableRowsInIndexOrder)
{
    ASSERT_EQ(g_languages.size(), std::size(kRows));
    int preformatted = 1;
    DecorationSet decorations = DecorationSet::Defaults();
    for (size_t i = 0; i < g_languages.size(); ++i)
    {
        const Language& language = g_languages[i];
        const Row& row = kRows[i];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(language.pszName, row.name);
        EXPECT_EQ(language.pszExtensions, row.extensions);
        EXPECT_EQ(language.pszKeywordFile, row.keywordFile);
        EXPECT_EQ(language.nCaseSensitive, row.caseSensitive);
        EXPECT_TRUE(row.isClass(*language.pfnCreate(&preformatted, &decorations)));
        EXPECT_EQ(FindLanguage(row.name), static_cast<int>(i));
    }
}

TEST(Languages, UnknownNamesAreNotFound)
{
    for (const std::string_view name : {"", "c", "cpp ", "basic", "C++", "cppx"})
        EXPECT_EQ(FindLanguage(name), -1) << '"' << name << '"';
}

TEST(Languages, ExtensionsMatchWholeIgnoringCase)
{
    const std::pair<std::string_view, int> cases[] = {
        {".c", 0},   {".inl", 0}, {".CPP", 0},  {".Hpp", 0}, {".bas", 1}, {".VBS", 1},
        {".odl", 2}, {".def", 3}, {".DEF", 3},  {"", -1},    {".", -1},   {".cp", -1},
        {".c++", -1}, {"cpp", -1}, {".cpp ", -1}, {".c .cc", -1}, {".txt", -1},
    };
    for (const auto& [extension, index] : cases)
        EXPECT_EQ(FindLanguageOfExtension(extension), index) << '"' << extension << '"';
}

TEST(Languages, CreateConverterLoadsTheLanguagesFileWithItsCaseRule)
{
    const TempDir dir;
    const ScopedCurrentDir cwd(dir.Path());
    for (const Row& row : kRows)
        dir.Write(std::string(row.keywordFile), std::string(row.name) + "\nMixed\n");
    int preformatted = 1;
    DecorationSet decorations = DecorationSet::Defaults();
    for (size_t i = 0; i < g_languages.size(); ++i)
    {
        const Row& row = kRows[i];
        SCOPED_TRACE(row.name);
        const std::unique_ptr<CConverter> converter = CreateConverter(static_cast<int>(i), &preformatted, &decorations);
        ASSERT_TRUE(row.isClass(*converter));
        const std::set<std::string> expected = {std::string(row.name), row.caseSensitive ? "Mixed" : "mixed"};
        EXPECT_EQ(std::set<std::string>(converter->Keywords().begin(), converter->Keywords().end()), expected);
        EXPECT_EQ(converter->Convert("MIXED"), row.caseSensitive ? "MIXED" : "<SPAN CLASS=KEYWORD>MIXED</SPAN>");
        decorations.m_slots[DecorationSet::Keyword] = "[";
        EXPECT_EQ(converter->Convert("Mixed"), "[Mixed</SPAN>") << "reads the owner's decorations";
        decorations = DecorationSet::Defaults();
    }
}

TEST(Languages, TheShippedKeywordFilesAreFoundBesideTheProgram)
{
    const TempDir dir;
    const ScopedCurrentDir cwd(dir.Path());
    int preformatted = 1;
    DecorationSet decorations = DecorationSet::Defaults();
    const std::string_view someKeyword[] = {"int", "dim", "uuid", "exports"};
    for (size_t i = 0; i < g_languages.size(); ++i)
    {
        const std::unique_ptr<CConverter> converter = CreateConverter(static_cast<int>(i), &preformatted, &decorations);
        EXPECT_TRUE(converter->Keywords().contains(someKeyword[i])) << g_languages[i].pszKeywordFile;
    }
}
