// GuessLanguage's time on the first kilobyte of each FILE (cut at a line end).
// Usage: guess_bench FILE... [--benchmark_... options]
#include "engine/Guess.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
constexpr size_t kSnippet = 1024;

void BM_Guess(benchmark::State& state, const std::string* text)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(GuessLanguage(*text).strLanguage.data());
    // Guesses once more outside the timed loop, to show the language beside the time.
    state.SetLabel(std::string(GuessLanguage(*text).strLanguage));
}
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: guess_bench FILE... [--benchmark_... options]\n");
        return 2;
    }
    static std::vector<std::string> snippets;
    // The benchmarks keep pointers to the elements, so the vector must never reallocate; argc is
    // one more than the files need.
    snippets.reserve(static_cast<size_t>(argc));
    for (int i = 1; i < argc; ++i)
    {
        std::ifstream file(argv[i], std::ios::binary);
        std::string text{std::istreambuf_iterator<char>(file), {}};
        // Looks back from index 1024 for a newline and keeps it: one at 1000 gives 1001 bytes.
        // With none, the cut falls at 1024 bytes flat; a shorter file stays whole, as substr stops
        // at its end.
        const size_t end = text.size() > kSnippet ? text.rfind('\n', kSnippet) : text.size();
        snippets.push_back(text.substr(0, end == std::string::npos ? kSnippet : end + 1));
        const std::string name = std::string("Guess/") + argv[i];
        benchmark::RegisterBenchmark(name.c_str(), BM_Guess, &snippets.back());
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
