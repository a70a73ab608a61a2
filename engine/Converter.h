#pragma once

#include "engine/Buffer.h"
#include "engine/CharClasses.h"
#include "engine/DecorationSet.h"
#include "engine/Keywords.h"
#include "engine/OutputSink.h"
#include "engine/Scan.h"

#include <array>
#include <bitset>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// The text a converter reads: up to its first NUL byte, or all of it when it holds none. Looks
// at no byte past text's end, which need not be followed by a NUL.
inline std::string_view UpToNul(std::string_view text)
{
    const void* nul = std::memchr(text.data(), '\0', text.size());
    return nul ? text.substr(0, static_cast<size_t>(static_cast<const char*>(nul) - text.data()))
               : text;
}

// What a character does to a run that TakeRun takes: ends it, or joins it as its own output
// form or as another (the characters that EmitChar changes in every mode).
enum RunKind : unsigned char
{
    kEndsRun,
    kPlainInRun,
    kChangedInRun,
};
using RunKinds = std::array<RunKind, 256>;

// Where a run of characters that start no token ends: at the first characters of a language's
// tokens, written as a string literal, and at every letter, digit and white space.
consteval RunKinds RunStoppers(const char* dispatched)
{
    RunKinds kinds{};
    for (size_t c = 0; c < kinds.size(); ++c)
        kinds[c] = kCharClasses[c] & (kLetter | kDigit | kSpace) ? kEndsRun
                   : c == '&' || c == '<' || c == '>'          ? kChangedInRun
                                                               : kPlainInRun;
    for (; *dispatched; ++dispatched)
        kinds[static_cast<unsigned char>(*dispatched)] = kEndsRun;
    return kinds;
}

// Turns one 8-bit text into HTML. The language classes scan; this class renders characters,
// writes decorations and runs the driver around their NextToken.
class CConverter
{
public:
    CConverter(int* pPreformatted, DecorationSet* pDecorations);
    virtual ~CConverter() = default;
    CConverter(const CConverter&) = delete;
    CConverter& operator=(const CConverter&) = delete;

    // Converts UpToNul(text); no byte past its end is read. The result stays in m_strResult
    // until the next call.
    virtual const std::string& Convert(std::string_view text) = 0;
    // Converts as Convert does, the result between before and after, which are not trimmed: it
    // is written once in its place rather than moved to make room for them. The scan spares the
    // driver its own look for a NUL.
    const std::string& ConvertBetween(const ScannedText& text, std::string_view before, std::string_view after);
    // Converts as Convert does, and hands the same bytes to sink in pieces of about nPieceSize
    // as they are made, so that the result is never whole in memory. Result() is empty after.
    void ConvertTo(const ScannedText& text, COutputSink& sink, size_t nPieceSize = kOutputPieceSize);
    static constexpr size_t kOutputPieceSize = 256 * 1024;
    // False when the last text was too long or too costly to highlight and came out escaped
    // and laid out only.
    virtual bool WasHighlighted() const { return true; }

    // Looks for the file in the current directory, then the program's, then the installed data
    // directory. A missing file leaves the set empty.
    void LoadKeywords(const std::string& fileName, int caseSensitive);
    // For a file named by the user: false when it cannot be read.
    bool LoadKeywordsFrom(const std::string& path, int caseSensitive);

    const KeywordSet& Keywords() const { return m_keywords; }
    const std::string& Result() const { return m_strResult; }
    // Moves the result out with the room reserved for it; the next Convert starts anew.
    std::string TakeResult() { return std::move(m_strResult); }

protected:
    // What the scanners build on. A scanner looks at the cursor, takes characters into the
    // current token and emits the token, decorated or bare.

    // Consumes the character at the cursor, never past the end, and returns its output.
    std::string_view EmitChar();
    // EmitChar for a character that it changes.
    std::string_view EmitChanged();

