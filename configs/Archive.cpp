/*
 * Serialises integers and strings through one buffer over a file descriptor. When storing, the <<
 * operators encode into the buffer, which goes to the file when it is full and on Close; when
 * loading, the >> operators draw from the buffer, which is refilled from the file as it runs
 * empty. Both directions share m_nPos and the sticky m_bFailed, so a caller can chain operations
 * and check once at the end. The archive only borrows the descriptor, so the CFile has to stay
 * open while the archive is used.
 */
#include "configs/Archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <utility>

CFile::~CFile()
{
    Close();
}

CFile::CFile(CFile&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}

CFile& CFile::operator=(CFile&& other) noexcept
{
    // Without this test, assigning a file to itself would close its descriptor and leave it not
    // open.
    if (this != &other)
    {
        Close();
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

CFile CFile::OpenForReading(const std::string& path)
{
    // O_NONBLOCK lets the open of a FIFO return at once, so that the check of the file type below
    // can refuse it.
    CFile file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!file.IsOpen())
        return file;
    struct stat status;
    if (fstat(file.m_fd, &status) != 0)
    {
        // Closing may overwrite errno, from which the caller learns the reason.
        const int error = errno;
        file.Close();
        errno = error;
    }
    else if (!S_ISREG(status.st_mode))
    {
        file.Close();
        errno = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
    }
    return file;
}

bool CFile::Close()
{
    if (m_fd < 0)
        return true;
    // The member is -1 before close runs, so the descriptor is given up once even when close
    // fails, and the destructor has nothing left to do.
    return close(std::exchange(m_fd, -1)) == 0;
}

CArchive::CArchive(const CFile& file, Mode mode) : m_fd(file.Handle()), m_mode(mode)
{
    if (mode == store)
        return;
    struct stat status;
    const off_t position = lseek(m_fd, 0, SEEK_CUR);
    if (fstat(m_fd, &status) != 0 || position < 0)
        m_bFailed = true;
    else if (status.st_size > position)
        m_nUnread = static_cast<uint64_t>(status.st_size - position);
}

CArchive& CArchive::operator<<(int32_t value)
{
    WriteLittleEndian(static_cast<uint32_t>(value), 4);
    return *this;
}

CArchive& CArchive::operator<<(std::string_view text)
{
    // A length of 254 is stored as FE and 300 as FF 2C 01. 65534 is FFFE, a 16-bit value that
    // operator>> refuses, so it takes the long form: FF FF FF FE FF 00 00.
    const size_t length = text.size();
    if (length < 0xFF)
        WriteLittleEndian(static_cast<uint32_t>(length), 1);
    else if (length < 0xFFFE)
    {
        WriteLittleEndian(0xFF, 1);
        WriteLittleEndian(static_cast<uint32_t>(length), 2);
    }
    else if (length <= std::numeric_limits<uint32_t>::max())
    {
        WriteLittleEndian(0xFF, 1);
        WriteLittleEndian(0xFFFF, 2);
        WriteLittleEndian(static_cast<uint32_t>(length), 4);
    }
    else
        m_bFailed = true;
    Write(text.data(), length);
    return *this;
}

CArchive& CArchive::operator>>(int32_t& value)
{
    const uint32_t read = ReadLittleEndian(4);
    if (!m_bFailed)
        value = static_cast<int32_t>(read);
    return *this;
}

CArchive& CArchive::operator>>(std::string& text)
{
    uint32_t length = ReadLittleEndian(1);
    if (length == 0xFF)
    {
        length = ReadLittleEndian(2);
        // 0xFFFE marks a string of 16-bit characters, which no store of ours holds.
        if (length == 0xFFFE)
            m_bFailed = true;
        else if (length == 0xFFFF)
            length = ReadLittleEndian(4);
    }
    // A length beyond the file's end is damage; allocating it first could exhaust memory.
    if (m_bFailed || length > m_nEnd - m_nPos + m_nUnread)
    {
        m_bFailed = true;
        return *this;
    }
    std::string read(length, '\0');
    Read(read.data(), length);
    if (!m_bFailed)
        text = std::move(read);
    return *this;
}

void CArchive::Write(const void* data, size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0 && !m_bFailed)
    {
        // Flushes only when more bytes are waiting, so even a full buffer can stay unwritten until
        // Close, which a storing caller must not leave out.
        if (m_nPos == kBufferSize && !FlushBuffer())
            return;
        const size_t count = std::min(size, kBufferSize - m_nPos);
        std::memcpy(m_buffer + m_nPos, bytes, count);
        m_nPos += count;
        bytes += count;
        size -= count;
    }
}

void CArchive::Read(void* data, size_t size)
{
    char* bytes = static_cast<char*>(data);
    while (size > 0 && !m_bFailed)
    {
        if (m_nPos == m_nEnd && !FillBuffer())
            return;
        const size_t count = std::min(size, m_nEnd - m_nPos);
        std::memcpy(bytes, m_buffer + m_nPos, count);
        m_nPos += count;
        bytes += count;
        size -= count;
    }
}

bool CArchive::Close()
{
    if (m_mode == store && !m_bFailed)
        FlushBuffer();
    return !m_bFailed;
}

void CArchive::WriteLittleEndian(uint32_t value, int bytes)
{
    char encoded[4];
    for (int i = 0; i < bytes; ++i)
        encoded[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    Write(encoded, static_cast<size_t>(bytes));
}

uint32_t CArchive::ReadLittleEndian(int bytes)
{
    unsigned char encoded[4] = {};
    Read(encoded, static_cast<size_t>(bytes));
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= static_cast<uint32_t>(encoded[i]) << (8 * i);
    return value;
}

// Reads no more than the file held when the archive began, so the count of unread bytes stays true.
bool CArchive::FillBuffer()
{
    // With 5000 unread bytes the first call asks for 4096 and the next for 904. After that nothing
    // is wanted, count stays 0 and the call fails, as it also does when the file has become
    // shorter meanwhile.
    const size_t wanted = static_cast<size_t>(std::min<uint64_t>(kBufferSize, m_nUnread));
    ssize_t count = 0;
    if (wanted > 0)
        do
            count = read(m_fd, m_buffer, wanted);
        while (count < 0 && errno == EINTR);
    if (count <= 0)
    {
        m_bFailed = true;
        return false;
    }
    m_nPos = 0;
    m_nEnd = static_cast<size_t>(count);
    m_nUnread -= static_cast<uint64_t>(count);
    return true;
}

bool CArchive::FlushBuffer()
{
    size_t written = 0;
    while (written < m_nPos)
    {
        // write may take fewer bytes than it is offered, so the loop goes on from the first byte
        // not yet taken.
        const ssize_t count = write(m_fd, m_buffer + written, m_nPos - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
        {
            m_bFailed = true;
            return false;
        }
        written += static_cast<size_t>(count);
    }
    m_nPos = 0;
    return true;
}
