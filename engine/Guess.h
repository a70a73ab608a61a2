#pragma once

#include "engine/GuessFeatures.h"

#include <string_view>

// The language of a text that carries no file name, from the text alone: one of the --lang
// names of the language table, "text" for no code (prose, a URL, a path, an e-mail address, a
// single word or number), or "binary" for what is no text at all (NUL bytes, mostly control
// bytes or bytes that are no UTF-8). Byte-wise; reads at most the first kGuessReadLimit bytes.
struct LanguageGuess
{
    std::string_view strLanguage; // the answer, after the previous language's say
    std::string_view strBest;     // the best guess of the text alone
    std::string_view strRunnerUp; // the second best, or empty
    bool bClose = false;          // the two best were too close to tell apart
};

constexpr size_t kGuessReadLimit = kGuessFeatureLimit;

constexpr std::string_view kNoCode = "text";
constexpr std::string_view kNoText = "binary";

// Whether the text (its first kGuessReadLimit bytes) is no text at all.
bool HoldsNoText(std::string_view text);

// When previous (the language of the copy before) scores close to the best guess, previous
// wins: a user copying from one project gets one language, and a text too short to tell
// (x = 1) keeps the language before. Text that is no code is never turned into code by it,
// nor code into text.
LanguageGuess GuessLanguage(std::string_view text, std::string_view previous = {});
