#include "app/PreviewPane.h"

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
    m_strResult = strResult;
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
    std::string_view shown = m_strResult;
    QString html;
    if (shown.size() > kMaxRenderedBytes)
    {
        const size_t lineEnd = shown.rfind('\n', kMaxRenderedBytes);
        shown = shown.substr(0, lineEnd == std::string_view::npos ? kMaxRenderedBytes : lineEnd);
        html = tr("<p><i>The first %L1 of %L2 bytes; the clipboard holds all of them.</i></p>")
                   .arg(shown.size())
                   .arg(m_strResult.size());
    }
    html += QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size()));
    setHtml(html);
}
