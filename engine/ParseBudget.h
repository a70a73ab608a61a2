#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>

// What one conversion may spend in the tree-sitter runtime: time and memory in proportion to
// its text, each with a floor (bench/README.md has the figures). The time is the thread's
// processor time, so that a busy machine does not change the result. While a budget lives, what
// the runtime allocates on its thread counts against it; past either bound it is exceeded, the
// parse and the queries stop at their next check, and the text is converted without
// highlighting. One budget a thread at a time; the threads of one conversion share its memory,
// and together have kSharedTimes its time.
class CParseBudget
{
public:
    static constexpr std::chrono::milliseconds kTimeFloor{300};
    static constexpr std::chrono::microseconds kTimePerKiB{250};
    static constexpr size_t kMemoryFloor = 64 * 1024 * 1024;
    static constexpr size_t kMemoryPerByte = 2;
    static constexpr int kSharedTimes = 4;

    // The budget of a conversion of a text this long.
    explicit CParseBudget(size_t nTextLength);
    CParseBudget(std::chrono::nanoseconds time, size_t nMemory);
    // The budget of this thread's part of whole's conversion: as much time as whole on this
    // thread's clock, and what it holds counted with whole's against whole's memory. whole
    // outlives it.
    explicit CParseBudget(CParseBudget* pWhole);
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
    void Count(int64_t nBytes)
    {
        m_nUnshared += nBytes;
        if (m_nUnshared >= kShareStep || m_nUnshared <= -kShareStep)
            Share();
    }

private:
    // What a thread counts is added to the shared sum in steps, not at every allocation.
    static constexpr int64_t kShareStep = 64 * 1024;
    void Share();

    std::chrono::nanoseconds m_time;
    std::chrono::nanoseconds m_deadline; // of the thread's processor time
    // The processor time of the conversion's threads, as far as counted: up to m_counted on
    // this thread.
    std::atomic<int64_t> m_nSpentNs{0};
    std::atomic<int64_t>* m_pSpentNs = &m_nSpentNs;
    std::chrono::nanoseconds m_counted;
    int64_t m_nMemoryCap;
    // Net, since the budget began: what was freed before may make it negative. The sum of the
    // threads' shares is in the whole conversion's budget.
    std::atomic<int64_t> m_nHeld{0};
    std::atomic<int64_t>* m_pHeld = &m_nHeld;
    int64_t m_nUnshared = 0;
    unsigned m_nCallsToClockRead = 0;
    bool m_bExceeded = false;
};
