#pragma once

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

    std::string_view Text() const { return m_strText; }

private:
    std::string m_strText;
};

// Writes all of data to fd; false with errno set on a write error.
bool WriteAll(int fd, std::string_view data);
