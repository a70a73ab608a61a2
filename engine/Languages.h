#pragma once

#include "engine/Converter.h"

#include <array>
#include <memory>
#include <string_view>

// One row a language: the view's index is the row's position. The app's menu texts and
// commands are in its command table, one row a language in this order.
struct Language
{
    const char* pszName;         // as the command line names it
    const char* pszExtensions;   // of its files, lower case, separated by spaces
    const char* pszKeywordFile;
    int nCaseSensitive;          // case rule passed to LoadKeywords
    std::unique_ptr<CConverter> (*pfnCreate)(int* pPreformatted, DecorationSet* pDecorations);
};

extern const std::array<Language, 4> g_languages;

// Index of the language the command line calls name, or -1.
int FindLanguage(std::string_view name);

// Index of the language whose files end in extension (".cpp", in any letter case), or -1.
int FindLanguageOfExtension(std::string_view extension);

// A converter for the language at index, its keywords loaded by the usual lookup.
std::unique_ptr<CConverter> CreateConverter(int index, int* pPreformatted,
                                            DecorationSet* pDecorations);
