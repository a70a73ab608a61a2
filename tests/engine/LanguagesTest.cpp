// The language table the desktop app and the command line share.
#include "engine/Conversion.h"
#include "engine/CppConverter.h"
#include "engine/DefConverter.h"
#include "engine/Guess.h"
#include "engine/GuessTable.h"
#include "tests/engine/EngineTestSupport.h"
#include "engine/IdlConverter.h"
#include "engine/Languages.h"
#include "engine/VbConverter.h"

#include "grammars/Grammars.h"

#include <sys/mman.h>
#include <unistd.h>

#include <set>
#include <sstream>

namespace
{
// What one of the exact languages must hold in the shared table. The tests below walk these rows
// and the table with the same index.
struct Row
{
    std::string_view name;
    std::string_view extensions;
    std::string_view keywordFile;
    int caseSensitive;
    // A plain function pointer, so that a row can carry its class check as data: each row names
    // one instantiation of Is.
    bool (*isClass)(const CConverter&);
};

// The cast is made on a pointer, which gives null for another class; a cast to a reference would
// throw instead. A class derived from T passes too.
template <class T> bool Is(const CConverter& converter)
{
    return dynamic_cast<const T*>(&converter) != nullptr;
}

// The order is part of what is tested: a row's position must be the language's index, and the
// tests of extensions and of shipped keywords write these positions as bare numbers, 0 for cpp to
// 3 for def.
const Row kRows[] = {
    {"cpp", ".c .cc .cpp .cxx .h .hh .hpp .hxx .inl", "cpp.txt", 1, Is<CCppConverter>},
    {"vb", ".bas .cls .frm .vb .vbs", "vb.txt", 0, Is<CVbConverter>},
    {"idl", ".idl .odl", "idl.txt", 1, Is<CIdlConverter>},
    {"def", ".def", "def.txt", 0, Is<CDefConverter>},
};
} // namespace

TEST(Languages, TheExactLanguagesComeFirstInIndexOrder)
{
    ASSERT_EQ(static_cast<size_t>(kExactLanguageCount), std::size(kRows));
    int preformatted = 1;
    DecorationSet decorations = DecorationSet::Defaults();
    for (size_t i = 0; i < std::size(kRows); ++i)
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
        EXPECT_TRUE(language.IsExact());
    }
}

// Each of the other rows names a grammar that is built in; no name, alias or extension is in
// two rows.
TEST(Languages, TheOtherRowsNameBuiltInGrammarsAndNothingTwice)
{
    // Both sets live across all rows, so a word met a second time fails whether it stands in
    // another row or twice in its own.
    std::set<std::string> names;
    std::set<std::string> extensions;
    for (size_t i = 0; i < g_languages.size(); ++i)
    {
        const Language& language = g_languages[i];
        SCOPED_TRACE(language.pszName);
        // Checked in both directions: the exact rows fill the front of the table without a gap,
        // and no row after them is exact.
        EXPECT_EQ(language.IsExact(), i < static_cast<size_t>(kExactLanguageCount));
        if (!language.IsExact())
        {
            EXPECT_NE(FindGrammar(language.pszGrammar), nullptr);
        }
        EXPECT_NE(std::string_view(language.pszDisplayName), "");
        // Name and aliases are read as one list split at white space. A row without aliases needs
        // an empty string there, since appending a null pointer to a std::string is undefined.
        std::istringstream words(std::string(language.pszName) + " " + language.pszAliases);
        for (std::string word; words >> word;)
        {
            EXPECT_TRUE(names.insert(word).second) << word;
            // An alias must lead to the very row that lists it, just as the name does.
            EXPECT_EQ(FindLanguage(word), static_cast<int>(i));
        }
        std::istringstream list(language.pszExtensions);
        for (std::string extension; list >> extension;)
            EXPECT_TRUE(extensions.insert(extension).second) << extension;
    }
}

TEST(Languages, UnknownNamesAreNotFound)
{
    // Names match whole and with their case: a trailing blank, a capital, a mere beginning such as
    // "j" or a longer word such as "cppx" finds nothing.
    for (const std::string_view name : {"", "cpp ", "basic", "C++", "cppx", "Python", "js ", "j"})
        EXPECT_EQ(FindLanguage(name), -1) << '"' << name << '"';
}

