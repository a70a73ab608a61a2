#pragma once

#include <optional>
#include <string>
#include <vector>

// What the command line asks for.
struct ConvertOptions
{
    enum Action
    {
        Convert,
        Help,
        Version,
        ListConfigs,
        ListLanguages,
        Guess, // the language of each file, guessed from its text
    };

    Action m_action = Convert;
    // Index into g_languages; -1: each file's extension decides.
    int m_nLanguage = -1;
    // --lang auto: the language guessed from each file's text; no code is passed through.
    bool m_bAuto = false;
    bool m_bPreformatted = true;
    // Overrides the tab size of the chosen decorations.
    std::optional<int> m_nTabSize;
    // No slots 6 and 13 around each text.
    bool m_bBare = false;
    // Each text in the inline-style flavour of Rich paste.
    bool m_bInline = false;
    // The texts inside one complete HTML5 page.
    bool m_bPage = false;
    // The built-in decorations and tab size instead of the settings profile's.
    bool m_bDefaults = false;
    // A named configuration of the store, instead of the settings profile's decorations.
    std::optional<std::string> m_strConfigName;
    // None: the language's own file, by the usual lookup.
    std::optional<std::string> m_strKeywordFile;
    // Never empty; "-" is standard input.
    std::vector<std::string> m_files;
};

// Fills options from argv; on a usage error returns false with the reason in error.
bool ParseOptions(int argc, char** argv, ConvertOptions& options, std::string& error);

// The usage line's source text; CCommandLine::Tr gives it in the user's language.
extern const char* const kUsageLine;
// What --help shows after the usage line, in the user's language.
std::string HelpText();
