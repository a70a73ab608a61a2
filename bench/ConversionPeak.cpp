// The memory of the spy's conversion step for each exact language: the peak resident size above
// the start, the text read into memory as the clipboard's copy is, over the text's size; with
// the result built whole (ConvertText) and from a text given up (ConvertGivenText); and the
// milliseconds of each, a first run after the text was read, as in the spy.
// Usage: conversion_peak FILE
// Prints a line a language: name, "whole", peak, time, "given", peak, time, "out/in", ratio.
#include "engine/Conversion.h"
#include "engine/Languages.h"

#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

namespace
{
// A field of /proc/self/status in bytes: VmRSS, VmHWM.
long long StatusBytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with(field + ":"))
            return std::stoll(line.substr(field.size() + 1)) * 1024;
    return -1;
}

// Lets the peak start again from the resident size of now.
void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// In one piece of the file's size, as the clipboard's reader keeps a copy.
std::string ReadFile(const char* path)
{
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    std::string text(file ? static_cast<size_t>(file.tellg()) : 0, '\0');
    file.seekg(0);
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    return text;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 || ReadFile(argv[1]).empty())
    {
        std::fprintf(stderr, "usage: conversion_peak FILE (not empty)\n");
        return 2;
    }
    int preformatted = 1;
    DecorationSet decorations = DecorationSet::Defaults();
    for (int language = 0; language < kExactLanguageCount; ++language)
    {
        const std::unique_ptr<CConverter> converter = CreateConverter(language, &preformatted, &decorations);
        std::printf("%s", g_languages[language].pszName);
        for (const bool given : {false, true})
        {
            malloc_trim(0);
            const long long start = StatusBytes("VmRSS");
            std::string text = ReadFile(argv[1]);
            const auto size = static_cast<double>(text.size());
            ResetPeak();
            const auto begin = std::chrono::steady_clock::now();
            const Conversion conversion =
                given ? ConvertGivenText(converter.get(), preformatted, decorations, std::move(text))
                      : ConvertText(converter.get(), preformatted, decorations, text);
            const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - begin;
            std::printf(" %s %.2f %.0f ms", given ? "given" : "whole",
                        static_cast<double>(StatusBytes("VmHWM") - start) / size, took.count());
            if (given)
                std::printf(" out/in %.2f", static_cast<double>(conversion.strResult.size()) / size);
        }
        std::printf("\n");
    }
    return 0;
}
