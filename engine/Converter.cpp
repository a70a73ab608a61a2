#include "engine/Converter.h"

#include <algorithm>

CConverter::CConverter(int* pPreformatted, DecorationSet* pDecorations)
    : m_pPreformatted(pPreformatted), m_pDecorations(pDecorations)
{
}

std::string_view CConverter::TabForm()
{
    const int size = m_pDecorations->m_nTabSize;
    const bool preformatted = *m_pPreformatted != 0;
    if (size != m_nTabFormSize || preformatted != m_bTabFormPreformatted)
    {
        const std::string_view one = preformatted ? " " : "&nbsp;";
        m_strTab.clear();
        for (int i = 0; i < size; ++i)
            m_strTab.append(one);
        m_nTabFormSize = size;
        m_bTabFormPreformatted = preformatted;
    }
    return m_strTab;
}

// The result grows in steps through the room reserved for it, so that only what is written is
// touched, and a step is still in the cache when it is written.
void CConverter::MakeRoom(size_t length)
{
    constexpr size_t kStep = 256 * 1024;
    const auto used = static_cast<size_t>(m_pOut - m_strResult.data());
    const size_t step = std::min(kStep, m_strResult.capacity() - used);
    ResizeBuffer(m_strResult, used + std::max(length, step));
    m_pOut = m_strResult.data() + used;
    m_pOutEnd = m_strResult.data() + m_strResult.size();
}

const std::string& CConverter::Finish()
{
    WritePlain(m_pCursor);
    m_strResult.resize(static_cast<size_t>(m_pOut - m_strResult.data()));
    const size_t first = m_strResult.find_first_not_of("\r\n");
    m_strResult.erase(0, first == std::string::npos ? m_strResult.size() : first);
    const size_t last = m_strResult.find_last_not_of(" \t\n\v\f\r");
    m_strResult.resize(last == std::string::npos ? 0 : last + 1);
    return m_strResult;
}

void CConverter::TakeChanged()
{
    WritePlain(m_pCursor);
    Append(EmitChar());
    m_pPlain = m_pCursor;
}

std::string_view CConverter::LineComment()
{
    OpenDecorated(DecorationSet::Comment);
    Take();
    TakeWhile([](char c) { return c != '\r' && c != '\n'; });
    return CloseDecorated(DecorationSet::Comment);
}

// As a pattern:  [0-9a-fA-FxX]*  ( "." [0-9]* )?  ( [eE] [+-]? [0-9]* )?
// The tricky part: "e" and "E" are hexadecimal letters, so the first part swallows them, and an
// exponent with a sign is reached only after a fraction. "1e+5" is the number "1e" (the first
// part alone), then "+", then the number "5"; "1.5e+3" is one number. A number that starts with
// "." takes nothing in the first part.
void CConverter::TakeNumberBody()
{
    TakePlainWhile(IsNumberChar);
    if (Peek() == '.')
    {
        Take();
        TakePlainWhile(IsDigit);
    }
    if (Peek() == 'e' || Peek() == 'E')
    {
        Take();
        if (Peek() == '+' || Peek() == '-')
            Take();
        TakePlainWhile(IsDigit);
    }
}

void CConverter::OpenDecorated(DecorationSet::Slot slot)
{
    Write(m_pDecorations->Before(slot));
}

std::string_view CConverter::CloseDecorated(DecorationSet::Slot slot)
{
    Write(m_pDecorations->After(slot));
    return Token();
}

// A word is all plain characters, still waiting to be written: the opening can go before it.
std::string_view CConverter::EmitIfKeyword(std::string_view key)
{
    const size_t slot = KeywordSlot(key.front(), key.back(), key.size());
    if (m_sharedKeywordSlots[slot] ? !m_keywords.contains(key) : m_keywordSlots[slot] != key)
        return Token();
    WritePlain(m_pTokenStart);
    Append(m_pDecorations->Before(DecorationSet::Keyword));
    return CloseDecorated(DecorationSet::Keyword);
}

std::string_view CConverter::EmitWordIgnoringCase()
{
    const std::string_view word = Token();
    assert(!word.empty());
    if (IsSlotEmpty(ToLower(word.front()), ToLower(word.back()), word.size()))
        return word;
    m_strLowered = word;
    for (char& c : m_strLowered)
        c = ToLower(c);
    return EmitIfKeyword(m_strLowered);
}

std::string_view CConverter::EmitRun(const CharSet& stoppers)
{
    Take();
    TakeWhile([&stoppers](char c) {
        return !IsLetter(c) && !IsDigit(c) && !IsSpace(c) && !IsOneOf(c, stoppers);
    });
    return EmitBare();
}
