#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// The features the guesser's model weighs, the same for the program and for the trainer
// (bench/guess/guess.py reads them from guess_features): hashes of what a text's lines are made
// of, sorted, each once. Reads at most the first kGuessFeatureLimit bytes.
constexpr size_t kGuessFeatureLimit = 64 * 1024;

std::vector<uint32_t> GuessFeatures(std::string_view text);
