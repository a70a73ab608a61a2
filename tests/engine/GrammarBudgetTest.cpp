// The budget of a grammar conversion: a text that would cost the runtime more time or memory
// than its budget comes out escaped and laid out only, byte for byte, and said to be
// unhighlighted. ctest's timeout on these tests catches a parse or a query that no longer stops.
#include "engine/GrammarConverter.h"
#include "engine/Languages.h"
#include "engine/ParseBudget.h"
#include "grammars/Grammars.h"
#include "tests/engine/MarkedConversion.h"

#include <tree_sitter/api.h>

#include <time.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace
{
namespace fs = std::filesystem;

std::string Repeated(std::string_view unit, size_t count)
{
    std::string text;
    text.reserve(unit.size() * count);
    for (size_t i = 0; i < count; ++i)
        text += unit;
    return text;
}

std::string Nested(std::string_view open, std::string_view inner, std::string_view close, size_t depth)
{
    return Repeated(open, depth) + std::string(inner) + Repeated(close, depth);
}

struct CostlyText
{
    std::string strLanguage;
    std::string strText;
    std::string strName;
};

// The inputs over budget kept among the grammar fuzzer's seeds: the first byte chooses the
// grammar language as the fuzz target reads it.
std::vector<CostlyText> FuzzFoundTexts()
{
    std::vector<CostlyText> texts;
    const int grammarCount = static_cast<int>(g_languages.size()) - kExactLanguageCount;
    for (const fs::directory_entry& entry : fs::directory_iterator(SNIPMARK_FUZZ_SEEDS_DIR))
    {
        if (!entry.path().filename().string().starts_with("over-budget-"))
            continue;
        std::ifstream file(entry.path(), std::ios::binary);
        std::ostringstream data;
        data << file.rdbuf();
        const std::string seed = data.str();
        const int language = kExactLanguageCount + static_cast<unsigned char>(seed[0]) % grammarCount;
        texts.push_back({g_languages[language].pszName, seed.substr(1), entry.path().filename()});
    }
    return texts;
}

std::vector<CostlyText> CostlyTexts()
{
    constexpr size_t kDeep = 200000;
    std::vector<CostlyText> texts = {
        // Twice as deep as the other cases: 200,000 objects fit the budget in pieces of 128 KiB.
        {"json", Nested("{\"a\":", "1", "}", 2 * kDeep), "JSON nested objects"},
        {"javascript", "x = " + Nested("[", "", "]", kDeep) + ";\n", "JavaScript nested arrays"},
        {"javascript", "x = " + Nested("(", "1", ")", kDeep) + ";\n", "JavaScript nested parentheses"},
        {"python", "x = " + Nested("[", "", "]", kDeep) + "\n", "Python nested lists"},
        {"bash", Nested("$(", "", ")", kDeep) + "\n", "Bash nested substitutions"},
        {"bash", Nested("{ ", "", "}", kDeep), "Bash nested groups"},
        {"html", Nested("<div>", "", "</div>", kDeep / 5), "HTML nested elements"},
        {"yaml", Nested("[", "", "]", kDeep) + "\n", "YAML nested sequences"},
        {"yaml", Nested("{a: ", "1", "}", kDeep / 4) + "\n", "YAML nested mappings"},
        // Deeper than a piece is long: its pieces are unclosed brackets too.
        {"javascript", Nested("[", "", "]", 2 * kPieceSize), "JavaScript balanced beyond a piece"},
        {"rust", "let s = \"" + Repeated("abc def ", 125000), "Rust unterminated string"},
        // Long enough for several threads, each of whose pieces is over budget.
        {"rust", "let s = \"" + Repeated("abc def ", 4 * kBytesPerPieceThread / 8), "Rust unterminated string on threads"},
        {"json", Nested("[", "", "]", 2 * kBytesPerPieceThread), "JSON nested arrays on threads"},
    };
    for (CostlyText& text : FuzzFoundTexts())
        texts.push_back(std::move(text));
    return texts;
}
} // namespace

TEST(GrammarBudget, CostlyTextsComeOutEscapedAndUnhighlighted)
{
    for (const CostlyText& costly : CostlyTexts())
    {
        SCOPED_TRACE(costly.strName);
        int preformatted = 1;
        DecorationSet decorations = MarkerDecorations(4);
        const std::unique_ptr<CConverter> converter =
            CreateBareConverter(FindLanguage(costly.strLanguage), &preformatted, &decorations);
        const std::string small = "x";
        const std::string highlighted = converter->Convert(small.c_str());
        const MarkedConversion check =
            CheckMarkedConversion(converter->Convert(costly.strText.c_str()), costly.strText, true, 4);
        EXPECT_EQ(check.error, "");
        EXPECT_TRUE(check.tokens.empty());
        EXPECT_FALSE(converter->WasHighlighted());
        // The parser starts afresh: a stopped parse is not resumed with the next text.
        EXPECT_EQ(converter->Convert(small.c_str()), highlighted);
        EXPECT_TRUE(converter->WasHighlighted());
    }
}