    // The part of text a converter reads: up to its first NUL, looked for only where the caller
    // has not scanned the text already.
    std::string_view ReadPart(std::string_view text) const { return m_bNulFree ? text : UpToNul(text); }
    // The driver every language runs around its NextToken.
    template <class Scanner>
    const std::string& Drive(std::string_view text, std::string_view (Scanner::*nextToken)());

    // Passes white space to the result and starts an empty token; false at the end of the input.
    bool BeginToken();
    // NUL at the end of the input: no character of the text is one.
    char Peek() const { return AtEnd() ? '\0' : *m_pCursor; }
    char PeekNext() const { return m_pEnd - m_pCursor > 1 ? m_pCursor[1] : '\0'; }
    bool AtEnd() const { return m_pCursor == m_pEnd; }

    void Take();
    // Stops at the end of the input, whatever pred says.
    template <class Pred> void TakeWhile(Pred pred);
    // TakeWhile for the characters that kinds has join a run: one look at a table a character.
    void TakeRun(const RunKinds& kinds);
    // TakeWhile(c != a && c != b), a block of characters at a time where they need no rendering:
    // for the long bodies of comments and literals.
    void TakeUntil(char a, char b);
    // The rest of a word, a name or a number's digits and letters: word characters.
    void TakeWordChars() { m_pCursor = SkipWordChars(m_pCursor, m_pEnd); }
    // For characters that are all their own output form, such as those of words and numbers.
    template <class Pred> void TakePlainWhile(Pred pred);
    // Integer part, fraction and exponent of a number; the suffix is the language's.
    void TakeNumberBody();

    // A decorated token: the opening goes before its first character is taken, the closing after
    // the last.
    void OpenDecorated(DecorationSet::Slot slot);
    std::string_view CloseDecorated(DecorationSet::Slot slot);
    std::string_view EmitBare() const { return Token(); }
    // The token taken is a word, never empty: emitted decorated when it is a keyword.
    std::string_view EmitWord();
    std::string_view EmitWordIgnoringCase();
    // A run of characters that start no token of the language. The stoppers must hold every
    // first character, other than a letter, a digit or white space, on which the language's
    // NextToken dispatches, or a run swallows the start of a token.
    std::string_view EmitRun(const RunKinds& stoppers);
    // The opening character at the cursor and the rest of its line, decorated as a comment; the
    // line break is left to the next token.
    std::string_view LineComment();

    // The C++ and IDL scanner.
    std::string_view NextCStyleToken();

    // Takes the mode and the tab size for the conversion that starts: EmitChar's forms.
    void ReadSettings();

    const char* m_pCursor = nullptr;
    const char* m_pEnd = nullptr; // of the text being converted

private:
    // The token classes of NextCStyleToken.
    std::string_view CNumber();
    std::string_view CLiteral(char quote, DecorationSet::Slot slot);
    std::string_view CDirective();
    std::string_view CSlash();

    // The characters of the token so far, as they stand in the input.
    std::string_view Token() const { return {m_pTokenStart, m_pCursor}; }
    const std::string& Finish();
    // Each keyword also sits in its KeywordSlot, so most words are found to be no keyword by an
    // empty slot, and most keywords by one comparison; only a slot that several keywords share
    // sends the lookup to the set.
    void IndexKeywords();
    size_t SlotOf(char first, char second, char last, size_t length) const
    {
        return KeywordSlot(first, second, last, length, m_nSlotMultiplier);
    }
    size_t SlotOf(std::string_view word) const
    {
        return SlotOf(word.front(), word[word.size() > 1], word.back(), word.size());
    }
    // Emits the word taken, decorated when key is a keyword. The bytes of key may be read up to
    // readable.
    std::string_view EmitIfKeyword(std::string_view key, const char* readable);
    // Input characters whose output form is the character itself are not copied one by one:
    // [m_pPlain, m_pCursor) has been taken but not yet written. Whatever else is written to the
    // result is written after WritePlain(m_pCursor), which writes those characters first.
    void WritePlain(const char* end);
    // Take for a character that EmitChar changes.
    void TakeChanged();
    // The first character from p on that is a or b or one that EmitChar changes; the end when
    // there is none.
    const char* NextStop(const char* p, char a, char b) const;
    // m_strResult is kept longer than what has been written to it, m_pOut being the next byte
    // to write, so that appending is a copy; Finish cuts it to size.
    void Append(std::string_view text);
    // Append for text that may be read up to readable: a short text is copied kShortCopy bytes
    // at once, which the compiler makes one move instead of a call.
    void AppendFrom(std::string_view text, const char* readable);
    static constexpr size_t kShortCopy = 32;
    // AppendFrom for the forms and decorations of m_strForms.
    void AppendPadded(std::string_view text) { AppendFrom(text, text.data() + text.size() + kShortCopy); }
    void MakeRoom(size_t length);
    // Hands the sink what has been written but the white space at its end, which stays: it
    // goes only when more than white space follows it.
    void HandOver();

