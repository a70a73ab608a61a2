/*
 * Advises the kernel on the memory behind large buffers. Growing a buffer reserves first, then
 * advises on its whole capacity; releasing takes a range already read. Both round inwards to
 * 4096-byte pages, so bytes outside the range are unaffected.
 */
#include "engine/Buffer.h"

#include <sys/mman.h>

#include <cstdint>

void AdviseHugePages(char* data, size_t size)
{
#ifdef MADV_HUGEPAGE
    constexpr size_t kLarge = 4 << 20;
    constexpr uintptr_t kPage = 4096;
    if (size >= kLarge)
    {
        const auto start = reinterpret_cast<uintptr_t>(data);
        const uintptr_t first = (start + kPage - 1) & ~(kPage - 1);
        const uintptr_t end = (start + size) & ~(kPage - 1);
        // Only a hint: without huge pages the buffer works the same.
        madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
    }
#endif
}

void ReserveBuffer(std::string& buffer, size_t size)
{
    if (size <= buffer.capacity())
        return;
    buffer.reserve(size);
    AdviseHugePages(buffer.data(), buffer.capacity());
}

void ResizeBuffer(std::string& buffer, size_t size)
{
    // Reserving first puts the advice ahead of resize, whose zero fill writes to the new pages.
    ReserveBuffer(buffer, size);
    buffer.resize(size);
}

void ReleasePages(const char* begin, const char* end)
{
    constexpr uintptr_t kPage = 4096;
    // Addresses 5000 to 8000 give first 8192 and last 4096: no whole page, and last - first would
    // wrap.
    const uintptr_t first = (reinterpret_cast<uintptr_t>(begin) + kPage - 1) & ~(kPage - 1);
    const uintptr_t last = reinterpret_cast<uintptr_t>(end) & ~(kPage - 1);
    // Only a hint as well: pages kept cost memory, nothing else.
    if (first < last)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
}
