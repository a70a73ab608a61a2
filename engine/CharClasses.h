#pragma once

// Character classes of the C locale, on the byte's unsigned value: bytes 0x80 to 0xFF are none.

#include <array>
#include <string_view>

enum CharClass : unsigned char
{
    kLetter = 1,
    kDigit = 2,
    kSpace = 4,
    kUnderscore = 8,
    kHexLetter = 16, // "xXaAbBcCdDeEfF"
};
constexpr std::array<unsigned char, 256> kCharClasses = [] {
    std::array<unsigned char, 256> classes{};
    for (int c = 'a'; c <= 'z'; ++c)
        classes[c] = classes[c - 'a' + 'A'] = kLetter;
    for (const char c : std::string_view("abcdefxABCDEFX"))
        classes[static_cast<unsigned char>(c)] |= kHexLetter;
    for (int c = '0'; c <= '9'; ++c)
        classes[c] = kDigit;
    for (const char c : std::string_view(" \t\n\v\f\r"))
        classes[static_cast<unsigned char>(c)] = kSpace;
    classes['_'] = kUnderscore;
    return classes;
}();
inline bool HasClass(char c, unsigned classes)
{
    return kCharClasses[static_cast<unsigned char>(c)] & classes;
}
inline bool IsLetter(char c) { return HasClass(c, kLetter); }
inline bool IsDigit(char c) { return HasClass(c, kDigit); }
inline bool IsSpace(char c) { return HasClass(c, kSpace); }
inline bool IsWordChar(char c) { return HasClass(c, kLetter | kDigit | kUnderscore); }
inline bool IsNumberChar(char c) { return HasClass(c, kDigit | kHexLetter); }

// The text without the white space at its ends.
inline std::string_view TrimSpace(std::string_view text)
{
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// A to Z become a to z; every other byte stays. The case rule of keywords, file extensions and
// configuration names.
inline char ToLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

// A set of characters, written as a string literal. Never holds the terminating NUL.
class CharSet
{
public:
    consteval CharSet(const char* members)
    {
        for (; *members; ++members)
            m_members[static_cast<unsigned char>(*members)] = true;
    }
    bool Holds(char c) const { return m_members[static_cast<unsigned char>(c)]; }

private:
    std::array<bool, 256> m_members{};
};

inline bool IsOneOf(char c, const CharSet& set) { return set.Holds(c); }
