#include "app/PreviewPane.h"

#include "engine/Conversion.h"
#include "engine/InlineStyle.h"

#include <string_view>

namespace
{
// Laying out a page takes far longer than showing its text: beyond this the preview shows the
// beginning, cut at a line end so that no tag or character is cut.
constexpr size_t kMaxRenderedBytes = 512 * 1024;
} // namespace

CPreviewPane::CPreviewPane(QWidget* parent) : QTextBrowser(parent)
{
    setObjectName("preview");
    setOpenLinks(false);
    document()->setDefaultStyleSheet(
        QString::fromUtf8(DefaultStyleSheet().data(), static_cast<qsizetype>(DefaultStyleSheet().size())));
}

void CPreviewPane::SetResult(const std::string& strResult)
{
    // Only what is rendered is kept, so that a huge result is not held twice.
    m_strShown = BeginningOf(strResult, kMaxRenderedBytes);
    m_nResultSize = strResult.size();
    m_bStale = true;
    if (isVisible())
        Render();
}

void CPreviewPane::showEvent(QShowEvent* event)
{
    QTextBrowser::showEvent(event);
    if (m_bStale)
        Render();
}

void CPreviewPane::Render()
{
    m_bStale = false;
    QString html;
    if (m_strShown.size() < m_nResultSize)
        html = tr("<p><i>The first %L1 of %L2 bytes; the clipboard holds all of them.</i></p>")
                   .arg(m_strShown.size())
                   .arg(m_nResultSize);
    html += QString::fromUtf8(m_strShown.data(), static_cast<qsizetype>(m_strShown.size()));
    setHtml(html);
}
