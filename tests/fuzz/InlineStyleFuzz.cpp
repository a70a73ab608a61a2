// Any bytes as a stylesheet and as HTML: both reach their end, and inlining only adds STYLE
// attributes, so taking them out again gives back the input.
#include "engine/InlineStyle.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    ReadClassStyles(input);

    const ClassStyles styles = {{"K", "color:red"}};
    const std::string inserted = " STYLE=\"color:red\"";
    std::string out = InlineClassStyles(input, styles);
    if (input.find(inserted) != std::string_view::npos)
        return 0;
    for (size_t at = out.find(inserted); at != std::string::npos; at = out.find(inserted, at))
        out.erase(at, inserted.size());
    if (out != input)
        std::abort();
    return 0;
}
