#include "engine/Conversion.h"

#include "engine/Buffer.h"
#include "engine/Scan.h"

#include <algorithm>
#include <cstdint>
#include <new>

// Not translated: it takes the place of the result on the clipboard and is pasted into documents
// like one, the same bytes whatever the language of the desktop that made it. The status bar
// says in the user's language that the conversion failed.
const char* const kConversionErrorText =
    "Snipmark: an ERROR occurred during conversion.\r\nEnsure that the Clipboard contains a "
    "valid source code fragment!";

namespace
{
// The profile may hold any tab size. One tab may take this much in the form of its mode...
constexpr long long kMaxTabOutput = 64 * 1024;
// ... and the tabs of a text this much together, so that a modest copy cannot fill the memory.
constexpr long long kMaxTabsOutput = 256LL << 20;

bool TabsTooWide(const ScannedText& text, int bPreformatted, int nTabSize)
{
    const long long tabForm = (bPreformatted ? 1LL : 6LL) * std::max(nTabSize, 0);
    if (tabForm == 0)
        return false;
    const long long maxTabs = tabForm > kMaxTabOutput ? 0 : kMaxTabsOutput / tabForm;
    return static_cast<long long>(text.nTabs) > maxTabs;
}

Conversion Failure(Conversion::Outcome outcome)
{
    return {outcome, kConversionErrorText};
}

// Runs convert unless the converter is missing or the tabs too wide, and names its failure.
template <class Convert>
Conversion::Outcome Checked(const CConverter* pConverter, int bPreformatted,
                            const DecorationSet& decorations, const ScannedText& text, Convert convert)
{
    try
    {
        if (!pConverter)
            return Conversion::NoConverter;
        if (TabsTooWide(text, bPreformatted, decorations.m_nTabSize))
            return Conversion::TabsTooWide;
        convert();
        return Conversion::Converted;
    }
    catch (const std::bad_alloc&)
    {
        return Conversion::OutOfMemory;
    }
    catch (...)
    {
        return Conversion::Failed;
    }
}
} // namespace

Conversion ConvertText(CConverter* pConverter, int bPreformatted, const DecorationSet& decorations,
                       const ScannedText& text, bool bWrap)
{
    std::string result;
    const Conversion::Outcome outcome = Checked(pConverter, bPreformatted, decorations, text, [&] {
        if (bWrap)
            pConverter->ConvertBetween(text, decorations.Before(DecorationSet::All),
                                       decorations.After(DecorationSet::All));
        else
            pConverter->Convert(text.text);
        result = pConverter->TakeResult();
    });
    return outcome == Conversion::Converted ? Conversion{outcome, std::move(result)} : Failure(outcome);
}

namespace
{
void WriteConversion(CConverter* pConverter, const DecorationSet& decorations, const ScannedText& text,
                     bool bWrap, COutputSink& sink)
{
    if (bWrap)
        sink.Write(decorations.Before(DecorationSet::All));
    pConverter->ConvertTo(text, sink);
    if (bWrap)
        sink.Write(decorations.After(DecorationSet::All));
}

// Collects the pieces into one string, reserved once from an estimate of the result's size, and
// gives back the pages of the text that the converter has passed.
class CGivenTextSink : public COutputSink
{
public:
    CGivenTextSink(std::string& result, const char* pText) : m_result(result), m_pReleased(pText) {}
    void Write(std::string_view piece) override { m_result.append(piece); }
    // In blocks of a huge page, which a smaller release would split.
    void Passed(const char* upTo) override
    {
        constexpr uintptr_t kBlock = 2 << 20;
        const auto block = reinterpret_cast<const char*>(reinterpret_cast<uintptr_t>(upTo) & ~(kBlock - 1));
        if (block <= m_pReleased)
            return;
        ReleasePages(m_pReleased, block);
        m_pReleased = block;
    }

private:
    std::string& m_result;
    const char* m_pReleased;
};

// Most texts come out at less than twice their size, but for tabs wider than two bytes.
size_t EstimatedResultSize(const ScannedText& text, int bPreformatted, const DecorationSet& decorations)
{
    const size_t tabForm = (bPreformatted ? 1 : 6) * static_cast<size_t>(std::max(decorations.m_nTabSize, 0));
    return decorations.Before(DecorationSet::All).size() + decorations.After(DecorationSet::All).size() +
           2 * text.text.size() + text.nTabs * (tabForm > 2 ? tabForm - 2 : 0);
}
} // namespace

Conversion ConvertGivenText(CConverter* pConverter, int bPreformatted, const DecorationSet& decorations,
                            std::string text, bool bWrap)
{
    std::string result;
    const ScannedText scanned(text);
    const Conversion::Outcome outcome = Checked(pConverter, bPreformatted, decorations, scanned, [&] {
        ReserveBuffer(result, EstimatedResultSize(scanned, bPreformatted, decorations));
        CGivenTextSink sink(result, text.data());
        WriteConversion(pConverter, decorations, scanned, bWrap, sink);
    });
    return outcome == Conversion::Converted ? Conversion{outcome, std::move(result)} : Failure(outcome);
}

Conversion::Outcome ConvertTextTo(CConverter* pConverter, int bPreformatted,
                                  const DecorationSet& decorations, const ScannedText& text, bool bWrap,
                                  COutputSink& sink)
{
    return Checked(pConverter, bPreformatted, decorations, text,
                   [&] { WriteConversion(pConverter, decorations, text, bWrap, sink); });
}

std::string_view BeginningOf(std::string_view text, size_t nLimit)
{
    if (text.size() <= nLimit)
        return text;
    const size_t lineEnd = nLimit ? text.rfind('\n', nLimit - 1) : std::string_view::npos;
    return text.substr(0, lineEnd != std::string_view::npos ? lineEnd + 1 : nLimit);
}
