#pragma once

#include <cstddef>
#include <cstdint>

// The guesser's learnt weights; GuessTable.cpp is written by bench/guess/guess.py train, its
// classes those of grammars/languages.tsv and "text".

// A weight's class has five bits.
constexpr int kMaxGuessClasses = 32;

extern const int kGuessLanguageCount;

// Class names in the table's order: --lang names, and "text" for no code.
extern const char* const kGuessLanguages[];

// What every text starts with, per class.
extern const int kGuessBias[];

// Two best scores closer than this times the square root of the matched features and one count
// as a tie.
extern const double kGuessCloseMargin;

// One feature: the hash of its text, and where its weights start in kGuessWeights; sorted by
// hash, ended by a sentinel whose first weight ends the last feature's.
struct GuessFeature
{
    uint32_t nHash;
    uint32_t nFirstWeight;
};

extern const size_t kGuessFeatureCount;
extern const GuessFeature kGuessFeatures[];

// One weight: the class in the top 5 bits, the signed weight in the low 11.
extern const uint16_t kGuessWeights[];
