#pragma once

#include <string>
#include <string_view>

// A file's whole text, as long as the file was when loaded; no NUL follows it. A regular file is
// mapped, not copied; anything else (a pipe, a terminal) is read.
class CInputText
{
public:
    CInputText() = default;
    ~CInputText();
    CInputText(const CInputText&) = delete;
    CInputText& operator=(const CInputText&) = delete;

    // False with errno set on a read error.
    bool Load(int fd);

    std::string_view Text() const;
    // True when the file was shortened while mapped: what it lost reads as NUL bytes. What is
    // appended meanwhile is not part of the text.
    bool WasTruncated() const;

private:
    std::string m_strRead;
    const char* m_pMapped = nullptr;
    size_t m_nMappedSize = 0;
};

// Writes all of data to fd; false with errno set on a write error.
bool WriteAll(int fd, std::string_view data);
