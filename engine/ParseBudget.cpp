#include "engine/ParseBudget.h"

#include <tree_sitter/api.h>

#include <malloc.h>
#include <time.h>

#include <cassert>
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

void CountBlock(void* block, int sign)
{
    if (block && t_pBudget)
        t_pBudget->Count(sign * static_cast<int64_t>(malloc_usable_size(block)));
}

// As the runtime's own allocator, a failed allocation ends the process; the budget stops a
// parse long before the system runs out.
void* Checked(void* block, size_t size)
{
    if (!block && size != 0)
    {
        std::fprintf(stderr, "tree-sitter failed to allocate %zu bytes\n", size);
        std::abort();
    }
    CountBlock(block, 1);
    return block;
}

void* CountedMalloc(size_t size)
{
    return Checked(std::malloc(size), size);
}

void* CountedCalloc(size_t count, size_t size)
{
    return Checked(std::calloc(count, size), count * size);
}

void* CountedRealloc(void* block, size_t size)
{
    CountBlock(block, -1);
    return Checked(std::realloc(block, size), size);
}

void CountedFree(void* block)
{
    CountBlock(block, -1);
    std::free(block);
}
} // namespace

CParseBudget::CParseBudget(size_t nTextLength)
    : CParseBudget(kTimeFloor + kTimePerKiB * static_cast<int64_t>(nTextLength / 1024),
                   kMemoryFloor + kMemoryPerByte * nTextLength)
{
}

CParseBudget::CParseBudget(std::chrono::nanoseconds time, size_t nMemory)
    : m_deadline(ThreadTime() + time), m_nMemoryCap(static_cast<int64_t>(nMemory))
{
    assert(!t_pBudget);
    t_pBudget = this;
}

CParseBudget::~CParseBudget()
{
    t_pBudget = nullptr;
}

bool CParseBudget::Exceeded()
{
    m_bExceeded = m_bExceeded || m_nHeld > m_nMemoryCap || ThreadTime() > m_deadline;
    return m_bExceeded;
}

void CParseBudget::InstallCountingAllocator()
{
    static std::once_flag once;
    std::call_once(once, [] { ts_set_allocator(CountedMalloc, CountedCalloc, CountedRealloc, CountedFree); });
}
