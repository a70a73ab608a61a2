#pragma once

// Scans that look at sixteen bytes at a time where the machine can, so that the end of a run is
// found without a branch on every byte.

#include "engine/CharClasses.h"

#include <cstddef>
#include <string>
#include <string_view>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

// The first byte from p on that is no word character (IsWordChar), or end.
inline const char* SkipWordChars(const char* p, const char* end)
{
#ifdef __SSE2__
    const auto within = [](__m128i block, char low, char high) {
        // Bytes from 0x80 on are negative here: none is within.
        return _mm_and_si128(_mm_cmpgt_epi8(block, _mm_set1_epi8(static_cast<char>(low - 1))),
                             _mm_cmplt_epi8(block, _mm_set1_epi8(static_cast<char>(high + 1))));
    };
    for (; end - p >= 16; p += 16)
    {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i letter = within(_mm_or_si128(block, _mm_set1_epi8(0x20)), 'a', 'z');
        const __m128i word = _mm_or_si128(_mm_or_si128(letter, within(block, '0', '9')),
                                          _mm_cmpeq_epi8(block, _mm_set1_epi8('_')));
        if (const unsigned others = ~static_cast<unsigned>(_mm_movemask_epi8(word)) & 0xFFFF)
            return p + __builtin_ctz(others);
    }
#endif
    while (p != end && IsWordChar(*p))
        ++p;
    return p;
}

// Whether the length bytes at p are those of padded, a block of 16 bytes that holds zeros after
// its first length ones. Reads 16 bytes at p: a compare of words without a call or a loop.
inline bool EqualsPadded(const char* p, size_t length, const char* padded)
{
#ifdef __SSE2__
    // From offset 16 - length: length bytes of ones, then zeros.
    static constexpr char kMasks[32] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    const __m128i mask = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kMasks + 16 - length));
    const __m128i bytes = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), mask);
    const __m128i wanted = _mm_loadu_si128(reinterpret_cast<const __m128i*>(padded));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wanted)) == 0xFFFF;
#else
    return std::string_view(p, length) == std::string_view(padded, length) &&
           std::string_view(padded + length, 16 - length).find_first_not_of('\0') == std::string_view::npos;
#endif
}

// A text looked at once: its part up to the first NUL (all of it when it holds none) and the
// tabs in that part, so that the conversion step needs no other pass to find either.
struct ScannedText
{
    // Scans whole, in one pass that looks at sixteen bytes at a time. Implicit: any text may go
    // where a scanned one is asked for.
    ScannedText(std::string_view whole) { Extend(whole); }
    ScannedText(const std::string& whole) : ScannedText(std::string_view(whole)) {}
    ScannedText() = default;
    // Scans on to the end of whole, which begins with the bytes scanned so far (moved, maybe):
    // a text read in pieces is scanned while each piece is still in the cache.
    void Extend(std::string_view whole);

    std::string_view text; // up to the first NUL
    size_t nTabs = 0;
    bool bCutAtNul = false;
};

inline void ScannedText::Extend(std::string_view whole)
{
    if (bCutAtNul)
    {
        text = whole.substr(0, text.size());
        return;
    }
    const char* p = whole.data() + text.size();
    const char* const end = whole.data() + whole.size();
#ifdef __SSE2__
    // Each byte of counts counts up to 255 blocks; then the sixteen are summed.
    const auto sum = [](__m128i counts) {
        const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
        return static_cast<size_t>(_mm_cvtsi128_si32(sums)) +
               static_cast<size_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums)));
    };
    bool nulAhead = false;
    while (!nulAhead && end - p >= 16)
    {
        __m128i counts = _mm_setzero_si128();
        for (int blocks = 0; blocks < 255 && end - p >= 16; ++blocks, p += 16)
        {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            nulAhead = _mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_setzero_si128())) != 0;
            if (nulAhead)
                break;
            counts = _mm_sub_epi8(counts, _mm_cmpeq_epi8(block, _mm_set1_epi8('\t')));
        }
        nTabs += sum(counts);
    }
#endif
    for (; p != end && *p; ++p)
        nTabs += *p == '\t';
    text = whole.substr(0, static_cast<size_t>(p - whole.data()));
    bCutAtNul = p != end;
}
