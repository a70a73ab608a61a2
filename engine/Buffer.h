#pragma once

#include <string>

// Resizes buffer to size bytes, to be written next. A buffer of many megabytes first asks for
// huge pages: written for the first time, it would otherwise take a page fault every 4 KiB.
void ResizeBuffer(std::string& buffer, size_t size);
