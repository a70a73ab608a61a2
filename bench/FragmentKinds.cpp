// The kind of every byte of texts converted in one language, for bench/fragments: reads texts
// from standard input, each as its length in decimal, a line break and its bytes; writes for
// each its kinds, one letter a byte: "." plain, "k" keyword, "c" comment, "p" preprocessor,
// "h" character, "n" number, "s" string, in capitals on the first byte of a decorated range;
// then a space, the conversion's own time in nanoseconds and a line break.
// Usage: fragment_kinds LANGUAGE < texts > kinds
#include "engine/Languages.h"

#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>

namespace
{
constexpr std::string_view kKindLetters = "kcphns";

// The conversion's output with a NUL and a letter for each decoration slot, its text walked
// beside the input's: every input byte gets the kind of the range its rendering falls in.
// The converter drops leading line breaks and trailing white space: those stay plain.
std::string KindsOf(std::string_view input, std::string_view output)
{
    std::string kinds(input.size(), '.');
    size_t in = 0;
    while (in < input.size() && (input[in] == '\n' || input[in] == '\r'))
        ++in;
    int open = -1;
    bool first = false;
    for (size_t out = 0; out < output.size() && in < input.size();)
    {
        if (output[out] == '\0')
        {
            const int slot = output[out + 1] - 'A';
            open = slot < DecorationSet::kAfter ? slot : -1;
            first = true;
            out += 2;
            continue;
        }
        const char c = input[in];
        size_t taken = 1;
        size_t rendered = 1;
        if (c == '\n' || c == '\r')
        {
            rendered = 2; // "\r\n", preformatted
            if (in + 1 < input.size() && input[in + 1] == (c == '\n' ? '\r' : '\n'))
                taken = 2;
        }
        else if (c == '&')
            rendered = 5;
        else if (c == '<' || c == '>')
            rendered = 4;
        for (size_t i = in; i < in + taken; ++i)
        {
            if (open >= 0 && open < static_cast<int>(kKindLetters.size()))
                kinds[i] = first ? static_cast<char>(kKindLetters[open] - 'a' + 'A') : kKindLetters[open];
            first = false;
        }
        in += taken;
        out += rendered;
    }
    return kinds;
}
} // namespace

int main(int argc, char** argv)
{
    const int index = argc == 2 ? FindLanguage(argv[1]) : -1;
    if (index < 0)
    {
        std::fprintf(stderr, "usage: fragment_kinds LANGUAGE < texts > kinds\n");
        return 2;
    }
    int preformatted = 1;
    DecorationSet decorations;
    for (int slot = 0; slot < DecorationSet::kSlotCount; ++slot)
        decorations.m_slots[slot] = std::string{'\0', static_cast<char>('A' + slot)};
    decorations.m_nTabSize = 1;
    const std::unique_ptr<CConverter> converter = CreateConverter(index, &preformatted, &decorations);
    std::ios::sync_with_stdio(false);
    size_t length = 0;
    while (std::cin >> length)
    {
        std::cin.get();
        std::string text(length, '\0');
        std::cin.read(text.data(), static_cast<std::streamsize>(length));
        const auto started = std::chrono::steady_clock::now();
        const std::string& output = converter->Convert(text);
        const auto took = std::chrono::steady_clock::now() - started;
        std::cout << KindsOf(text, output) << ' ' << std::chrono::nanoseconds(took).count() << '\n' << std::flush;
    }
    return 0;
}
