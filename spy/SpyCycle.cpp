#include "spy/SpyView.h"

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
        if (!pConverter)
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
