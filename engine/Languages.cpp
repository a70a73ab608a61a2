/*
 * Holds the table of languages and turns a row into a converter. A name or a file extension is
 * first looked up to an index, or -1; CreateBareConverter makes an exact scanner or a grammar
 * converter from that index, and CreateConverter loads the row's keywords into it. The index is
 * the row's position, so moving a row changes what a stored index means.
 */
#include "engine/Languages.h"

#include "engine/CppConverter.h"
#include "engine/DefConverter.h"
#include "engine/GrammarConverter.h"
#include "engine/IdlConverter.h"
#include "engine/VbConverter.h"
#include "grammars/Grammars.h"

#include <stdexcept>

namespace
{
// Gives every exact converter class the same function signature, so that its address fits the
// table's pfnCreate column.
template <class T> std::unique_ptr<CConverter> Create(int* pPreformatted, DecorationSet* pDecorations)
{
    return std::make_unique<T>(pPreformatted, pDecorations);
}

// Whether the space-separated list holds word.
bool ListHolds(std::string_view list, std::string_view word)
{
    while (!list.empty())
    {
        // Without a further space, find gives npos and substr takes the whole rest, which is the
        // last entry.
        const size_t space = list.find(' ');
        // Whole entries are compared: ".h" does not match ".hpp", and ".cc" in ".c .cc" is found
        // on the second round.
        if (list.substr(0, space) == word)
            return true;
        list.remove_prefix(space == std::string_view::npos ? list.size() : space + 1);
    }
    return false;
}

// in step: languages
constexpr Language kLanguages[] = {
    {"cpp", "", "C++", ".c .cc .cpp .cxx .h .hh .hpp .hxx .inl", "cpp.txt", 1, Create<CCppConverter>, nullptr},
    {"vb", "", "Visual Basic", ".bas .cls .frm .vb .vbs", "vb.txt", 0, Create<CVbConverter>, nullptr},
    {"idl", "", "IDL/ODL", ".idl .odl", "idl.txt", 1, Create<CIdlConverter>, nullptr},
    {"def", "", "Def-file", ".def", "def.txt", 0, Create<CDefConverter>, nullptr},
    // C's files stay with the C++ scanner, as before; --lang c chooses the grammar.
    {"c", "", "C", "", "c.txt", 1, nullptr, "c"},
    {"java", "", "Java", ".java", "java.txt", 1, nullptr, "java"},
    {"csharp", "cs", "C#", ".cs .csx", "csharp.txt", 1, nullptr, "csharp"},
    {"javascript", "js", "JavaScript", ".js .mjs .cjs .jsx", "javascript.txt", 1, nullptr, "javascript"},
    {"typescript", "ts", "TypeScript", ".ts .mts .cts", "typescript.txt", 1, nullptr, "typescript"},
    {"tsx", "", "TSX", ".tsx", "tsx.txt", 1, nullptr, "tsx"},
    {"go", "", "Go", ".go", "go.txt", 1, nullptr, "go"},
    {"rust", "rs", "Rust", ".rs", "rust.txt", 1, nullptr, "rust"},
    {"python", "py", "Python", ".py .pyw .pyi", "python.txt", 1, nullptr, "python"},
    {"bash", "sh", "Bash", ".sh .bash", "bash.txt", 1, nullptr, "bash"},
    {"sql", "", "SQL", ".sql", "sql.txt", 0, nullptr, "sql"},
    {"kotlin", "", "Kotlin", ".kt .kts", "kotlin.txt", 1, nullptr, "kotlin"},
    {"swift", "", "Swift", ".swift", "swift.txt", 1, nullptr, "swift"},
    {"ruby", "", "Ruby", ".rb .rake .gemspec", "ruby.txt", 1, nullptr, "ruby"},
    {"php", "", "PHP", ".php .phtml", "php.txt", 0, nullptr, "php"},
    {"json", "", "JSON", ".json", "json.txt", 1, nullptr, "json"},
    {"yaml", "", "YAML", ".yaml .yml", "yaml.txt", 1, nullptr, "yaml"},
    {"html", "", "HTML", ".html .htm .xhtml", "html.txt", 0, nullptr, "html"},
    {"css", "", "CSS", ".css", "css.txt", 1, nullptr, "css"},
    {"xml", "", "XML", ".xml .xsd .xsl .xslt .svg", "xml.txt", 1, nullptr, "xml"},
};
} // namespace

// A view over the array, so its size follows when a row is added.
const std::span<const Language> g_languages = kLanguages;

int FindLanguage(std::string_view name)
{
    // The first row that matches wins, and letter case counts: "js" finds the javascript row by
    // its alias, "JS" finds none.
    for (size_t i = 0; i < g_languages.size(); ++i)
        if (name == g_languages[i].pszName || (!name.empty() && ListHolds(g_languages[i].pszAliases, name)))
            return static_cast<int>(i);
    return -1;
}

// The dot is part of the extension: ".CPP" is lowered to ".cpp" and gives row 0, "cpp" gives -1.
// ".c" also gives row 0, as the C row lists no extensions.
int FindLanguageOfExtension(std::string_view extension)
{
    std::string lowered(extension);
    for (char& c : lowered)
        c = ToLower(c);
    for (size_t i = 0; i < g_languages.size(); ++i)
        if (!lowered.empty() && ListHolds(g_languages[i].pszExtensions, lowered))
            return static_cast<int>(i);
    return -1;
}

std::unique_ptr<CConverter> CreateBareConverter(int index, int* pPreformatted,
                                                DecorationSet* pDecorations)
{
    // The -1 of a failed lookup ends here as an exception, before it can be used as an index.
    if (index < 0 || static_cast<size_t>(index) >= g_languages.size())
        throw std::out_of_range("no language " + std::to_string(index));
    const Language& language = g_languages[static_cast<size_t>(index)];
    // This test has to come first: an exact row's pszGrammar is null and must not reach
    // FindGrammar.
    if (language.IsExact())
        return language.pfnCreate(pPreformatted, pDecorations);
    const GrammarSource* grammar = FindGrammar(language.pszGrammar);
    // A caller's input cannot cause this; it means the table names a grammar that FindGrammar does
    // not know.
    if (!grammar)
        throw std::logic_error(std::string("no grammar ") + language.pszGrammar);
    return std::make_unique<CGrammarConverter>(pPreformatted, pDecorations, *grammar,
                                               language.nCaseSensitive);
}

std::unique_ptr<CConverter> CreateConverter(int index, int* pPreformatted,
                                            DecorationSet* pDecorations)
{
    // Throws for an index out of range, so the table access below needs no check of its own.
    std::unique_ptr<CConverter> converter = CreateBareConverter(index, pPreformatted, pDecorations);
    const Language& language = g_languages[static_cast<size_t>(index)];
    // LoadKeywords reports no failure: when no keyword file is found, the converter is still
    // returned, with an empty set.
    converter->LoadKeywords(language.pszKeywordFile, language.nCaseSensitive);
    return converter;
}

std::string LanguageNames()
{
    // Table order, without the aliases: "cpp, vb, idl" and so on.
    std::string names;
    for (const Language& language : g_languages)
        names += (names.empty() ? "" : ", ") + std::string(language.pszName);
    return names;
}
