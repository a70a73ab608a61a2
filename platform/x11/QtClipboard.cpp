#include "platform/x11/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace
{
const QString kTextFormat = QStringLiteral("text/plain");
// Qt passes X11's UTF8_STRING through QString, which replaces invalid UTF-8; a target named
// with its charset comes unconverted.
const QString kUtf8TextFormat = QStringLiteral("text/plain;charset=utf-8");

const QMimeData* Content()
{
    return QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
}
} // namespace

CQtClipboard::CQtClipboard(QObject* parent) : IClipboard(parent)
{
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            &CQtClipboard::OnDataChanged);
}

void CQtClipboard::OnDataChanged()
{
    // X11 also tells when the owner before us went away, after our write replaced its copy:
    // that leaves our own text in place and is no new copy.
    if (m_pWritten && Content() == m_pWritten)
        return;
    emit Changed();
}

bool CQtClipboard::HasText() const
{
    const QMimeData* content = Content();
    return content && (content->hasText() || content->hasFormat(kUtf8TextFormat));
}

std::string CQtClipboard::ReadText() const
{
    const QMimeData* content = Content();
    if (!content)
        return {};
    const QByteArray bytes =
        content->data(content->hasFormat(kUtf8TextFormat) ? kUtf8TextFormat : kTextFormat);
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

void CQtClipboard::WriteText(const std::string& text)
{
    auto* content = new QMimeData;
    content->setData(kTextFormat, QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    QGuiApplication::clipboard()->setMimeData(content, QClipboard::Clipboard);
    m_pWritten = content;
}
