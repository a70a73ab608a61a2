// Any bytes as a copied text: the guess reaches its end with one of the table's names (or
// "binary"), and the previous language (taken from the first byte) only ever turns one language
// into another.
#include "engine/Guess.h"
#include "engine/GuessTable.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string_view previous = kGuessLanguages[data[0] % kGuessLanguageCount];
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const LanguageGuess alone = GuessLanguage(text);
    const LanguageGuess after = GuessLanguage(text, previous);
    const auto known = [](std::string_view name) {
        return name == kNoText || std::find(kGuessLanguages, kGuessLanguages + kGuessLanguageCount,
                                            name) != kGuessLanguages + kGuessLanguageCount;
    };
    if (!known(alone.strLanguage) || alone.strLanguage != alone.strBest)
        std::abort();
    if (after.strLanguage != alone.strLanguage &&
        (after.strLanguage != previous || alone.strLanguage == kNoCode ||
         alone.strLanguage == kNoText || !alone.bClose))
        std::abort();
    return 0;
}
