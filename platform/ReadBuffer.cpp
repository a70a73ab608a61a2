/*
 * Grows the string by hand when its spare capacity is too small, so that the outgrown buffer can
 * be emptied of its pages between the copy and the move that frees it.
 */
#include "platform/ReadBuffer.h"

#include <algorithm>
#include <cstdint>

#include <sys/mman.h>

namespace
{
// Gives the whole pages of the bytes back; they are freed next, never read again.
void ReleasePagesOf(const std::string& text)
{
    constexpr uintptr_t kPage = 4096;
    const auto begin = reinterpret_cast<uintptr_t>(text.data());
    // Rounds inward, so that neighbours sharing the outer pages keep their bytes: 0x1010 to 0x3020
    // gives 0x2000 to 0x3000.
    const uintptr_t first = (begin + kPage - 1) & ~(kPage - 1);
    const uintptr_t last = (begin + text.size()) & ~(kPage - 1);
    if (first < last)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
}
} // namespace

void AppendRead(std::string& text, std::string_view bytes)
{
    if (bytes.size() > text.capacity() - text.size())
    {
        std::string grown;
        grown.reserve(std::max(text.size() + bytes.size(), 2 * text.capacity()));
        grown.append(text);
        ReleasePagesOf(text);
        text = std::move(grown);
    }
    text.append(bytes);
}
