#pragma once

// A language's keyword set and the reader of its keyword file.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>

struct KeywordHash
{
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using KeywordSet = std::unordered_set<std::string, KeywordHash, std::equal_to<>>;

// Reads a keyword file: one entry a line, ";" lines and empty lines skipped, entries lowercased
// unless case-sensitive. False when the file cannot be opened or read to its end; the entries
// read before a read error stay in the set.
bool ReadKeywordFile(const std::string& path, int caseSensitive, KeywordSet& keywords);

// Besides the set, each keyword sits in a slot chosen by its first, second and last character
// and its length, so that most words meet an empty slot and most keywords one comparison. The
// four are mixed by an odd multiplier, chosen for each set so that few of its keywords share.
constexpr int kKeywordSlotBits = 10;
constexpr size_t kKeywordSlotCount = size_t{1} << kKeywordSlotBits;

// The second character is the first again in a word of one.
inline size_t KeywordSlot(char first, char second, char last, size_t length, uint32_t multiplier)
{
    const auto byte = [](char c) { return static_cast<uint32_t>(static_cast<unsigned char>(c)); };
    const uint32_t key = byte(first) | byte(last) << 8 | (static_cast<uint32_t>(length) & 0xFF) << 16 |
                         byte(second) << 24;
    return (key * multiplier) >> (32 - kKeywordSlotBits);
}
