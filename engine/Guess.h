#pragma once

#include <string_view>

// The language of a text that carries no file name, from the text alone: one of the --lang
// names of the language table, or "text" for no code (prose, a URL, a path, an e-mail
// address, a single word or number). Byte-wise; reads at most the first kGuessReadLimit bytes.
struct LanguageGuess
{
    std::string_view strLanguage; // the answer, after the previous language's say
    std::string_view strBest;     // the best guess of the text alone
    std::string_view strRunnerUp; // the second best, or empty
    bool bClose = false;          // the two best were too close to tell apart
};

constexpr size_t kGuessReadLimit = 64 * 1024;

constexpr std::string_view kNoCode = "text";

// When the two best guesses are close and previous (the language of the copy before) is one
// of them, previous wins: a user copying from one project gets one language. Text that is no
// code is never turned into code by it, nor code into text.
LanguageGuess GuessLanguage(std::string_view text, std::string_view previous = {});
