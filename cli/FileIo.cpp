#include "FileIo.h"

#include "Buffer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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