namespace
{
// A tree of the JSON grammar, made and deleted on the calling thread.
struct JsonTree
{
    explicit JsonTree(const std::string& text) : m_pParser(ts_parser_new())
    {
        ts_parser_set_language(m_pParser, FindGrammar("json")->pfnLanguage());
        m_pTree = ts_parser_parse_string(m_pParser, nullptr, text.data(), static_cast<uint32_t>(text.size()));
    }
    ~JsonTree()
    {
        ts_tree_delete(m_pTree);
        ts_parser_delete(m_pParser);
    }
    JsonTree(const JsonTree&) = delete;
    JsonTree& operator=(const JsonTree&) = delete;

    TSParser* m_pParser;
    TSTree* m_pTree;
};
} // namespace

TEST(GrammarBudget, CountsWhatTheRuntimeHoldsOnItsOwnThread)
{
    CParseBudget::InstallCountingAllocator();
    const std::string numbers = "[" + Repeated("1, ", 100000) + "1]"; // a tree of megabytes
    constexpr auto kHour = std::chrono::hours(1);
    {
        CParseBudget budget(kHour, 1024 * 1024);
        const JsonTree tree(numbers);
        EXPECT_TRUE(budget.Exceeded());
    }
    {
        // What the runtime gives back counts too.
        CParseBudget budget(kHour, 1024 * 1024);
        for (int i = 0; i < 20; ++i)
            JsonTree{numbers};
        EXPECT_FALSE(budget.Exceeded());
    }
    {
        // Another thread's trees are its own.
        CParseBudget budget(kHour, 1024 * 1024);
        std::thread([&numbers] { const JsonTree tree(numbers); }).join();
        EXPECT_FALSE(budget.Exceeded());
    }
}

namespace
{
std::chrono::nanoseconds ThreadTime()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}
} // namespace

// The clock is read now and then only: a budget spent is still found within that many calls,
// and one with no time at all at the first.
TEST(GrammarBudget, TimeSpentIsFoundWithinTheCallsBetweenClockReads)
{
    EXPECT_TRUE(CParseBudget(std::chrono::nanoseconds(0), 1024).Exceeded());
    constexpr auto kTime = std::chrono::milliseconds(2);
    const std::chrono::nanoseconds before = ThreadTime();
    CParseBudget budget(kTime, 1024 * 1024);
    const std::chrono::nanoseconds after = ThreadTime();
    for (unsigned calls = 0; ThreadTime() - before < kTime; ++calls)
        ASSERT_FALSE(budget.Exceeded()) << "after " << calls << " calls";
    while (ThreadTime() - after <= kTime)
    {
    }
    bool exceeded = false;
    for (unsigned i = 0; i < CParseBudget::kCallsPerClockRead && !exceeded; ++i)
        exceeded = budget.Exceeded();
    EXPECT_TRUE(exceeded);
    EXPECT_TRUE(budget.Exceeded());
}

namespace
{
// Spends this much of the calling thread's processor time.
void Spend(std::chrono::nanoseconds time)
{
    const std::chrono::nanoseconds end = ThreadTime() + time;
    while (ThreadTime() < end)
    {
    }
}
} // namespace

// Each thread of a conversion has the conversion's time on its own clock, and all of them
// together four times it: four threads that each spend nine tenths of it stay within, a fifth
// exceeds it.
TEST(GrammarBudget, ThreadsShareFourTimesTheTime)
{
    static constexpr std::chrono::milliseconds kTime{100};
    for (const int threads : {4, 5})
    {
        SCOPED_TRACE(threads);
        CParseBudget whole(kTime, SIZE_MAX / 2);
        std::vector<std::thread> parts;
        std::atomic<int> exceeded = 0;
        for (int i = 0; i < threads; ++i)
            parts.emplace_back([&whole, &exceeded] {
                CParseBudget part(&whole);
                Spend(kTime * 9 / 10);
                exceeded += part.Exceeded();
            });
        for (std::thread& part : parts)
            part.join();
        EXPECT_EQ(whole.Exceeded(), threads == 5);
        EXPECT_EQ(exceeded > 0, threads == 5);
    }
}