    // While ConvertTo runs: the sink and the room the result has between hand-overs.
    COutputSink* m_pSink = nullptr;
    size_t m_nPieceSize = 0;
    // What ConvertBetween writes before the result, which Finish leaves as it is.
    std::string_view m_before;
    // While ConvertBetween or ConvertTo runs: the text is known to end before any NUL.
    bool m_bNulFree = false;
    // Whether the output so far is all line breaks, which are trimmed.
    bool m_bLeading = true;
    // The white space kept at the start of the result since the last hand-over.
    size_t m_nKept = 0;

    std::string m_strResult;
    KeywordSet m_keywords;
    int* m_pPreformatted;
    DecorationSet* m_pDecorations;

    // The keyword of each slot that one keyword of at most kPaddedKeyword bytes has, padded
    // with zeros, and its length; a slot that more keywords, or a longer one, have is shared.
    static constexpr size_t kPaddedKeyword = 16;
    std::array<std::array<char, kPaddedKeyword>, kKeywordSlotCount> m_keywordSlots{};
    std::array<unsigned char, kKeywordSlotCount> m_keywordLengths{};
    uint32_t m_nSlotMultiplier = 1;
    std::bitset<kKeywordSlotCount> m_usedKeywordSlots;
    std::bitset<kKeywordSlotCount> m_sharedKeywordSlots;
    const char* m_pBegin = nullptr; // of the text being converted
    const char* m_pTokenStart = nullptr;
    const char* m_pPlain = nullptr;
    char* m_pOut = nullptr;
    char* m_pOutEnd = nullptr;
    // ChangedChars for the mode of this conversion, and the forms EmitChar gives them.
    uint64_t m_nChangedChars = 0;
    std::array<std::string_view, 64> m_changedForms{};
    std::string m_strLowered;
    // The forms of m_changedForms and the decorations of this conversion, each followed by
    // kShortCopy bytes.
    std::string m_strForms;
    std::array<std::string_view, DecorationSet::kSlotCount> m_decorations{};
    char m_chPlain = 0;
    // The space when EmitChar changes it, a tab (which it always changes) when not.
    char m_chChangedSpace = '\t';
};

// =================================================================================================
// The hot path: run for every character of every text, inlined into each scanner. A change here
// shows in bench/run.
// =================================================================================================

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

inline std::string_view CConverter::EmitChar()
{
    assert(!AtEnd());
    if (IsPlain(*m_pCursor, m_nChangedChars))
    {
        m_chPlain = *m_pCursor++;
        return {&m_chPlain, 1};
    }
    return EmitChanged();
}

inline std::string_view CConverter::EmitChanged()
{
    const auto c = static_cast<unsigned char>(*m_pCursor++);
    // A line break takes the other of CR and LF after it: CR LF and LF CR are one line break,
    // LF LF and CR CR are two, so that the blank lines of LF-only text stay.
    if ((c == '\n' || c == '\r') && Peek() == static_cast<char>(c ^ ('\n' ^ '\r')))
        ++m_pCursor;
    return m_changedForms[c];
}

