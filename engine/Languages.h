#pragma once

#include "engine/Converter.h"

#include <array>
#include <memory>
#include <string_view>

// One row a language: the view's index is the row's position.
struct Language
{
    int nCommand;                // menu and toolbar command
    const char* pszMenuText;
    const char* pszName;         // as the command line names it
    const char* pszKeywordFile;
    int nCaseSensitive;          // case rule passed to LoadKeywords
    std::unique_ptr<CConverter> (*pfnCreate)(int* pPreformatted, DecorationSet* pDecorations);
};

extern const std::array<Language, 4> g_languages;

constexpr int kFirstLanguageCommand = 32776;

// Index of the language the command line calls name, or -1.
int FindLanguage(std::string_view name);

// A converter for the language at index, its keywords loaded by the usual lookup.
std::unique_ptr<CConverter> CreateConverter(int index, int* pPreformatted,
                                            DecorationSet* pDecorations);
