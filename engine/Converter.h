#pragma once

#include "DecorationSet.h"

#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>

// Character classes of the C locale, on the byte's unsigned value: bytes 0x80 to 0xFF are none.
inline bool IsLetter(char c)
{
    const unsigned char lower = static_cast<unsigned char>(c) | 0x20;
    return lower >= 'a' && lower <= 'z';
}
inline bool IsDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }
inline bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
// Never true for the terminating NUL.
inline bool IsOneOf(char c, std::string_view set) { return set.find(c) != std::string_view::npos; }
inline bool IsWordChar(char c) { return IsLetter(c) || IsDigit(c) || c == '_'; }
inline bool IsNumberChar(char c) { return IsDigit(c) || IsOneOf(c, "xXaAbBcCdDeEfF"); }

struct KeywordHash
{
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using KeywordSet = std::unordered_set<std::string, KeywordHash, std::equal_to<>>;

// Reads a keyword file: one entry a line, ";" lines and empty lines skipped, entries lowercased
// unless case-sensitive. Returns false, leaving the set alone, when the file cannot be opened.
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
    // For a file named by the user: false when it cannot be opened.
    bool LoadKeywordsFrom(const std::string& path, int caseSensitive);

    const KeywordSet& Keywords() const { return m_keywords; }
    const std::string& Result() const { return m_strResult; }

protected:
    std::string_view EmitChar();

    // The driver every language runs around its NextToken.
    template <class Scanner>
    const std::string& Drive(const char* text, const std::string& (Scanner::*nextToken)());
    const std::string& Finish();

    // Passes white space to the result and starts an empty token; false at the end of the input.
    bool BeginToken();
    const std::string& Token() const { return m_strToken; }
    char Peek() const { return *m_pCursor; }
    char PeekNext() const { return m_pCursor[0] ? m_pCursor[1] : '\0'; }
    bool AtEnd() const { return *m_pCursor == '\0'; }

    void Take() { m_strToken.append(EmitChar()); }
    template <class Pred> void TakeWhile(Pred pred);
    void TakeRestOfLine();
    // Integer part, fraction and exponent of a number; the suffix is the language's.
    void TakeNumberBody();

    const std::string& EmitDecorated(DecorationSet::Slot slot);
    const std::string& EmitBare();
    const std::string& EmitWord();
    const std::string& EmitWordIgnoringCase();
    // A run of characters that start no token of the language.
    const std::string& EmitRun(std::string_view stoppers);

    // The token classes the C++ and IDL scanners share.
    const std::string& NextCStyleToken();
    const std::string& CNumber();
    const std::string& CLiteral(char quote, DecorationSet::Slot slot);
    const std::string& CDirective();
    const std::string& CSlash();

    std::string m_strResult;
    const char* m_pCursor = nullptr;
    KeywordSet m_keywords;
    int* m_pPreformatted;
    DecorationSet* m_pDecorations;

private:
    std::string_view TabForm();

    std::string m_strToken;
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

// Characters that EmitChar returns unchanged are copied in one piece.
inline bool IsPlain(char c)
{
    return c != '\t' && c != '\n' && c != '\r' && c != ' ' && c != '&' && c != '<' && c != '>';
}

template <class Pred> void CConverter::TakeWhile(Pred pred)
{
    while (pred(*m_pCursor))
    {
        const char* run = m_pCursor;
        while (IsPlain(*m_pCursor) && pred(*m_pCursor))
            ++m_pCursor;
        if (m_pCursor == run)
            Take();
        else
            m_strToken.append(run, m_pCursor);
    }
}

template <class Scanner>
const std::string& CConverter::Drive(const char* text, const std::string& (Scanner::*nextToken)())
{
    m_strResult.clear();
    m_pCursor = text;
    Scanner& scanner = static_cast<Scanner&>(*this);
    while (!(scanner.*nextToken)().empty())
    {
    }
    return Finish();
}
