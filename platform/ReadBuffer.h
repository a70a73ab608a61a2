#pragma once

#include <string>
#include <string_view>

// Appends bytes to a text being read whose size is not known beforehand. It grows as a string
// does, but gives the pages of the buffer it leaves back to the system first: freed whole, the
// buffers of a large text would stay resident beside it until the allocator is trimmed.
void AppendRead(std::string& text, std::string_view bytes);