inline void CConverter::Append(std::string_view text)
{
    // An empty view may have no data at all, which memcpy must not be given.
    if (text.empty())
        return;
    if (static_cast<size_t>(m_pOutEnd - m_pOut) < text.size())
        MakeRoom(text.size());
    std::memcpy(m_pOut, text.data(), text.size());
    m_pOut += text.size();
}

inline void CConverter::AppendFrom(std::string_view text, const char* readable)
{
    if (text.size() <= kShortCopy && static_cast<size_t>(readable - text.data()) >= kShortCopy &&
        static_cast<size_t>(m_pOutEnd - m_pOut) >= kShortCopy)
    {
        std::memcpy(m_pOut, text.data(), kShortCopy);
        m_pOut += text.size();
    }
    else
        Append(text);
}

inline void CConverter::WritePlain(const char* end)
{
    if (end == m_pPlain)
        return;
    AppendFrom({m_pPlain, end}, m_pEnd);
    m_pPlain = end;
}


inline void CConverter::Take()
{
    assert(!AtEnd());
    if (IsPlain(*m_pCursor, m_nChangedChars))
        ++m_pCursor;
    else
        TakeChanged();
}

// Inlined into each caller, so that pred is too: the scanners spend their time in this loop.
template <class Pred> [[gnu::always_inline]] inline void CConverter::TakeWhile(Pred pred)
{
    const char* cursor = m_pCursor;
    while (cursor != m_pEnd && pred(*cursor))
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

[[gnu::always_inline]] inline void CConverter::TakeRun(const RunKinds& kinds)
{
    const char* cursor = m_pCursor;
    while (cursor != m_pEnd)
    {
        const RunKind kind = kinds[static_cast<unsigned char>(*cursor)];
        if (kind == kPlainInRun)
        {
            ++cursor;
            continue;
        }
        if (kind == kEndsRun)
            break;
        m_pCursor = cursor;
        TakeChanged();
        cursor = m_pCursor;
    }
    m_pCursor = cursor;
}

// The characters are neither written nor rendered here: they wait in the input to be written as
// they stand, which is right only for characters that EmitChar returns unchanged.
template <class Pred> [[gnu::always_inline]] inline void CConverter::TakePlainWhile(Pred pred)
{
    const char* cursor = m_pCursor;
    while (cursor != m_pEnd && pred(*cursor))
    {
        assert(IsPlain(*cursor, m_nChangedChars));
        ++cursor;
    }
    m_pCursor = cursor;
}

inline std::string_view CConverter::EmitWord()
{
    const std::string_view word = Token();
    assert(!word.empty());
    return m_usedKeywordSlots[SlotOf(word)] ? EmitIfKeyword(word, m_pEnd) : word;
}

inline bool CConverter::BeginToken()
{
    TakeWhile(IsSpace);
    m_pTokenStart = m_pCursor;
    return !AtEnd();
}

template <class Scanner>
const std::string& CConverter::Drive(std::string_view text, std::string_view (Scanner::*nextToken)())
{
    text = ReadPart(text);
    // Most texts come out at less than twice their size: reallocating as the result grows
    // would copy it again and again.
    m_strResult.clear();
    ReserveBuffer(m_strResult, m_pSink ? m_nPieceSize : m_before.size() + 2 * text.size());
    m_pOut = m_pOutEnd = m_strResult.data();
    Append(m_before);
    m_bLeading = true;
    m_nKept = 0;
    m_pBegin = m_pCursor = m_pTokenStart = text.data();
    m_pEnd = text.data() + text.size();
    m_pPlain = text.data();
    ReadSettings();
    Scanner& scanner = static_cast<Scanner&>(*this);
    while (!(scanner.*nextToken)().empty())
    {
    }
    return Finish();
}