TEST(Languages, ExtensionsMatchWholeIgnoringCase)
{
    // The numbers are positions in kRows. ".c .cc" is a literal piece of the first row's list and
    // ".cp" the start of one of its entries, so a plain substring search in the list would wrongly
    // find both.
    const std::pair<std::string_view, int> cases[] = {
        {".c", 0},   {".inl", 0}, {".CPP", 0},  {".Hpp", 0}, {".bas", 1}, {".VBS", 1},
        {".odl", 2}, {".def", 3}, {".DEF", 3},  {"", -1},    {".", -1},   {".cp", -1},
        {".c++", -1}, {"cpp", -1}, {".cpp ", -1}, {".c .cc", -1}, {".txt", -1},
    };
    for (const auto& [extension, index] : cases)
        EXPECT_EQ(FindLanguageOfExtension(extension), index) << '"' << extension << '"';
    // Grammar rows are expected by name, not by number, so they may change places in the table
    // without touching this test.
    const std::pair<std::string_view, std::string_view> grammarCases[] = {
        {".py", "python"}, {".PY", "python"}, {".mjs", "javascript"}, {".ts", "typescript"},
        {".tsx", "tsx"}, {".rs", "rust"}, {".kts", "kotlin"}, {".yml", "yaml"}, {".htm", "html"},
        {".sh", "bash"}, {".cs", "csharp"}, {".sql", "sql"},
    };
    for (const auto& [extension, name] : grammarCases)
        EXPECT_EQ(FindLanguageOfExtension(extension), FindLanguage(name)) << '"' << extension << '"';
}

TEST(Languages, CreateConverterLoadsTheLanguagesFileWithItsCaseRule)
{
    const TempDir dir;
    // Declared after dir and therefore destroyed before it, while the directory object still
    // exists.
    const ScopedCurrentDir cwd(dir.Path());
    // Each file holds its own language's name, so a converter that loaded another language's file
    // shows a wrong set of keywords.
    for (const Row& row : kRows)
        dir.Write(std::string(row.keywordFile), std::string(row.name) + "\nMixed\n");
    int preformatted = 1;
    DecorationSet decorations = DecorationSet::Defaults();
    for (size_t i = 0; i < std::size(kRows); ++i)
    {
        const Row& row = kRows[i];
        SCOPED_TRACE(row.name);
        const std::unique_ptr<CConverter> converter = CreateConverter(static_cast<int>(i), &preformatted, &decorations);
        ASSERT_TRUE(row.isClass(*converter));
        // Where case does not matter the keywords are kept in lower case: "Mixed" is stored as
        // "mixed" for vb and def, but unchanged for cpp and idl.
        const std::set<std::string> expected = {std::string(row.name), row.caseSensitive ? "Mixed" : "mixed"};
        EXPECT_EQ(std::set<std::string>(converter->Keywords().begin(), converter->Keywords().end()), expected);
        // Only a match that ignores case marks "MIXED", and the output keeps the spelling of the
        // source, not that of the keyword file.
        EXPECT_EQ(converter->Convert("MIXED"), row.caseSensitive ? "MIXED" : "<SPAN CLASS=KEYWORD>MIXED</SPAN>");
        // Changed after the converter was made, so the new opening text can only show up if the
        // converter looks at this object on each conversion. "Mixed" is spelt as in the file and
        // is a keyword under both case rules.
        decorations.m_slots[DecorationSet::Keyword] = "[";
        EXPECT_EQ(converter->Convert("Mixed"), "[Mixed</SPAN>") << "reads the owner's decorations";
        decorations = DecorationSet::Defaults();
    }
}

TEST(Languages, TheShippedKeywordFilesAreFoundBesideTheProgram)
{
    // Nothing is written into this directory, so the keywords cannot come from the current
    // directory as they do in the test before.
    const TempDir dir;
    const ScopedCurrentDir cwd(dir.Path());
    int preformatted = 1;
    DecorationSet decorations = DecorationSet::Defaults();
    // One word for each exact language, in index order. Those of vb and def are in lower case
    // because that is how their converters store keywords.
    const std::string_view someKeyword[] = {"int", "dim", "uuid", "exports"};
    for (size_t i = 0; i < std::size(someKeyword); ++i)
    {
        const std::unique_ptr<CConverter> converter = CreateConverter(static_cast<int>(i), &preformatted, &decorations);
        EXPECT_TRUE(converter->Keywords().contains(someKeyword[i])) << g_languages[i].pszKeywordFile;
    }
}

