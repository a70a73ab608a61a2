#pragma once

#include <string>
#include <string_view>

// Reads everything from fd into text; false with errno set on a read error.
bool ReadAll(int fd, std::string& text);

// Writes all of data to fd; false with errno set on a write error.
bool WriteAll(int fd, std::string_view data);
