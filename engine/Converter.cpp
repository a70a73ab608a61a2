#include "engine/Converter.h"

#include <algorithm>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

CConverter::CConverter(int* pPreformatted, DecorationSet* pDecorations)
    : m_pPreformatted(pPreformatted), m_pDecorations(pDecorations)
{
}

void CConverter::ReadSettings()
{
    const bool preformatted = *m_pPreformatted != 0;
    m_nChangedChars = ChangedChars(preformatted);
    m_chChangedSpace = preformatted ? '\t' : ' ';
    const std::string_view space = preformatted ? " " : "&nbsp;";
    std::string tab;
    for (int i = 0; i < m_pDecorations->m_nTabSize; ++i)
        tab.append(space);
    const std::pair<char, std::string_view> forms[] = {
        {'\t', tab}, {'\n', preformatted ? "\r\n" : "<BR>\r\n"}, {' ', space},
        {'&', "&amp;"}, {'<', "&lt;"},  {'>', "&gt;"},
    };
    // Each form and decoration is followed by room for a short copy of kShortCopy bytes.
    m_strForms.clear();
    std::array<size_t, std::size(forms) + DecorationSet::kSlotCount> offsets{};
    const auto pad = [this, &offsets](size_t i, std::string_view text) {
        offsets[i] = m_strForms.size();
        m_strForms.append(text).append(kShortCopy, '\0');
    };
    for (size_t i = 0; i < std::size(forms); ++i)
        pad(i, forms[i].second);
    for (size_t i = 0; i < m_decorations.size(); ++i)
        pad(std::size(forms) + i, m_pDecorations->m_slots[i]);
    for (size_t i = 0; i < std::size(forms); ++i)
        m_changedForms[static_cast<unsigned char>(forms[i].first)] = {m_strForms.data() + offsets[i], forms[i].second.size()};
    for (size_t i = 0; i < m_decorations.size(); ++i)
        m_decorations[i] = {m_strForms.data() + offsets[std::size(forms) + i], m_pDecorations->m_slots[i].size()};
    m_changedForms['\r'] = m_changedForms['\n'];
}

// The result grows in steps through the room reserved for it, so that only what is written is
// touched, and a step is still in the cache when it is written. While a sink takes the output,
// the room is handed over and used again; it grows only for white space that has to wait.
void CConverter::MakeRoom(size_t length)
{
    constexpr size_t kStep = 256 * 1024;
    if (m_pSink)
        HandOver();
    const auto used = static_cast<size_t>(m_pOut - m_strResult.data());
    const size_t capacity = m_strResult.capacity();
    const size_t room = m_pSink ? std::max(capacity, 2 * used) - used : std::min(kStep, capacity - used);
    ResizeBuffer(m_strResult, used + std::max(length, room));
    m_pOut = m_strResult.data() + used;
    m_pOutEnd = m_strResult.data() + m_strResult.size();
}

namespace
{
// What Finish trims from the end of a result.
bool IsTrailingSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}
} // namespace

// The same trimming as Finish's, in pieces: the line breaks at the start are dropped, and the
// white space at the end of what has been written waits for what follows it.
void CConverter::HandOver()
{
    char* const data = m_strResult.data();
    const char* start = data;
    if (m_bLeading)
    {
        while (start != m_pOut && (*start == '\r' || *start == '\n'))
            ++start;
        m_bLeading = start == m_pOut;
    }
    // Before m_nKept all is white space: the search for the end of what can go stops there.
    const char* const searched = std::max(start, static_cast<const char*>(data) + m_nKept);
    const char* end = m_pOut;
    while (end != searched && IsTrailingSpace(end[-1]))
        --end;
    const char* const handed = end == searched ? start : end;
    if (handed != start)
        m_pSink->Write({start, handed});
    // What is still to be written, the token begun, and the byte before the cursor, which a
    // scanner may look back at.
    const char* const kept = std::min({m_pPlain, m_pTokenStart, m_pCursor});
    m_pSink->Passed(kept == m_pBegin ? kept : kept - 1);
    m_nKept = static_cast<size_t>(m_pOut - handed);
    if (handed != data)
        std::memmove(data, handed, m_nKept);
    m_pOut = data + m_nKept;
}

void CConverter::ConvertTo(const ScannedText& text, COutputSink& sink, size_t nPieceSize)
{
    struct SinkScope
    {
        CConverter& converter;
        ~SinkScope()
        {
            converter.m_pSink = nullptr;
            converter.m_bNulFree = false;
        }
    } scope{*this};
    m_pSink = &sink;
    m_nPieceSize = nPieceSize;
    m_bNulFree = true;
    Convert(text.text);
}

