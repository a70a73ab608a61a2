#pragma once

#include <string>

// Asks for huge pages for the size bytes at data where they are many megabytes: written for the
// first time, they would otherwise take a page fault every 4 KiB.
void AdviseHugePages(char* data, size_t size);

// Makes room in buffer for size bytes, to be written next, in huge pages where they are many.
void ReserveBuffer(std::string& buffer, size_t size);

// Resizes buffer to size bytes, reserving them as ReserveBuffer does.
void ResizeBuffer(std::string& buffer, size_t size);

// Gives the whole pages between begin and end back to the system: memory that is still
// allocated, but whose bytes are never to be read again, as they read as zeros after.
void ReleasePages(const char* begin, const char* end);
