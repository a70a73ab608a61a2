#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// An open file descriptor that closes itself.
class CFile
{
public:
    CFile() = default;
    explicit CFile(int fd) : m_fd(fd) {}
    ~CFile();
    CFile(CFile&& other) noexcept;
    CFile& operator=(CFile&& other) noexcept;

    // Not open, with errno set, when the file is missing, unreadable or no regular file (a FIFO
    // would block): EISDIR for a directory, EINVAL for anything else.
    static CFile OpenForReading(const std::string& path);

    bool IsOpen() const { return m_fd >= 0; }
    int Handle() const { return m_fd; }
    // False when the file system reports that written data was lost.
    bool Close();

private:
    int m_fd = -1;
};

// A buffered binary stream over an open file, in one direction: little-endian 32-bit integers and
// counted strings. The first failure sticks: every later operation does nothing, and a string or
// integer that could not be read completely is left unchanged.
class CArchive
{
public:
    enum Mode
    {
        load,
        store,
    };
    static constexpr size_t kBufferSize = 4096;

    // Loading reads from the file's current position to its end.
    CArchive(const CFile& file, Mode mode);
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsStoring() const { return m_mode == store; }
    bool Failed() const { return m_bFailed; }
    // Loading: every byte of the file has been read.
    bool AtEnd() const { return m_nPos == m_nEnd && m_nUnread == 0; }

    CArchive& operator<<(int32_t value);
    // Length prefix: one byte below 255, else 0xFF and 16 bits below 0xFFFE, else 0xFF 0xFFFF
    // and 32 bits.
    CArchive& operator<<(std::string_view text);
    CArchive& operator>>(int32_t& value);
    CArchive& operator>>(std::string& text);

    void Write(const void* data, size_t size);
    void Read(void* data, size_t size);

    // Storing: writes out the buffer. False when any operation of this archive failed.
    bool Close();

private:
    void WriteLittleEndian(uint32_t value, int bytes);
    uint32_t ReadLittleEndian(int bytes);
    bool FillBuffer();
    bool FlushBuffer();

    int m_fd;
    Mode m_mode;
    bool m_bFailed = false;
    size_t m_nPos = 0;      // next byte of the buffer to read or write
    size_t m_nEnd = 0;      // loading: end of the bytes in the buffer
    uint64_t m_nUnread = 0; // loading: bytes of the file not yet in the buffer
    char m_buffer[kBufferSize];
};
