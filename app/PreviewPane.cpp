#include "app/PreviewPane.h"

#include "app/ThemedIcon.h"
#include "configs/ReadyMade.h"
#include "engine/Conversion.h"
#include "engine/InlineStyle.h"
#include "spy/FixedWidthFont.h"

#include <QApplication>

#include <string_view>

namespace
{
// Laying out a page takes far longer than showing its text: beyond this the preview shows the
// beginning, cut at a line end so that no tag or character is cut.
constexpr size_t kMaxRenderedBytes = 512 * 1024;

// The class rules of styles, as a stylesheet.
QString StyleSheetOf(const ClassStyles& styles)
{
    QString sheet;
    for (const auto& [name, declarations] : styles)
        sheet += QStringLiteral(".%1 { %2 }\n")
                     .arg(QString::fromStdString(name), QString::fromStdString(declarations));
    return sheet;
}
} // namespace

CPreviewPane::CPreviewPane(QWidget* parent) : QTextBrowser(parent)
{
    setObjectName("preview");
    setOpenLinks(false);
    document()->setDefaultFont(FixedWidthFont());
    FollowPalette();
    qApp->installEventFilter(this);
}

void CPreviewPane::FollowPalette()
{
    // The application's palette decides: ours is set from it.
    const bool bDark = IsDarkPalette(QApplication::palette());
    document()->setDefaultStyleSheet(
        bDark ? StyleSheetOf(DarkClassStyles())
              : QString::fromUtf8(DefaultStyleSheet().data(), static_cast<qsizetype>(DefaultStyleSheet().size())));
    // A palette with no roles of its own takes the application's.
    QPalette shown;
    if (bDark)
    {
        shown.setColor(QPalette::Base, QColor(QLatin1String(kDarkBackground)));
        shown.setColor(QPalette::Text, QColor(QLatin1String(kDarkText)));
    }
    setPalette(shown);
}

bool CPreviewPane::eventFilter(QObject* watched, QEvent* event)
{
    // Once the widgets have the new palette too.
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange)
        QMetaObject::invokeMethod(
            this,
            [this] {
                FollowPalette();
                m_bStale = true;
                if (isVisible())
                    Render();
            },
            Qt::QueuedConnection);
    return QTextBrowser::eventFilter(watched, event);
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
