#include "cli/FileIo.h"

#include "engine/Buffer.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace
{
// The mapping being read. Another program may shorten the file meanwhile: reading a lost page
// raises SIGBUS, and the handler puts a page of zeros in its place, so the text just ends there.
const char* volatile g_pMapStart = nullptr;
const char* volatile g_pMapEnd = nullptr;
volatile sig_atomic_t g_bMapTruncated = 0;

void OnBusError(int, siginfo_t* info, void*)
{
    const auto* address = static_cast<const char*>(info->si_addr);
    if (address < g_pMapStart || address >= g_pMapEnd)
    {
        // Not ours: the default action, when the access is made again.
        signal(SIGBUS, SIG_DFL);
        return;
    }
    const auto pageSize = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    void* page = reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(address) & ~(pageSize - 1));
    if (mmap(page, pageSize, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) ==
        MAP_FAILED)
        signal(SIGBUS, SIG_DFL);
    g_bMapTruncated = 1;
}

// Reads everything from fd into text; false with errno set on a read error.
bool ReadAll(int fd, std::string& text)
{
    // A regular file is read into one buffer of its size; a pipe's buffer doubles as it fills.
    constexpr size_t kFirstPipeBuffer = 64 * 1024;
    struct stat info;
    const bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    // One byte more, so that the read that finds the end does not grow the buffer.
    ResizeBuffer(text, regular ? static_cast<size_t>(info.st_size) + 1 : kFirstPipeBuffer);
    size_t length = 0;
    for (;;)
    {
        if (length == text.size())
            ResizeBuffer(text, text.size() * 2);
        const ssize_t count = read(fd, text.data() + length, text.size() - length);
        if (count == 0)
            break;
        if (count < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        length += static_cast<size_t>(count);
    }
    text.resize(length);
    return true;
}

void CatchBusErrors()
{
    struct sigaction action = {};
    action.sa_sigaction = OnBusError;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    sigaction(SIGBUS, &action, nullptr);
}
} // namespace

CInputText::~CInputText()
{
    if (!m_pMapped)
        return;
    g_pMapStart = nullptr;
    g_pMapEnd = nullptr;
    munmap(const_cast<char*>(m_pMapped), m_nMappedSize);
}

bool CInputText::Load(int fd)
{
    struct stat info;
    const auto pageSize = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    // The text is the size the file has now: the bytes after it in its last page are no part of
    // it, since another program may be appending to the file.
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
    {
        const auto size = static_cast<size_t>(info.st_size);
        void* mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
        if (mapped != MAP_FAILED)
        {
            CatchBusErrors();
            m_pMapped = static_cast<const char*>(mapped);
            m_nMappedSize = size;
            g_bMapTruncated = 0;
            g_pMapStart = m_pMapped;
            g_pMapEnd = m_pMapped + (size + pageSize - 1) / pageSize * pageSize;
            return true;
        }
    }
    return ReadAll(fd, m_strRead);
}

std::string_view CInputText::Text() const
{
    return m_pMapped ? std::string_view(m_pMapped, m_nMappedSize) : std::string_view(m_strRead);
}

bool CInputText::WasTruncated() const
{
    return m_pMapped && g_bMapTruncated;
}

bool WriteAll(int fd, std::string_view data)
{
    while (!data.empty())
    {
        const ssize_t count = write(fd, data.data(), data.size());
        if (count < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        data.remove_prefix(static_cast<size_t>(count));
    }
    return true;
}
