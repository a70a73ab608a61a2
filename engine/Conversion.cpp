#include "engine/Conversion.h"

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

bool TabsTooWide(std::string_view text, int bPreformatted, int nTabSize)
{
    const long long tabForm = (bPreformatted ? 1LL : 6LL) * std::max(nTabSize, 0);
    if (tabForm == 0)
        return false;
    const long long maxTabs = tabForm > kMaxTabOutput ? 0 : kMaxTabsOutput / tabForm;
    long long tabs = 0;
    for (size_t tab = text.find('\t'); tab != std::string_view::npos; tab = text.find('\t', tab + 1))
        if (++tabs > maxTabs)
            return true;
    return false;
}

// The result in the block decorations. In the room that the converter reserved, the result
// moves; a copy into fresh memory would cost a large result its page faults once more.
std::string Wrapped(std::string result, const DecorationSet& decorations)
{
    const std::string& before = decorations.Before(DecorationSet::All);
    const std::string& after = decorations.After(DecorationSet::All);
    const size_t size = before.size() + result.size() + after.size();
    if (size > result.capacity())
    {
        std::string whole;
        whole.reserve(size);
        whole.append(before).append(result);
        result.swap(whole);
    }
    else
        result.insert(0, before);
    result.append(after);
    return result;
}

Conversion Failure(Conversion::Outcome outcome)
{
    return {outcome, kConversionErrorText};
}
} // namespace

Conversion ConvertText(CConverter* pConverter, int bPreformatted, const DecorationSet& decorations,
                       std::string_view text, bool bWrap)
{
    try
    {
        if (!pConverter)
            return Failure(Conversion::NoConverter);
        text = UpToNul(text);
        if (TabsTooWide(text, bPreformatted, decorations.m_nTabSize))
            return Failure(Conversion::TabsTooWide);
        pConverter->Convert(text);
        std::string result = pConverter->TakeResult();
        return {Conversion::Converted, bWrap ? Wrapped(std::move(result), decorations) : std::move(result)};
    }
    catch (const std::bad_alloc&)
    {
        return Failure(Conversion::OutOfMemory);
    }
    catch (...)
    {
        return Failure(Conversion::Failed);
    }
}

std::string_view BeginningOf(std::string_view text, size_t nLimit)
{
    if (text.size() <= nLimit)
        return text;
    const size_t lineEnd = nLimit ? text.rfind('\n', nLimit - 1) : std::string_view::npos;
    return text.substr(0, lineEnd != std::string_view::npos ? lineEnd + 1 : nLimit);
}
