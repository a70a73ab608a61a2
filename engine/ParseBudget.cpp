/*
 * Bounds what a conversion spends in tree-sitter. The allocator functions put each block's size
 * before it and report every change to the budget living on the calling thread, found through
 * t_pBudget. The budget gathers these in steps into a sum shared by the conversion's threads, and
 * Exceeded() holds that sum and the processor time against their limits.
 */
#include "engine/ParseBudget.h"

#include <tree_sitter/api.h>

#include <time.h>

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace
{
thread_local CParseBudget* t_pBudget = nullptr;

std::chrono::nanoseconds ThreadTime()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

void Count(int64_t nBytes)
{
    if (t_pBudget)
        t_pBudget->Count(nBytes);
}

// Each block begins with its size, so that freeing it counts without asking the allocator.
struct alignas(std::max_align_t) Header
{
    // The size asked for, without the header. The struct's alignment keeps the block after it
    // aligned for any type.
    size_t size;
};

// As the runtime's own allocator, a failed allocation ends the process; the budget stops a
// parse long before the system runs out.
[[noreturn]] void Fail(size_t size)
{
    std::fprintf(stderr, "tree-sitter failed to allocate %zu bytes\n", size);
    std::abort();
}

void* Counted(Header* header, size_t size)
{
    if (!header)
        Fail(size);
    header->size = size;
    Count(static_cast<int64_t>(size));
    return header + 1;
}

Header* HeaderOf(void* block)
{
    return static_cast<Header*>(block) - 1;
}

void* CountedMalloc(size_t size)
{
    if (size > SIZE_MAX - sizeof(Header))
        Fail(size);
    return Counted(static_cast<Header*>(std::malloc(sizeof(Header) + size)), size);
}

void* CountedCalloc(size_t count, size_t size)
{
    // Dividing tests for overflow without multiplying; a zero size is let through first, as it
    // cannot divide.
    if (size != 0 && count > (SIZE_MAX - sizeof(Header)) / size)
        Fail(SIZE_MAX);
    return Counted(static_cast<Header*>(std::calloc(1, sizeof(Header) + count * size)), count * size);
}

void* CountedRealloc(void* block, size_t size)
{
    if (!block)
        return CountedMalloc(size);
    if (size > SIZE_MAX - sizeof(Header))
        Fail(size);
    // The old size is taken off first, while its header is still valid. Growing 100 bytes to 250
    // counts -100, then +250.
    Count(-static_cast<int64_t>(HeaderOf(block)->size));
    return Counted(static_cast<Header*>(std::realloc(HeaderOf(block), sizeof(Header) + size)), size);
}

void CountedFree(void* block)
{
    if (!block)
        return;
    Count(-static_cast<int64_t>(HeaderOf(block)->size));
    std::free(HeaderOf(block));
}
} // namespace

// A text of 1 MiB gets 300 ms + 1024 * 250 us = 556 ms, and 64 MiB + 2 MiB = 66 MiB.
CParseBudget::CParseBudget(size_t nTextLength)
    : CParseBudget(kTimeFloor + kTimePerKiB * static_cast<int64_t>(nTextLength / 1024),
                   kMemoryFloor + kMemoryPerByte * nTextLength)
{
}

// Must run on the thread it is to measure, as the deadline is set on that thread's own clock.
CParseBudget::CParseBudget(std::chrono::nanoseconds time, size_t nMemory)
    : m_time(time), m_deadline(ThreadTime() + time), m_counted(ThreadTime()),
      m_nMemoryCap(static_cast<int64_t>(nMemory))
{
    assert(!t_pBudget);
    t_pBudget = this;
}

CParseBudget::CParseBudget(CParseBudget* pWhole)
    : CParseBudget(pWhole->m_time, static_cast<size_t>(pWhole->m_nMemoryCap))
{
    // Taking whole's pointers, not its members' addresses, leads a part of a part to the same
    // sums.
    m_pHeld = pWhole->m_pHeld;
    m_pSpentNs = pWhole->m_pSpentNs;
}

CParseBudget::~CParseBudget()
{
    Share();
    t_pBudget = nullptr;
}

void CParseBudget::Share()
{
    // Relaxed order is enough: only the total matters, and no other data is published through it.
    m_pHeld->fetch_add(m_nUnshared, std::memory_order_relaxed);
    m_nUnshared = 0;
}

bool CParseBudget::Exceeded()
{
    if (m_bExceeded || m_pHeld->load(std::memory_order_relaxed) + m_nUnshared > m_nMemoryCap)
        return m_bExceeded = true;
    // Starting from 0, the clock is read on calls 1, 65, 129 and so on.
    if (m_nCallsToClockRead-- != 0)
        return false;
    m_nCallsToClockRead = kCallsPerClockRead - 1;
    const std::chrono::nanoseconds now = ThreadTime();
    const int64_t spent = (now - m_counted).count();
    m_counted = now;
    // fetch_add() returns the sum before the addition, so this thread's share is added again.
    const int64_t allSpent = m_pSpentNs->fetch_add(spent, std::memory_order_relaxed) + spent;
    return m_bExceeded = now > m_deadline || allSpent > kSharedTimes * m_time.count();
}

void CParseBudget::InstallCountingAllocator()
{
    static std::once_flag once;
    std::call_once(once, [] { ts_set_allocator(CountedMalloc, CountedCalloc, CountedRealloc, CountedFree); });
}
