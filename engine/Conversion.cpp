#include "engine/Conversion.h"

#include "engine/Scan.h"

#include <algorithm>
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

Conversion::Outcome ConvertTextTo(CConverter* pConverter, int bPreformatted,
                                  const DecorationSet& decorations, const ScannedText& text, bool bWrap,
                                  COutputSink& sink)
{
    return Checked(pConverter, bPreformatted, decorations, text, [&] {
        if (bWrap)
            sink.Write(decorations.Before(DecorationSet::All));
        pConverter->ConvertTo(text, sink);
        if (bWrap)
            sink.Write(decorations.After(DecorationSet::All));
    });
}

std::string_view BeginningOf(std::string_view text, size_t nLimit)
{
    if (text.size() <= nLimit)
        return text;
    const size_t lineEnd = nLimit ? text.rfind('\n', nLimit - 1) : std::string_view::npos;
    return text.substr(0, lineEnd != std::string_view::npos ? lineEnd + 1 : nLimit);
}
