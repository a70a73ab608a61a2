#pragma once

#include <string_view>

// Where a converter hands its output, piece by piece, as it makes it.
class COutputSink
{
public:
    virtual ~COutputSink() = default;
    // Takes the next piece. An exception thrown here ends the conversion.
    virtual void Write(std::string_view piece) = 0;
    // After a piece: the converter reads no byte of its text before upTo again.
    virtual void Passed(const char* upTo) { static_cast<void>(upTo); }
};
