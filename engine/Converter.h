#pragma once

#include "engine/Buffer.h"
#include "engine/DecorationSet.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>

// Character classes of the C locale, on the byte's unsigned value: bytes 0x80 to 0xFF are none.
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

struct KeywordHash
{
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using KeywordSet = std::unordered_set<std::string, KeywordHash, std::equal_to<>>;

inline char ToLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

// Where a word with this first and last character and length is looked for among CConverter's
// keyword slots.
inline size_t KeywordSlot(char first, char last, size_t length)
{
    const auto a = static_cast<unsigned char>(first);
    const auto z = static_cast<unsigned char>(last);
    return (a * 31 + z * 7 + length) % 1024;
}

// Reads a keyword file: one entry a line, ";" lines and empty lines skipped, entries lowercased
// unless case-sensitive. False when the file cannot be opened or read to its end; the entries
// read before a read error stay in the set.
bool ReadKeywordFile(const std::string& path, int caseSensitive, KeywordSet& keywords);

// Turns one NUL-terminated 8-bit text into HTML. The language classes scan; this class renders
// characters, writes decorations and runs the driver around their NextToken.
class CConverter
{
public:
    CConverter(int* pPreformatted, DecorationSet* pDecorations);
    virtual ~CConverter() = default;
    CConverter(const CConverter&) = delete;
    CConverter& operator=(const CConverter&) = delete;

    // The result stays in m_strResult until the next call.
    virtual const std::string& Convert(const char* text) = 0;

    // Looks for the file in the current directory, then the program's, then the installed data
    // directory. A missing file leaves the set empty.
    void LoadKeywords(const std::string& fileName, int caseSensitive);
    // For a file named by the user: false when it cannot be read.
    bool LoadKeywordsFrom(const std::string& path, int caseSensitive);

    const KeywordSet& Keywords() const { return m_keywords; }
    const std::string& Result() const { return m_strResult; }

protected:
    std::string_view EmitChar();

    // The driver every language runs around its NextToken.
    template <class Scanner>
    const std::string& Drive(const char* text, std::string_view (Scanner::*nextToken)());

    // Passes white space to the result and starts an empty token; false at the end of the input.
    bool BeginToken();
    // The characters of the token so far, as they stand in the input.
    std::string_view Token() const { return {m_pTokenStart, m_pCursor}; }
    char Peek() const { return *m_pCursor; }
    char PeekNext() const { return m_pCursor[0] ? m_pCursor[1] : '\0'; }
    bool AtEnd() const { return *m_pCursor == '\0'; }

    void Take();
    template <class Pred> void TakeWhile(Pred pred);
    // For characters that are all their own output form, such as those of words and numbers.
    template <class Pred> void TakePlainWhile(Pred pred);
    void TakeRestOfLine();
    // Integer part, fraction and exponent of a number; the suffix is the language's.
    void TakeNumberBody();

    // A decorated token: the opening goes before its first character is taken, the closing after
    // the last.
    void OpenDecorated(DecorationSet::Slot slot);
    std::string_view CloseDecorated(DecorationSet::Slot slot);
    std::string_view EmitBare() const { return Token(); }
    // The token taken is a word: emitted decorated when it is a keyword.
    std::string_view EmitWord();
    std::string_view EmitWordIgnoringCase();
    // A run of characters that start no token of the language.
    std::string_view EmitRun(const CharSet& stoppers);

    // The token classes the C++ and IDL scanners share.
    std::string_view NextCStyleToken();
    std::string_view CNumber();
    std::string_view CLiteral(char quote, DecorationSet::Slot slot);
    std::string_view CDirective();
    std::string_view CSlash();

    std::string m_strResult;
    const char* m_pCursor = nullptr;
    KeywordSet m_keywords;
    int* m_pPreformatted;
    DecorationSet* m_pDecorations;

private:
    const std::string& Finish();
    std::string_view TabForm();
    // Each keyword also sits in its KeywordSlot, so most words are found to be no keyword by an
    // empty slot, and most keywords by one comparison; only a slot that several keywords share
    // sends the lookup to the set.
    void IndexKeywords();
    bool IsSlotEmpty(char first, char last, size_t length) const
    {
        return !m_usedKeywordSlots[KeywordSlot(first, last, length)];
    }
    // Emits the word taken, decorated when key is a keyword.
    std::string_view EmitIfKeyword(std::string_view key);
    // Input characters whose output form is the character itself are not copied one by one:
    // [m_pPlain, m_pCursor) has been taken but not yet written. Everything written to the result
    // goes through Write, which writes those characters first.
    void WritePlain(const char* end);
    void Write(std::string_view text);
    // Take for a character that EmitChar changes.
    void TakeChanged();
    // m_strResult is kept longer than what has been written to it, m_pOut being the next byte
    // to write, so that appending is a copy; Finish cuts it to size.
    void Append(std::string_view text);
    void MakeRoom(size_t length);

