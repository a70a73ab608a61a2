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
    // another program keeps appending to still ends; a pipe's buffer doubles as it fills.
    constexpr size_t kFirstPipeBuffer = 64 * 1024;
    struct stat info;
    const bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
    const size_t limit = regular ? static_cast<size_t>(info.st_size) : std::numeric_limits<size_t>::max();
    ResizeBuffer(m_strText, regular ? limit : kFirstPipeBuffer);
    size_t length = 0;
    while (length < limit)
    {
        if (length == m_strText.size())
            ResizeBuffer(m_strText, m_strText.size() * 2);
        const ssize_t count = read(fd, m_strText.data() + length, std::min(m_strText.size(), limit) - length);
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
    m_strText.resize(length);
    return true;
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
