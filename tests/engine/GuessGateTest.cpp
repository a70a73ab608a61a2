// The regression gate of the guesser: a committed sample of its test part (real windows of
// packages it never learnt from, bench/guess/guess.py sample) may not be guessed worse than a
// floor a little under the figures of the committed table.
#include "engine/Guess.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace
{
struct Window
{
    std::string strLanguage;
    std::string strLength; // "short" (1 to 4 lines) or "long"
    std::string strText;
};

// "\\", "\t" and "\n" escaped as the sample writes them.
std::string Unescaped(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '\\' || i + 1 == text.size())
        {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        out += next == 'n' ? '\n' : next == 't' ? '\t' : next;
    }
    return out;
}

std::vector<Window> ReadSample()
{
    std::vector<Window> windows;
    std::ifstream file(SNIPMARK_GUESS_SAMPLE, std::ios::binary);
    for (std::string line; std::getline(file, line);)
    {
        if (line.starts_with('#'))
            continue;
        std::vector<std::string> fields;
        for (size_t start = 0, tab = 0; fields.size() < 5; start = tab + 1)
        {
            tab = fields.size() == 4 ? std::string::npos : line.find('\t', start);
            fields.push_back(line.substr(start, tab - start));
            if (tab == std::string::npos)
                break;
        }
        if (fields.size() == 5)
            windows.push_back({fields[0], fields[1], Unescaped(fields[4])});
    }
    return windows;
}

std::string Family(std::string_view language)
{
    static const std::map<std::string_view, std::string_view> families = {
        {"c", "cpp"}, {"typescript", "javascript"}, {"tsx", "javascript"}, {"html", "xml"}};
    const auto family = families.find(language);
    return std::string(family == families.end() ? language : family->second);
}

struct Tally
{
    int nCode = 0;
    int nExact = 0;
    int nFamily = 0;
    int nText = 0;
    int nTextLeftAlone = 0;

    double Share(int count, int of) const { return of ? 100.0 * count / of : 100.0; }
};

// The figures of the committed table on the sample (short: 79.9% exact, 84.0% family, 91.7% of
// no-code left alone; long: 92.1%, 96.4%, 100%), less two or three points: a change may move
// single windows, not the whole. A no-code window is 8% of its length's 12.
struct Floor
{
    const char* pszLength;
    double exact;
    double family;
    double textLeftAlone;
};
constexpr Floor kFloors[] = {
    {"short", 77, 81, 80},
    {"long", 89, 94, 91},
};
} // namespace

TEST(GuessGate, TheTestPartsSampleStaysAboveItsFloor)
{
    const std::vector<Window> windows = ReadSample();
    ASSERT_GE(windows.size(), 200u) << SNIPMARK_GUESS_SAMPLE;
    std::map<std::string, Tally> tallies;
    for (const Window& window : windows)
    {
        Tally& tally = tallies[window.strLength];
        const std::string_view guess = GuessLanguage(window.strText).strLanguage;
        if (window.strLanguage == kNoCode)
        {
            ++tally.nText;
            tally.nTextLeftAlone += guess == kNoCode || guess == kNoText;
            continue;
        }
        ++tally.nCode;
        tally.nExact += guess == window.strLanguage;
        tally.nFamily += Family(guess) == Family(window.strLanguage);
    }
    for (const Floor& floor : kFloors)
    {
        const Tally& tally = tallies[floor.pszLength];
        SCOPED_TRACE(floor.pszLength);
        ASSERT_GT(tally.nCode, 0);
        const double exact = tally.Share(tally.nExact, tally.nCode);
        const double family = tally.Share(tally.nFamily, tally.nCode);
        const double text = tally.Share(tally.nTextLeftAlone, tally.nText);
        std::printf("%s: %.1f%% exact, %.1f%% family, %.1f%% no-code left alone\n", floor.pszLength,
                    exact, family, text);
        EXPECT_GE(exact, floor.exact);
        EXPECT_GE(family, floor.family);
        EXPECT_GE(text, floor.textLeftAlone);
    }
}
