#include "engine/Guess.h"

#include "engine/CharClasses.h"
#include "engine/GuessFeatures.h"
#include "engine/GuessTable.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>

// A linear model over the features of GuessFeatures, its weights learnt from real files by
// bench/guess/guess.py; before it, the few constraints no weight can express.
namespace
{
// The bytes a text that is no text at all is made of.
enum class ByteKind
{
    Nul,
    Control, // below a space, but for tab, line feed, form feed and carriage return; DEL
    NotUtf8, // a byte of no well-formed UTF-8 sequence
};

// A text is no text when more than nPerMille of its bytes are of the kind.
struct NoTextRule
{
    ByteKind kind;
    int nPerMille;
};

constexpr std::array<NoTextRule, 3> kNoTextRules = {{
    {ByteKind::Nul, 0},
    {ByteKind::Control, 100},
    {ByteKind::NotUtf8, 100},
}};

bool IsControl(unsigned char c)
{
    return (c < 0x20 && c != '\t' && c != '\n' && c != '\f' && c != '\r') || c == 0x7F;
}

// The length of the well-formed UTF-8 sequence at text[at], or 0.
size_t Utf8Length(std::string_view text, size_t at)
{
    const auto c = static_cast<unsigned char>(text[at]);
    if (c < 0x80)
        return 1;
    const size_t length = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
    if (length == 0 || at + length > text.size())
        return 0;
    for (size_t i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80)
            return 0;
    return length;
}

std::array<size_t, kNoTextRules.size()> CountByteKinds(std::string_view text)
{
    std::array<size_t, kNoTextRules.size()> counts{};
    for (size_t at = 0; at < text.size();)
    {
        const auto c = static_cast<unsigned char>(text[at]);
        counts[static_cast<size_t>(ByteKind::Nul)] += c == 0;
        counts[static_cast<size_t>(ByteKind::Control)] += IsControl(c);
        const size_t length = Utf8Length(text, at);
        // A read may end inside a character: the last three bytes are not held against it.
        counts[static_cast<size_t>(ByteKind::NotUtf8)] += length == 0 && at + 3 < text.size();
        at += length == 0 ? 1 : length;
    }
    return counts;
}

// One piece without white space that is plainly no code: a URL or an e-mail address, or a word,
// a number or a path without any of the brackets, quotes and operators code has.
constexpr std::array<std::string_view, 2> kAddressMarks = {"://", "@"};
constexpr std::string_view kCodeBytes = "(){}[];=<>\"'`$,*+|&!?%^#";

bool IsPlainPiece(std::string_view text)
{
    if (std::any_of(text.begin(), text.end(), [](char c) { return IsSpace(static_cast<unsigned char>(c)); }))
        return false;
    const bool address = std::any_of(kAddressMarks.begin(), kAddressMarks.end(), [text](std::string_view mark) {
        const size_t at = text.find(mark);
        return at != std::string_view::npos && at > 0 && text.find('.', at) != std::string_view::npos;
    });
    return address || text.find_first_of(kCodeBytes) == std::string_view::npos;
}

struct Scores
{
    std::array<int64_t, kMaxGuessClasses> an{};
    int nMatched = 0;
};

Scores Score(const std::vector<uint32_t>& hashes)
{
    Scores scores;
    std::copy(kGuessBias, kGuessBias + kGuessLanguageCount, scores.an.begin());
    const GuessFeature* const end = kGuessFeatures + kGuessFeatureCount;
    const GuessFeature* from = kGuessFeatures;
    for (const uint32_t hash : hashes)
    {
        from = std::lower_bound(from, end, hash, [](const GuessFeature& feature, uint32_t h) {
            return feature.nHash < h;
        });
        if (from == end)
            break;
        if (from->nHash != hash)
            continue;
        ++scores.nMatched;
        for (uint32_t i = from->nFirstWeight; i < from[1].nFirstWeight; ++i)
        {
            const uint16_t packed = kGuessWeights[i];
            const int weight = (packed & 0x3ff) - (packed & 0x400); // 11-bit two's complement
            scores.an[packed >> 11] += weight;
        }
    }
    return scores;
}

bool IsCode(std::string_view language)
{
    return !language.empty() && language != kNoCode && language != kNoText;
}

int FindGuessClass(std::string_view name)
{
    return static_cast<int>(std::find(kGuessLanguages, kGuessLanguages + kGuessLanguageCount, name) -
                            kGuessLanguages);
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsSpace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && IsSpace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}
} // namespace

bool HoldsNoText(std::string_view text)
{
    text = text.substr(0, kGuessReadLimit);
    const auto counts = CountByteKinds(text);
    for (size_t i = 0; i < kNoTextRules.size(); ++i)
        if (counts[i] * 1000 > static_cast<size_t>(kNoTextRules[i].nPerMille) * text.size())
            return true;
    return false;
}

LanguageGuess GuessLanguage(std::string_view text, std::string_view previous)
{
    LanguageGuess guess;
    text = text.substr(0, kGuessReadLimit);
    if (HoldsNoText(text))
    {
        guess.strLanguage = guess.strBest = kNoText;
        return guess;
    }
    const std::string_view trimmed = Trimmed(text);
    if (trimmed.empty() || IsPlainPiece(trimmed))
    {
        guess.strLanguage = guess.strBest = kNoCode;
        return guess;
    }
    const Scores scores = Score(GuessFeatures(text));
    int best = 0;
    int second = 1;
    for (int i = 1; i < kGuessLanguageCount; ++i)
    {
        if (scores.an[i] > scores.an[best])
        {
            second = best;
            best = i;
        }
        else if (i != best && scores.an[i] > scores.an[second])
            second = i;
    }
    const double margin = kGuessCloseMargin * std::sqrt(scores.nMatched + 1.0);
    guess.strBest = kGuessLanguages[best];
    guess.strRunnerUp = kGuessLanguages[second];
    guess.bClose = static_cast<double>(scores.an[best] - scores.an[second]) < margin;
    // Too close to tell: a copy of the same project as the one before is likelier.
    const int before = IsCode(previous) && IsCode(guess.strBest) ? FindGuessClass(previous)
                                                                 : kGuessLanguageCount;
    const bool previousWins = before < kGuessLanguageCount &&
                              static_cast<double>(scores.an[best] - scores.an[before]) < margin;
    guess.strLanguage = previousWins ? kGuessLanguages[before] : guess.strBest;
    return guess;
}
