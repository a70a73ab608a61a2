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
    };

    Action m_action = Convert;
    int m_nLanguage = -1;               // index into g_languages; -1: each file's extension decides
    bool m_bPreformatted = true;
    std::optional<int> m_nTabSize;      // overrides the tab size of the chosen decorations
    bool m_bBare = false;               // no slots 6 and 13 around each text
    std::string m_strKeywordFile;       // empty: the language's own file, by the usual lookup
    std::vector<std::string> m_files;   // never empty; "-" is standard input
};

// Fills options from argv; on a usage error returns false with the reason in error.
bool ParseOptions(int argc, char** argv, ConvertOptions& options, std::string& error);

extern const char* const kUsageLine;
// What --help shows after the usage line.
extern const char* const kHelp;
