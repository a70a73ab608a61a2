#include "cli/FileIo.h"

#include "engine/Buffer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>

// Read, not mapped: a mapping shows the file as it is at each look. A program that rewrites the
// file meanwhile (an editor saving it: cut, then write) would change the text under the
// converter, which looks at each byte more than once, and a cut leaves no trace but zeros.
bool CInputText::Load(int fd)
{
    // A regular file is read into one buffer of its size, and no further, so that a file that
    // another program keeps appending to still ends; a pipe's buffer doubles as it fills. The
    // reads are of a piece that stays in the cache while it is scanned.
    constexpr size_t kFirstPipeBuffer = 64 * 1024;
    constexpr size_t kReadPiece = 256 * 1024;
    struct stat info;
    const bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
    const size_t limit = regular ? static_cast<size_t>(info.st_size) : std::numeric_limits<size_t>::max();
    m_nLength = 0;
    m_scanned = {};
    Grow(regular ? limit : kFirstPipeBuffer);
    while (m_nLength < limit)
    {
        if (m_nLength == m_nRoom)
            Grow(m_nRoom * 2);
        const ssize_t count = read(fd, m_pText.get() + m_nLength,
                                   std::min({m_nRoom, limit, m_nLength + kReadPiece}) - m_nLength);
        if (count == 0)
            break;
        if (count < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        m_nLength += static_cast<size_t>(count);
        m_scanned.Extend(Text());
    }
    m_scanned.Extend(Text());
    return true;
}

void CInputText::Grow(size_t nRoom)
{
    auto grown = std::make_unique_for_overwrite<char[]>(nRoom);
    AdviseHugePages(grown.get(), nRoom);
    std::copy_n(m_pText.get(), m_nLength, grown.get());
    m_pText = std::move(grown);
    m_nRoom = nRoom;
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
