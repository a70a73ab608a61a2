// The guesser's features of each text, for bench/guess/guess.py: the program's own extractor, so
// the trainer and the program cannot differ. Reads texts from standard input, each as its length
// in bytes in decimal, a line feed and the bytes; writes one line a text, its feature hashes in
// hexadecimal, separated by spaces.
// Usage: guess_features < TEXTS > FEATURES
#include "engine/GuessFeatures.h"

#include <cstdio>
#include <iostream>
#include <string>

int main()
{
    std::ios::sync_with_stdio(false);
    std::string text;
    for (size_t length = 0; std::cin >> length && std::cin.get() == '\n';)
    {
        text.resize(length);
        if (!std::cin.read(text.data(), static_cast<std::streamsize>(length)))
        {
            std::fprintf(stderr, "guess_features: a text ends early\n");
            return 1;
        }
        std::string line;
        for (const uint32_t hash : GuessFeatures(text))
        {
            char hex[10];
            std::snprintf(hex, sizeof hex, "%s%x", line.empty() ? "" : " ", hash);
            line += hex;
        }
        std::cout << line << '\n';
    }
    return std::cout.flush() ? 0 : 1;
}
