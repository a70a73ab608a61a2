#pragma once

#include "engine/Scan.h"

#include <memory>
#include <string>
#include <string_view>

// A file's whole text, read into memory once: what the conversion reads stays as it was read,
// whatever another program does to the file meanwhile. A regular file is read as far as it
// reached when opened; anything else (a pipe, a terminal) to its end.
class CInputText
{
public:
    // False with errno set on a read error.
    bool Load(int fd);

    std::string_view Text() const { return {m_pText.get(), m_nLength}; }
    // The text's NUL and tabs, found as it was read.
    const ScannedText& Scanned() const { return m_scanned; }

private:
    // Room for nRoom bytes, the text so far kept. Not zeroed first: read writes what counts.
    void Grow(size_t nRoom);

    std::unique_ptr<char[]> m_pText;
    size_t m_nRoom = 0;
    size_t m_nLength = 0;
    ScannedText m_scanned;
};

// Writes all of data to fd; false with errno set on a write error.
bool WriteAll(int fd, std::string_view data);
