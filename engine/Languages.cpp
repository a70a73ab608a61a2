/*
 * Looks languages up in the g_languages table and builds their converters. A lookup gives a row's
 * index, or -1, and the create functions take that index. CreateConverter() builds on
 * CreateBareConverter(), which checks the index and picks the exact scanner or the grammar, and
 * then loads the row's keywords.
 */
#include "engine/Languages.h"

#include "engine/GrammarConverter.h"
#include "grammars/Grammars.h"

#include <stdexcept>

namespace
{
// Whether the space-separated list holds word.
bool ListHolds(std::string_view list, std::string_view word)
{
    // Compares whole words: "cc" in "c cc" fails against "c", then matches the rest. An empty word
    // would match between two adjacent spaces, so the callers rule it out first.
    while (!list.empty())
    {
        const size_t space = list.find(' ');
        if (list.substr(0, space) == word)
            return true;
        list.remove_prefix(space == std::string_view::npos ? list.size() : space + 1);
    }
    return false;
}
} // namespace

int FindLanguage(std::string_view name)
{
    // The first matching row wins, so an earlier row's alias goes before a later row's name.
    // Letter case counts here, unlike for extensions.
    for (size_t i = 0; i < g_languages.size(); ++i)
        if (name == g_languages[i].pszName || (!name.empty() && ListHolds(g_languages[i].pszAliases, name)))
            return static_cast<int>(i);
    return -1;
}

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
    // The sign is tested first, as the cast would turn a negative index into a huge one.
    if (index < 0 || static_cast<size_t>(index) >= g_languages.size())
        throw std::out_of_range("no language " + std::to_string(index));
    const Language& language = g_languages[static_cast<size_t>(index)];
    if (language.IsExact())
        return language.pfnCreate(pPreformatted, pDecorations);
    const GrammarSource* grammar = FindGrammar(language.pszGrammar);
    if (!grammar)
        throw std::logic_error(std::string("no grammar ") + language.pszGrammar);
    return std::make_unique<CGrammarConverter>(pPreformatted, pDecorations, *grammar,
                                               language.nCaseSensitive);
}

std::unique_ptr<CConverter> CreateConverter(int index, int* pPreformatted,
                                            DecorationSet* pDecorations)
{
    // Throws on a bad index, which is why the row can be read unchecked below.
    std::unique_ptr<CConverter> converter = CreateBareConverter(index, pPreformatted, pDecorations);
    const Language& language = g_languages[static_cast<size_t>(index)];
    converter->LoadKeywords(language.pszKeywordFile, language.nCaseSensitive);
    return converter;
}

std::string LanguageNames()
{
    std::string names;
    for (const Language& language : g_languages)
        names += (names.empty() ? "" : ", ") + std::string(language.pszName);
    return names;
}
