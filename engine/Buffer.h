#pragma once

#include <string>

// Makes room in buffer for size bytes, to be written next. A buffer of many megabytes asks for
// huge pages: written for the first time, it would otherwise take a page fault every 4 KiB.
void ReserveBuffer(std::string& buffer, size_t size);

// Resizes buffer to size bytes, reserving them as ReserveBuffer does.
void ResizeBuffer(std::string& buffer, size_t size);
