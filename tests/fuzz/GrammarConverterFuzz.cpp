// The first byte chooses a language highlighted through its grammar; the rest is its text.
#include "engine/Languages.h"
#include "tests/engine/MarkedConversion.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
// The converters are given pointers to the two settings beside them, so the object must not move
// while they live; the settings are changed between conversions.
struct FuzzedGrammars
{
    FuzzedGrammars()
    {
        // Converter k belongs to language kExactLanguageCount + k, which the failure message
        // relies on.
        for (int i = kExactLanguageCount; i < static_cast<int>(g_languages.size()); ++i)
            m_converters.push_back(CreateBareConverter(i, &m_bPreformatted, &m_decorations));
    }

    int m_bPreformatted = 1;
    DecorationSet m_decorations;
    std::vector<std::unique_ptr<CConverter>> m_converters;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzedGrammars fuzzed;
    // Without a first byte there is no language to choose, and size - 1 would wrap around.
    if (size == 0)
        return 0;
    // The remainder keeps any byte in range: with five converters, byte 7 would choose number 2.
    CConverter& converter = *fuzzed.m_converters[data[0] % fuzzed.m_converters.size()];
    // Exactly the text and its terminator, so that a read past the end is caught.
    const std::unique_ptr<char[]> text(new char[size]);
    // The language byte's place goes to the terminator, so size bytes are enough; an input of one
    // byte becomes the empty text.
    std::memcpy(text.get(), data + 1, size - 1);
    text[size - 1] = '\0';
    for (const int preformatted : {1, 0})
    {
        fuzzed.m_bPreformatted = preformatted;
        fuzzed.m_decorations = MarkerDecorations(preformatted ? 4 : 1);
        // Passed as a C string, so text after an inner NUL is not converted; the check stops there
        // too.
        const std::string& output = converter.Convert(text.get());
        const MarkedConversion check =
            CheckMarkedConversion(output, {text.get(), size - 1}, preformatted != 0, fuzzed.m_decorations.m_nTabSize);
        if (!check.error.empty())
        {
            std::fprintf(stderr, "%s (language %s, preformatted %d)\n", check.error.c_str(),
                         g_languages[kExactLanguageCount + data[0] % fuzzed.m_converters.size()].pszName, preformatted);
            std::abort();
        }
    }
    return 0;
}
