// Any bytes as a result, in both modes: the styled text reaches its end, no longer than the input,
// and its RTF is plain ASCII with every brace of its own escaped, so that its groups balance.
#include "engine/RtfFlavour.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
void Check(std::string_view input, bool bPreformatted)
{
    const StyledText text = ReadStyledText(input, bPreformatted);
    size_t nBytes = 0;
    for (const StyledRun& run : text.runs)
        nBytes += run.text.size();
    if (nBytes > input.size())
        std::abort();
    const std::string rtf = RtfFlavour(text);
    int nDepth = 0;
    for (size_t i = 0; i < rtf.size(); ++i)
    {
        const char c = rtf[i];
        if (c != '\n' && (c < 0x20 || c > 0x7e))
            std::abort();
        if (c == '\\')
            ++i;
        else if (c == '{')
            ++nDepth;
        else if (c == '}' && --nDepth < 0)
            std::abort();
    }
    if (nDepth != 0)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    Check(input, true);
    Check(input, false);
    return 0;
}
