#pragma once

// A language's keyword set and the reader of its keyword file.

#include <cstddef>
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

// Besides the set, each keyword sits in a slot chosen by its first and last character and its
// length, so that most words meet an empty slot and most keywords one comparison.
constexpr size_t kKeywordSlotCount = 1024;

inline size_t KeywordSlot(char first, char last, size_t length)
{
    const auto a = static_cast<unsigned char>(first);
    const auto z = static_cast<unsigned char>(last);
    return (a * 31 + z * 7 + length) % kKeywordSlotCount;
}
