#pragma once

// One fuzz input through a converter in both modes and a few tab sizes, every decoration set to
// a marker: the markers must pair up and the text between them be the input's plain rendering.

#include "tests/engine/MarkedConversion.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>

// Kept from one input to the next, as the desktop app keeps its converter.
template <class T> struct FuzzedConverter
{
    FuzzedConverter(std::initializer_list<const char*> keywords, int caseSensitive)
    {
        std::string path = (std::filesystem::temp_directory_path() / "snipmark-fuzz-XXXXXX").string();
        const int fd = mkstemp(path.data());
        if (fd < 0)
            std::abort();
        close(fd);
        {
            std::ofstream file(path);
            for (const char* keyword : keywords)
                file << keyword << '\n';
        }
        const bool loaded = m_converter.LoadKeywordsFrom(path, caseSensitive);
        std::remove(path.c_str());
        if (!loaded)
            std::abort();
    }

    int m_bPreformatted = 1;
    DecorationSet m_decorations;
    T m_converter{&m_bPreformatted, &m_decorations};
};

template <class T>
int FuzzConverter(const uint8_t* data, size_t size, std::initializer_list<const char*> keywords, int caseSensitive)
{
    static FuzzedConverter<T> fuzzed(keywords, caseSensitive);
    // Exactly the input, no terminator after it, so that a read past the end is caught.
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const int preformatted : {1, 0})
        for (const int tabSize : {4, 0, 1})
        {
            fuzzed.m_bPreformatted = preformatted;
            fuzzed.m_decorations = MarkerDecorations(tabSize);
            const std::string& output = fuzzed.m_converter.Convert(text);
            const MarkedConversion check = CheckMarkedConversion(output, text, preformatted != 0, tabSize);
            if (!check.error.empty())
            {
                std::fprintf(stderr, "%s (preformatted %d, tab size %d)\n", check.error.c_str(), preformatted, tabSize);
                std::abort();
            }
        }
    return 0;
}
