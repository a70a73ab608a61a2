// The first conversion of a snippet in each grammar language, in a process that has used none
// before: the converter made, the queries compiled, the text parsed and highlighted; then the
// same conversion again.
// Usage: snippet_bench GOLDEN_DIR   (tests/engine/golden: a case of each language's as snippet)
#include "engine/Languages.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
double MillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The language's largest case, its expected outputs aside.
std::string Snippet(const std::filesystem::path& folder)
{
    std::filesystem::path best;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        const std::filesystem::path path = entry.path();
        if (path.extension() == ".html" && std::filesystem::exists(std::filesystem::path(path).replace_extension()))
            continue;
        if (best.empty() || entry.file_size() > std::filesystem::file_size(best))
            best = path;
    }
    std::ifstream file(best, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: snippet_bench GOLDEN_DIR\n");
        return 2;
    }
    std::printf("%-12s %6s %12s %12s\n", "language", "bytes", "first ms", "again ms");
    double worst = 0;
    for (int i = kExactLanguageCount; i < static_cast<int>(g_languages.size()); ++i)
    {
        const std::string text = Snippet(std::filesystem::path(argv[1]) / g_languages[i].pszName);
        int preformatted = 1;
        DecorationSet decorations = DecorationSet::Defaults();
        auto start = std::chrono::steady_clock::now();
        const std::unique_ptr<CConverter> converter = CreateConverter(i, &preformatted, &decorations);
        converter->Convert(text.c_str());
        const double first = MillisecondsSince(start);
        start = std::chrono::steady_clock::now();
        converter->Convert(text.c_str());
        const double again = MillisecondsSince(start);
        worst = first > worst ? first : worst;
        std::printf("%-12s %6zu %12.2f %12.2f\n", g_languages[i].pszName, text.size(), first, again);
    }
    std::printf("worst first use: %.2f ms\n", worst);
    return 0;
}
