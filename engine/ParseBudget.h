#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

// What one conversion may spend in the tree-sitter runtime: time and memory in proportion to
// its text, each with a floor (bench/README.md has the figures). The time is the thread's
// processor time, so that a busy machine does not change the result. While a budget lives, what
// the runtime allocates on its thread counts against it; past either bound it is exceeded, the
// parse and the queries stop at their next check, and the text is converted without
// highlighting. One budget a thread at a time.
class CParseBudget
{
public:
    static constexpr std::chrono::milliseconds kTimeFloor{300};
    static constexpr std::chrono::microseconds kTimePerKiB{250};
    static constexpr size_t kMemoryFloor = 64 * 1024 * 1024;
    static constexpr size_t kMemoryPerByte = 2;

    // The budget of a conversion of a text this long.
    explicit CParseBudget(size_t nTextLength);
    CParseBudget(std::chrono::nanoseconds time, size_t nMemory);
    ~CParseBudget();
    CParseBudget(const CParseBudget&) = delete;
    CParseBudget& operator=(const CParseBudget&) = delete;

    // True once the time or the memory is spent; it stays so. The memory is looked at on every
    // call, the clock on every kCallsPerClockRead-th only (the first included), as the error
    // walks ask once a node and reading the thread's clock costs a system call's worth.
    bool Exceeded();
    static constexpr unsigned kCallsPerClockRead = 64;
    // Counts what the runtime holds, on every thread. Must run before the runtime's first
    // allocation, as every block it frees must carry the size this allocator puts before it;
    // later calls do nothing.
    static void InstallCountingAllocator();

    // Bytes the runtime took (plus) or gave back (minus) on this budget's thread.
    void Count(int64_t nBytes) { m_nHeld += nBytes; }

private:
    std::chrono::nanoseconds m_deadline; // of the thread's processor time
    int64_t m_nMemoryCap;
    int64_t m_nHeld = 0; // net, since the budget began: what was freed before may make it negative
    unsigned m_nCallsToClockRead = 0;
    bool m_bExceeded = false;
};
