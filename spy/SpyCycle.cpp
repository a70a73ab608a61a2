#include "spy/SpyCycle.h"

#include "spy/SpyView.h"

#include "engine/InlineStyle.h"

#include <algorithm>
#include <cstring>
#include <utility>

#ifdef __GLIBC__
#include <malloc.h>
#endif

int g_bInSpyCycle = 0;

const char* const kConversionErrorText =
    "Snipmark: an ERROR occurred during conversion.\r\nEnsure that the Clipboard contains a "
    "valid source code fragment!";

namespace
{
// Texts from this size on are converted on a thread of their own, so that the window keeps
// answering; smaller ones take some 20 ms at most.
constexpr size_t kBackgroundSize = size_t{4} << 20;

// The profile may hold any tab size. One tab may take this much in the form of its mode...
constexpr long long kMaxTabOutput = 64 * 1024;
// ... and the tabs of a text this much together, so that a modest copy cannot fill the memory.
constexpr long long kMaxTabsOutput = 256LL << 20;

bool TabsTooWide(const char* text, int bPreformatted, int nTabSize)
{
    const long long tabForm = (bPreformatted ? 1LL : 6LL) * std::max(nTabSize, 0);
    if (tabForm == 0)
        return false;
    const long long maxTabs = tabForm > kMaxTabOutput ? 0 : kMaxTabsOutput / tabForm;
    long long tabs = 0;
    for (const char* tab = std::strchr(text, '\t'); tab; tab = std::strchr(tab + 1, '\t'))
        if (++tabs > maxTabs)
            return true;
    return false;
}

// Gives the pages of a large text and its result back to the system.
void ReleaseFreedMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}
} // namespace

void CSpyCycle::Convert()
{
    result = ConvertClipboardText(pConverter, bPreformatted, decorations, text.c_str());
    nTextSize = text.size();
    std::string().swap(text);
    pOwnConverter.reset();
    try
    {
        if (bRichPaste && result.size() <= kMaxRichPasteResult)
            html = RichHtmlFlavour(result, bPreformatted != 0);
    }
    catch (...)
    {
        // No room for the second flavour: the text goes alone.
        std::string().swap(html);
    }
}

std::string ConvertClipboardText(CConverter* pConverter, int bPreformatted,
                                 const DecorationSet& decorations, const char* text)
{
    try
    {
        if (!pConverter || TabsTooWide(text, bPreformatted, decorations.m_nTabSize))
            return kConversionErrorText;
        pConverter->Convert(text);
        std::string result = pConverter->TakeResult();
        const std::string& before = decorations.Before(DecorationSet::All);
        const std::string& after = decorations.After(DecorationSet::All);
        const size_t size = before.size() + result.size() + after.size();
        // In the room that the converter reserved, the result moves; a copy into fresh memory
        // would cost a large result its page faults once more.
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
    catch (...)
    {
        return kConversionErrorText;
    }
}

CSpyView::~CSpyView()
{
    if (m_conversion.joinable())
        m_conversion.join();
}

void CSpyView::OnDrawClipboard()
{
    if (g_bInSpyCycle)
    {
        // A copy during a background conversion wins; a secret among such copies makes the
        // next one, which may be its clearing, count as coming after a secret.
        if (m_pCycle)
        {
            m_pCycle->bOvertaken = true;
            if (m_clipboard.IsSecret())
                m_bAfterSecret = 1;
        }
        return;
    }
    if (!m_bSpy)
        return;
    // A password manager's secret is left as it is, and so is its clearing of it afterwards.
    if (m_clipboard.IsSecret())
    {
        m_bAfterSecret = 1;
        emit CycleEnded(CycleOutcome::Secret, 0);
        return;
    }
    const bool bAfterSecret = std::exchange(m_bAfterSecret, 0);
    if (!m_clipboard.HasText())
    {
        emit CycleEnded(CycleOutcome::NoText, 0);
        return;
    }
    auto cycle = std::make_unique<CSpyCycle>();
    cycle->bRichPaste = m_bRichPaste != 0;
    // A text that cannot be read, or is too large to hold, stays on the clipboard as it is.
    try
    {
        std::optional<std::string> text = m_clipboard.ReadText();
        if (!text)
        {
            emit CycleEnded(CycleOutcome::Unreadable, 0);
            return;
        }
        cycle->text = std::move(*text);
    }
    catch (...)
    {
        emit CycleEnded(CycleOutcome::Unreadable, 0);
        return;
    }
    if (bAfterSecret && cycle->text.empty())
        return;
    if (cycle->text.size() < kBackgroundSize)
    {
        cycle->pConverter = m_pConverter.get();
        cycle->bPreformatted = m_bPreformatted;
        cycle->decorations = m_decorations;
        cycle->Convert();
        WriteResult(*cycle);
        // Our large write before this one has just been freed.
        if (std::exchange(m_bLargeWrite, 0))
            ReleaseFreedMemory();
        return;
    }
    // The converter is built for this text only; it keeps its own settings as they are now.
    cycle->bPreformatted = m_bPreformatted;
    cycle->decorations = m_decorations;
    try
    {
        cycle->pOwnConverter =
            m_createConverter(m_nLanguage, &cycle->bPreformatted, &cycle->decorations);
    }
    catch (...)
    {
    }
    cycle->pConverter = cycle->pOwnConverter.get();
    m_pCycle = std::move(cycle);
    try
    {
        m_conversion = std::thread([this, pCycle = m_pCycle.get()] {
            pCycle->Convert();
            QMetaObject::invokeMethod(this, &CSpyView::OnConversionDone, Qt::QueuedConnection);
        });
    }
    catch (...)
    {
        // No thread to be had: convert here rather than leave the cycle's flag set for good.
        m_pCycle->Convert();
        OnConversionDone();
    }
}

void CSpyView::OnConversionDone()
{
    if (m_conversion.joinable())
        m_conversion.join();
    std::unique_ptr<CSpyCycle> cycle = std::move(m_pCycle);
    const bool bOvertaken = cycle->bOvertaken;
    if (!bOvertaken && m_bSpy)
    {
        WriteResult(*cycle);
        m_bLargeWrite = 1;
    }
    cycle.reset();
    ReleaseFreedMemory();
    // The newer copy gets its own cycle, now that the flag is clear.
    if (bOvertaken)
        OnDrawClipboard();
}

void CSpyView::WriteResult(CSpyCycle& cycle)
{
    // Shown first: the clipboard takes the result over.
    ShowText(cycle.result);
    emit ResultShown(cycle.result);
    const CycleOutcome outcome =
        cycle.result == kConversionErrorText ? CycleOutcome::Failed : CycleOutcome::Converted;
    m_clipboard.WriteText(std::move(cycle.result), std::move(cycle.html));
    emit CycleEnded(outcome, cycle.nTextSize);
}
