#pragma once

#include <string_view>

// Where a converter hands its output, piece by piece, as it makes it.
class COutputSink
{
public:
    virtual ~COutputSink() = default;
    // Takes the next piece. An exception thrown here ends the conversion.
    virtual void Write(std::string_view piece) = 0;
};