namespace
{
// Room for a text that ends right before a page that cannot be read: a converter that looks
// one byte past the text's end takes a segmentation fault.
class GuardedText
{
public:
    GuardedText() : m_nPage(static_cast<size_t>(sysconf(_SC_PAGESIZE)))
    {
        // Both pages come from one mapping, which makes them neighbours; two separate mappings
        // could lie anywhere.
        void* pages = mmap(nullptr, 2 * m_nPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        EXPECT_NE(pages, MAP_FAILED);
        m_pPages = static_cast<char*>(pages);
        EXPECT_EQ(mprotect(m_pPages + m_nPage, m_nPage, PROT_NONE), 0);
    }
    ~GuardedText() { munmap(m_pPages, 2 * m_nPage); }
    // A copy would unmap the same pages a second time.
    GuardedText(const GuardedText&) = delete;
    GuardedText& operator=(const GuardedText&) = delete;

    // Puts the text's last byte at the end of the readable page: with pages of 4096 bytes, "int x"
    // takes offsets 4091 to 4095 and offset 4096 faults. The text may be at most one page long.
    // The next call overwrites it, so a view is good only until then.
    std::string_view Place(std::string_view text)
    {
        char* start = m_pPages + m_nPage - text.size();
        std::copy(text.begin(), text.end(), start);
        return {start, text.size()};
    }

private:
    size_t m_nPage;
    char* m_pPages;
};
} // namespace

// A mapped file has no NUL after it: every language stops at the text's end, whatever token it
// ends in, and a NUL inside the text still ends it there.
TEST(Languages, NoConverterReadsPastTheTextsEnd)
{
    // Most of these stop in the middle of something, such as an open string, comment, number or
    // tag, where a scanner is tempted to look at one more character.
    const std::string_view endings[] = {
        "int x",  "x = \"open", "/* open *", "// line", "a\r", "a\n", "a\n\r", "1.5e", "0x1F",
        "'c",     "#inc",        "uuid",      "uuid(1", "x\t",  "a &", "a.",     ".",    "\\",
        "Dim s = \"a\"\"", "Rem x", "; c", "EXPORTS", "<a href=", "$x", "`t", "a",
    };
    GuardedText guarded;
    DecorationSet decorations = DecorationSet::Defaults();
    for (size_t i = 0; i < g_languages.size(); ++i)
    {
        SCOPED_TRACE(g_languages[i].pszName);
        for (int preformatted : {1, 0})
        {
            // Made anew inside the loop because it is given the address of preformatted, which is
            // a new variable in each round.
            const std::unique_ptr<CConverter> converter =
                CreateConverter(static_cast<int>(i), &preformatted, &decorations);
            for (const std::string_view ending : endings)
            {
                const std::string terminated(ending);
                // The expected result comes from an ordinary string with a NUL behind it; the
                // guarded copy of the same characters must convert alike.
                const std::string expected = converter->Convert(terminated.c_str());
                EXPECT_EQ(ConvertText(converter.get(), preformatted, decorations, guarded.Place(ending), false).strResult,
                          expected)
                    << testing::PrintToString(terminated);
                // For "int x" the nine bytes "int x", NUL, "int" must give the result of the first
                // five alone. The temporary string may die after the call, as Place has copied its
                // bytes.
                EXPECT_EQ(converter->Convert(guarded.Place(terminated + std::string(1, '\0') + "int")), expected);
            }
        }
    }
}

// The guesser's table is learnt apart from the language table: each class it names is a row (or
// no code), and each weight's class is one of its classes, so no score is read past an array.
TEST(Languages, EveryClassTheGuesserNamesIsARow)
{
    ASSERT_LE(kGuessLanguageCount, kMaxGuessClasses);
    ASSERT_GT(kGuessLanguageCount, 1);
    std::set<std::string> classes;
    for (int i = 0; i < kGuessLanguageCount; ++i)
    {
        const std::string_view name = kGuessLanguages[i];
        EXPECT_TRUE(classes.insert(std::string(name)).second) << name;
        if (name != kNoCode)
        {
            EXPECT_GE(FindLanguage(name), 0) << name;
        }
    }
    EXPECT_TRUE(classes.contains(std::string(kNoCode)));
    // The table has one entry more than its count, an end mark that i + 1 reaches in the last
    // round. Hashes rise strictly, so none occurs twice. A feature's weights run from its
    // nFirstWeight up to the next entry's, and equal values mean it has none.
    for (size_t i = 0; i < kGuessFeatureCount; ++i)
    {
        ASSERT_LT(kGuessFeatures[i].nHash, kGuessFeatures[i + 1].nHash) << i;
        ASSERT_LE(kGuessFeatures[i].nFirstWeight, kGuessFeatures[i + 1].nFirstWeight) << i;
    }
    // The end mark's nFirstWeight is the number of all weights. The class sits above the low 11
    // bits: a weight of 6149 is 3 * 2048 + 5, so its class is 3.
    for (uint32_t i = 0; i < kGuessFeatures[kGuessFeatureCount].nFirstWeight; ++i)
        ASSERT_LT(kGuessWeights[i] >> 11, kGuessLanguageCount) << i;
}