    std::array<std::string, 1024> m_keywordSlots;
    std::bitset<1024> m_usedKeywordSlots;
    std::bitset<1024> m_sharedKeywordSlots;
    const char* m_pTokenStart = nullptr;
    const char* m_pPlain = nullptr;
    char* m_pOut = nullptr;
    char* m_pOutEnd = nullptr;
    // ChangedChars for the mode of this conversion.
    uint64_t m_nChangedChars = 0;
    std::string m_strLowered;
    std::string m_strTab;
    int m_nTabFormSize = 0;
    bool m_bTabFormPreformatted = true;
    char m_chPlain = 0;
};

inline std::string_view CConverter::EmitChar()
{
    const char c = *m_pCursor++;
    switch (c)
    {
    case '\t':
        return TabForm();
    case '\n':
    case '\r':
        if (*m_pCursor == '\n' || *m_pCursor == '\r')
            ++m_pCursor;
        return *m_pPreformatted ? "\r\n" : "<BR>\r\n";
    case ' ':
        return *m_pPreformatted ? " " : "&nbsp;";
    case '&':
        return "&amp;";
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    default:
        m_chPlain = c;
        return {&m_chPlain, 1};
    }
}

// The characters that EmitChar changes, as bits over the byte values 0 to 63.
inline uint64_t ChangedChars(bool preformatted)
{
    constexpr uint64_t always = 1ULL << '\t' | 1ULL << '\n' | 1ULL << '\r' | 1ULL << '&' |
                                1ULL << '<' | 1ULL << '>';
    return preformatted ? always : always | 1ULL << ' ';
}

// Whether EmitChar returns the character unchanged.
inline bool IsPlain(char c, uint64_t changed)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 64 || !(changed >> byte & 1);
}

inline void CConverter::Append(std::string_view text)
{
    if (static_cast<size_t>(m_pOutEnd - m_pOut) < text.size())
        MakeRoom(text.size());
    std::memcpy(m_pOut, text.data(), text.size());
    m_pOut += text.size();
}

inline void CConverter::WritePlain(const char* end)
{
    if (end == m_pPlain)
        return;
    Append({m_pPlain, end});
    m_pPlain = end;
}

inline void CConverter::Write(std::string_view text)
{
    WritePlain(m_pCursor);
    Append(text);
}

inline void CConverter::Take()
{
    if (IsPlain(*m_pCursor, m_nChangedChars))
        ++m_pCursor;
    else
        TakeChanged();
}

// Inlined into each caller, so that pred is too: the scanners spend their time in this loop.
template <class Pred> [[gnu::always_inline]] inline void CConverter::TakeWhile(Pred pred)
{
    const char* cursor = m_pCursor;
    while (pred(*cursor))
    {
        if (IsPlain(*cursor, m_nChangedChars))
        {
            ++cursor;
            continue;
        }
        m_pCursor = cursor;
        TakeChanged();
        cursor = m_pCursor;
    }
    m_pCursor = cursor;
}

template <class Pred> [[gnu::always_inline]] inline void CConverter::TakePlainWhile(Pred pred)
{
    const char* cursor = m_pCursor;
    while (pred(*cursor))
        ++cursor;
    m_pCursor = cursor;
}

inline std::string_view CConverter::EmitWord()
{
    const std::string_view word = Token();
    return IsSlotEmpty(word.front(), word.back(), word.size()) ? word : EmitIfKeyword(word);
}

inline bool CConverter::BeginToken()
{
    TakeWhile(IsSpace);
    m_pTokenStart = m_pCursor;
    return !AtEnd();
}

template <class Scanner>
const std::string& CConverter::Drive(const char* text, std::string_view (Scanner::*nextToken)())
{
    // Most texts come out at less than twice their size: reallocating as the result grows
    // would copy it again and again.
    m_strResult.clear();
    ReserveBuffer(m_strResult, 2 * std::strlen(text));
    m_pOut = m_pOutEnd = m_strResult.data();
    m_pCursor = text;
    m_pPlain = text;
    m_nChangedChars = ChangedChars(*m_pPreformatted != 0);
    Scanner& scanner = static_cast<Scanner&>(*this);
    while (!(scanner.*nextToken)().empty())
    {
    }
    return Finish();
}
