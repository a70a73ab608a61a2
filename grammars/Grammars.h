#pragma once

// The tree-sitter grammars built into the program, with their queries, and the npm packages
// they come from.

#include <span>
#include <string_view>

struct TSLanguage;

struct GrammarSource
{
    const char* pszName;
    const TSLanguage* (*pfnLanguage)();
    // The highlight query, and the injections query (empty when the grammar has none).
    const char* pszHighlights;
    const char* pszInjections;
    // The query of the tokens that keep their kind inside a parse error (empty when none do).
    const char* pszErrors = "";
};

// The grammar the language table calls name, or null.
const GrammarSource* FindGrammar(std::string_view name);

// The runtime's package first, then each grammar's: what the About box names, and the file of
// each licence in the "licenses" folder beside the keyword files.
struct GrammarPackage
{
    const char* pszName;
    const char* pszVersion;
    const char* pszLicence;
    const char* pszLicenceFile;
};
std::span<const GrammarPackage> GrammarPackages();
