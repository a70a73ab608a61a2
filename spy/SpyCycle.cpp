#include "spy/SpyView.h"

#include <cstring>

int g_bInSpyCycle = 0;

const char* const kConversionErrorText =
    "Snipmark: an ERROR occurred during conversion.\r\nEnsure that the Clipboard contains a "
    "valid source code fragment!";

namespace
{
// Keeps g_bInSpyCycle set for its lifetime, also when a clipboard call throws.
class CSpyCycleFlag
{
public:
    CSpyCycleFlag() { g_bInSpyCycle = 1; }
    ~CSpyCycleFlag() { g_bInSpyCycle = 0; }
    CSpyCycleFlag(const CSpyCycleFlag&) = delete;
    CSpyCycleFlag& operator=(const CSpyCycleFlag&) = delete;
};
} // namespace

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

void CSpyView::OnDrawClipboard()
{
    if (g_bInSpyCycle || !m_bSpy || !m_clipboard.HasText())
        return;
    const CSpyCycleFlag flag;
    const std::string result =
        ConvertClipboardText(m_pConverter.get(), m_decorations, m_clipboard.ReadText().c_str());
    m_clipboard.WriteText(result);
    ShowText(result);
}