const std::string& CConverter::Finish()
{
    WritePlain(m_pCursor);
    if (m_pSink)
    {
        // What is kept after the last hand-over is white space at the end: trimmed.
        HandOver();
        m_strResult.clear();
        return m_strResult;
    }
    m_strResult.resize(static_cast<size_t>(m_pOut - m_strResult.data()));
    const size_t start = m_before.size();
    const size_t first = std::min(m_strResult.find_first_not_of("\r\n", start), m_strResult.size());
    m_strResult.erase(start, first - start);
    const size_t last = m_strResult.find_last_not_of(" \t\n\v\f\r");
    m_strResult.resize(last == std::string::npos || last < start ? start : last + 1);
    return m_strResult;
}

const std::string& CConverter::ConvertBetween(const ScannedText& text, std::string_view before,
                                              std::string_view after)
{
    struct BeforeScope
    {
        CConverter& converter;
        ~BeforeScope()
        {
            converter.m_before = {};
            converter.m_bNulFree = false;
        }
    } scope{*this};
    m_before = before;
    m_bNulFree = true;
    Convert(text.text);
    return m_strResult.append(after);
}

void CConverter::TakeChanged()
{
    WritePlain(m_pCursor);
    AppendPadded(EmitChanged());
    m_pPlain = m_pCursor;
}

const char* CConverter::NextStop(const char* p, char a, char b) const
{
#ifdef __SSE2__
    const auto has = [](__m128i block, char c) { return _mm_cmpeq_epi8(block, _mm_set1_epi8(c)); };
    for (; m_pEnd - p >= 16; p += 16)
    {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i stops = _mm_or_si128(
            _mm_or_si128(_mm_or_si128(has(block, a), has(block, b)),
                         _mm_or_si128(has(block, '\t'), has(block, m_chChangedSpace))),
            _mm_or_si128(_mm_or_si128(has(block, '\n'), has(block, '\r')),
                         _mm_or_si128(_mm_or_si128(has(block, '&'), has(block, '<')), has(block, '>'))));
        if (const int mask = _mm_movemask_epi8(stops))
            return p + __builtin_ctz(static_cast<unsigned>(mask));
    }
#endif
    while (p != m_pEnd && *p != a && *p != b && IsPlain(*p, m_nChangedChars))
        ++p;
    return p;
}

void CConverter::TakeUntil(char a, char b)
{
    for (;;)
    {
        m_pCursor = NextStop(m_pCursor, a, b);
        if (AtEnd() || *m_pCursor == a || *m_pCursor == b)
            return;
        TakeChanged();
    }
}

std::string_view CConverter::LineComment()
{
    OpenDecorated(DecorationSet::Comment);
    Take();
    TakeUntil('\r', '\n');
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
    WritePlain(m_pCursor);
    AppendPadded(m_decorations[slot]);
}

std::string_view CConverter::CloseDecorated(DecorationSet::Slot slot)
{
    WritePlain(m_pCursor);
    AppendPadded(m_decorations[slot + DecorationSet::kAfter]);
    return Token();
}

// A word is all plain characters, still waiting to be written: the opening can go before it.
std::string_view CConverter::EmitIfKeyword(std::string_view key, const char* readable)
{
    const size_t slot = SlotOf(key);
    const bool padded = !m_sharedKeywordSlots[slot] && static_cast<size_t>(readable - key.data()) >= kPaddedKeyword;
    if (padded ? key.size() != m_keywordLengths[slot] || !EqualsPadded(key.data(), key.size(), m_keywordSlots[slot].data())
               : !m_keywords.contains(key))
        return Token();
    WritePlain(m_pTokenStart);
    AppendPadded(m_decorations[DecorationSet::Keyword]);
    return CloseDecorated(DecorationSet::Keyword);
}

std::string_view CConverter::EmitWordIgnoringCase()
{
    const std::string_view word = Token();
    assert(!word.empty());
    if (!m_usedKeywordSlots[SlotOf(ToLower(word.front()), ToLower(word[word.size() > 1]), ToLower(word.back()),
                                   word.size())])
        return word;
    m_strLowered = word;
    for (char& c : m_strLowered)
        c = ToLower(c);
    // A string's room ends with its terminating NUL.
    return EmitIfKeyword(m_strLowered, m_strLowered.data() + m_strLowered.capacity() + 1);
}

std::string_view CConverter::EmitRun(const RunKinds& stoppers)
{
    Take();
    TakeRun(stoppers);
    return EmitBare();
}
