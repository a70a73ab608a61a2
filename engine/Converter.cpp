#include "Converter.h"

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

const std::string& CConverter::Finish()
{
    const size_t first = m_strResult.find_first_not_of("\r\n");
    m_strResult.erase(0, first == std::string::npos ? m_strResult.size() : first);
    const size_t last = m_strResult.find_last_not_of(" \t\n\v\f\r");
    m_strResult.resize(last == std::string::npos ? 0 : last + 1);
    return m_strResult;
}

bool CConverter::BeginToken()
{
    while (IsSpace(*m_pCursor))
        m_strResult.append(EmitChar());
    m_strToken.clear();
    return !AtEnd();
}

void CConverter::TakeRestOfLine()
{
    TakeWhile([](char c) { return c != '\r' && c != '\n' && c != '\0'; });
}

void CConverter::TakeNumberBody()
{
    TakeWhile(IsNumberChar);
    if (Peek() == '.')
    {
        Take();
        TakeWhile(IsDigit);
    }
    if (Peek() == 'e' || Peek() == 'E')
    {
        Take();
        if (Peek() == '+' || Peek() == '-')
            Take();
        TakeWhile(IsDigit);
    }
}

const std::string& CConverter::EmitDecorated(DecorationSet::Slot slot)
{
    m_strResult.append(m_pDecorations->Before(slot));
    m_strResult.append(m_strToken);
    m_strResult.append(m_pDecorations->After(slot));
    return m_strToken;
}

const std::string& CConverter::EmitBare()
{
    m_strResult.append(m_strToken);
    return m_strToken;
}

const std::string& CConverter::EmitWord()
{
    return m_keywords.contains(std::string_view(m_strToken)) ? EmitDecorated(DecorationSet::Keyword)
                                                              : EmitBare();
}

const std::string& CConverter::EmitWordIgnoringCase()
{
    m_strLowered = m_strToken;
    for (char& c : m_strLowered)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + ('a' - 'A'));
    return m_keywords.contains(std::string_view(m_strLowered))
               ? EmitDecorated(DecorationSet::Keyword)
               : EmitBare();
}

const std::string& CConverter::EmitRun(std::string_view stoppers)
{
    Take();
    TakeWhile([stoppers](char c) {
        return c != '\0' && !IsLetter(c) && !IsDigit(c) && !IsSpace(c) && !IsOneOf(c, stoppers);
    });
    return EmitBare();
}
