// Convert's throughput in-process, on a prefix of 1 MB and on the whole corpus, per exact
// language; and that of the command line's conversion step, which hands the output to a sink in
// pieces (here one that drops them).
// Usage: engine_bench CORPUS [--benchmark_... options]
#include "engine/Conversion.h"
#include "engine/Languages.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
// A decimal megabyte, in step with the 1e6 that BM_Convert divides by.
constexpr size_t kSmall = 1000 * 1000;

class CDroppingSink : public COutputSink
{
public:
    void Write(std::string_view piece) override { benchmark::DoNotOptimize(piece.data()); }
};

void BM_Convert(benchmark::State& state, int language, const std::string* text, bool toSink)
{
    // Declared before the converter, which is given their addresses, so that they are destroyed
    // after it.
    int preformatted = 1;
    DecorationSet decorations = DecorationSet::Defaults();
    const std::unique_ptr<CConverter> converter =
        CreateConverter(language, &preformatted, &decorations);
    // Without keywords the run would time a lighter job, so it reports an error instead of a rate.
    if (converter->Keywords().empty())
    {
        state.SkipWithError("no keyword file found");
        return;
    }
    CDroppingSink sink;
    for (auto _ : state)
        if (toSink)
            benchmark::DoNotOptimize(ConvertTextTo(converter.get(), preformatted, decorations, *text, true, sink));
        else
            benchmark::DoNotOptimize(converter->Convert(text->c_str()).size());
    // kIsRate divides by the measured time: 50 iterations over 1,000,000 bytes make 50, and in
    // half a second that shows as 100 MB/s.
    state.counters["MB/s"] = benchmark::Counter(
        static_cast<double>(text->size()) * static_cast<double>(state.iterations()) / 1e6,
        benchmark::Counter::kIsRate);
    // Result is read after the loop, so it belongs to the last Convert; a sink run makes no such
    // call.
    if (!toSink)
        state.counters["out/in"] =
            static_cast<double>(converter->Result().size()) / static_cast<double>(text->size());
}
} // namespace

int main(int argc, char** argv)
{
    // Takes the --benchmark_ options it knows out of argv, so the count below sees only the
    // program name and the corpus.
    benchmark::Initialize(&argc, argv);
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: engine_bench CORPUS [--benchmark_... options]\n");
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    // The registered benchmarks hold this string's address, so it must outlive
    // RunSpecifiedBenchmarks.
    static const std::string whole{std::istreambuf_iterator<char>(file), {}};
    if (!file || whole.size() < kSmall)
    {
        std::fprintf(stderr, "engine_bench: cannot read 1 MB or more from %s\n", argv[1]);
        return 1;
    }
    static const std::string small = whole.substr(0, kSmall);
    // Rounds to the nearest megabyte: 2,600,000 bytes plus 500,000, divided by 1,000,000, gives
    // "3MB".
    const std::string wholeLabel = std::to_string((whole.size() + kSmall / 2) / kSmall) + "MB";
    for (int language = 0; language < kExactLanguageCount; ++language)
    {
        for (const bool toSink : {false, true})
        {
            const std::string name =
                std::string(toSink ? "ConvertTo/" : "Convert/") + g_languages[language].pszName + "/";
            benchmark::RegisterBenchmark((name + "1MB").c_str(), BM_Convert, language, &small, toSink);
            benchmark::RegisterBenchmark((name + wholeLabel).c_str(), BM_Convert, language, &whole, toSink);
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
