#pragma once

#include "engine/Converter.h"

#include <memory>
#include <span>
#include <string_view>

// One row a language: the view's index is the row's position. The four exact languages come
// first, in the order of the Convert menu; the languages highlighted through a tree-sitter
// grammar follow.
struct Language
{
    const char* pszName;         // as the command line names it
    const char* pszAliases;      // other names the command line takes, separated by spaces
    const char* pszDisplayName;  // as a menu or a picker shows it
    const char* pszExtensions;   // of its files, lower case, separated by spaces
    const char* pszKeywordFile;
    int nCaseSensitive;          // case rule passed to LoadKeywords
    // Exactly one of the two: the exact scanner's converter, or the name of the grammar whose
    // queries highlight the language.
    std::unique_ptr<CConverter> (*pfnCreate)(int* pPreformatted, DecorationSet* pDecorations);
    const char* pszGrammar;

    bool IsExact() const { return pfnCreate != nullptr; }
};

extern const std::span<const Language> g_languages;

// The exact languages' rows, the table's first ones.
constexpr int kExactLanguageCount = 4;

// Index of the language the command line calls name (its name or an alias), or -1.
int FindLanguage(std::string_view name);

// Index of the language whose files end in extension (".cpp", in any letter case), or -1.
int FindLanguageOfExtension(std::string_view extension);

// A converter for the language at index without its keywords.
std::unique_ptr<CConverter> CreateBareConverter(int index, int* pPreformatted,
                                                DecorationSet* pDecorations);

// A converter for the language at index, its keywords loaded by the usual lookup.
std::unique_ptr<CConverter> CreateConverter(int index, int* pPreformatted,
                                            DecorationSet* pDecorations);

// The names for a help text: "cpp, vb, ..., xml".
std::string LanguageNames();
