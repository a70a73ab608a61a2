#include "spy/SpyCycle.h"

#include "spy/SpyView.h"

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
// answering; smaller ones take a few milliseconds.
constexpr size_t kBackgroundSize = size_t{1} << 20;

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
    result = ConvertClipboardText(pConverter, decorations, text.c_str());
    std::string().swap(text);
    pOwnConverter.reset();
}

std::string ConvertClipboardText(CConverter* pConverter, const DecorationSet& decorations,
                                 const char* text)
{
    try
    {
        // The profile may hold any tab size: one whose tab would not fit in kMaxTabOutput, in
        // its wider form "&nbsp;", fails rather than fill the memory.
        constexpr long long kMaxTabOutput = 64 * 1024;
        const bool bTabTooWide = 6LL * decorations.m_nTabSize > kMaxTabOutput;
        if (!pConverter || (bTabTooWide && std::strchr(text, '\t')))
            return kConversionErrorText;
        return decorations.Before(DecorationSet::All) + pConverter->Convert(text) +
               decorations.After(DecorationSet::All);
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
        if (m_pCycle)
            m_pCycle->bOvertaken = true;
        return;
    }
    if (!m_bSpy)
        return;
    // A password manager's secret is left as it is, and so is its clearing of it afterwards.
    if (m_clipboard.IsSecret())
    {
        m_bAfterSecret = 1;
        return;
    }
    const bool bAfterSecret = std::exchange(m_bAfterSecret, 0);
    if (!m_clipboard.HasText())
        return;
    auto cycle = std::make_unique<CSpyCycle>();
    try
    {
        cycle->text = m_clipboard.ReadText();
    }
    catch (...)
    {
        return; // Too large to hold: the copy stays as it is.
    }
    if (bAfterSecret && cycle->text.empty())
        return;
    if (cycle->text.size() < kBackgroundSize)
    {
        cycle->pConverter = m_pConverter.get();
        cycle->decorations = m_decorations;
        cycle->Convert();
        WriteResult(*cycle);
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
    m_conversion = std::thread([this, pCycle = m_pCycle.get()] {
        pCycle->Convert();
        QMetaObject::invokeMethod(this, &CSpyView::OnConversionDone, Qt::QueuedConnection);
    });
}

void CSpyView::OnConversionDone()
{
    m_conversion.join();
    std::unique_ptr<CSpyCycle> cycle = std::move(m_pCycle);
    const bool bOvertaken = cycle->bOvertaken;
    if (!bOvertaken && m_bSpy)
        WriteResult(*cycle);
    cycle.reset();
    ReleaseFreedMemory();
    // The newer copy gets its own cycle, now that the flag is clear.
    if (bOvertaken)
        OnDrawClipboard();
}

void CSpyView::WriteResult(const CSpyCycle& cycle)
{
    m_clipboard.WriteText(cycle.result);
    ShowText(cycle.result);
}
