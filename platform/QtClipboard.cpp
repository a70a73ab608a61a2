#include "platform/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <vector>

const QString CQtClipboard::kTextFormat = QStringLiteral("text/plain");
const QString CQtClipboard::kHtmlFormat = QStringLiteral("text/html");
// How password managers (KeePassXC, KDE's) mark what the clipboard's history must not keep.
const QString CQtClipboard::kPasswordManagerHint = QStringLiteral("x-kde-passwordManagerHint");

namespace
{
// In this process, Qt passes X11's UTF8_STRING through QString, which replaces invalid UTF-8; a
// format named with its charset comes unconverted.
const QString kUtf8TextFormat = QStringLiteral("text/plain;charset=utf-8");

const QMimeData* Content()
{
    return QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
}
} // namespace

// Our write: the bytes of each format once. Qt asks for a copy of them only where it serves
// them itself: to this process, and on X11 in the formats that it converts.
class CWrittenText : public QMimeData
{
public:
    explicit CWrittenText(CQtClipboard::Formats formats) : m_formats(std::move(formats)) {}

    QStringList formats() const override
    {
        QStringList names;
        for (const auto& [format, bytes] : m_formats)
            names.append(format);
        return names;
    }
    bool hasFormat(const QString& format) const override { return Bytes(format) != nullptr; }
    // Null when the format is not offered.
    std::shared_ptr<const std::string> Bytes(const QString& format) const
    {
        for (const auto& [name, bytes] : m_formats)
            if (name == format)
                return bytes;
        return nullptr;
    }

protected:
    QVariant retrieveData(const QString& format, QMetaType) const override
    {
        const std::shared_ptr<const std::string> bytes = Bytes(format);
        if (!bytes)
            return {};
        return QByteArray(bytes->data(), static_cast<qsizetype>(bytes->size()));
    }

private:
    CQtClipboard::Formats m_formats;
};

CQtClipboard::CQtClipboard(QObject* parent) : IClipboard(parent)
{
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            [this] { OnQtDataChanged(); });
}

CQtClipboard::~CQtClipboard() = default;

void CQtClipboard::OnQtDataChanged()
{
    if (!HoldsOurWrite())
        emit Changed();
}

bool CQtClipboard::HoldsOurWrite() const
{
    return m_pWritten && Content() == m_pWritten;
}

std::shared_ptr<const std::string> CQtClipboard::OurText() const
{
    return HoldsOurWrite() ? WrittenBytes(kTextFormat) : nullptr;
}

std::shared_ptr<const std::string> CQtClipboard::WrittenBytes(const QString& format) const
{
    for (const auto& [name, bytes] : m_written)
        if (name == format)
            return bytes;
    return nullptr;
}

const CQtClipboard::Formats& CQtClipboard::Written() const
{
    return m_written;
}

uint64_t CQtClipboard::BeginRead()
{
    return ++m_nRead;
}

void CQtClipboard::Report(uint64_t nRead, ClipboardContent content)
{
    QMetaObject::invokeMethod(
        this,
        [this, nRead, content = std::move(content)] {
            if (nRead == m_nRead)
                emit ReadDone(content);
        },
        Qt::QueuedConnection);
}

ClipboardContent CQtClipboard::ReadQtContent()
{
    const QMimeData* content = Content();
    if (!content)
        return {ClipboardContent::Kind::NoText, {}};
    if (content->hasFormat(kPasswordManagerHint) &&
        content->data(kPasswordManagerHint).trimmed() == "secret")
        return {ClipboardContent::Kind::Secret, {}};
    if (!content->hasText() && !content->hasFormat(kUtf8TextFormat))
        return {ClipboardContent::Kind::NoText, {}};
    const QByteArray bytes =
        content->data(content->hasFormat(kUtf8TextFormat) ? kUtf8TextFormat : kTextFormat);
    // Qt gives an empty text as an empty array, a failed transfer as a null one.
    if (bytes.isNull())
        return {ClipboardContent::Kind::Unreadable, {}};
    return {ClipboardContent::Kind::Text,
            std::string(bytes.constData(), static_cast<size_t>(bytes.size()))};
}

void CQtClipboard::Read()
{
    const uint64_t nRead = BeginRead();
    ClipboardContent content;
    // A text too large to hold stays on the clipboard as it is.
    try
    {
        content = ReadQtContent();
    }
    catch (const std::bad_alloc&)
    {
        content = {ClipboardContent::Kind::Unreadable, {}};
    }
    Report(nRead, std::move(content));
}

void CQtClipboard::KeepWrite(std::string text, std::string html)
{
    m_written.clear();
    m_written.emplace_back(kTextFormat, std::make_shared<const std::string>(std::move(text)));
    if (!html.empty())
        m_written.emplace_back(kHtmlFormat, std::make_shared<const std::string>(std::move(html)));
}

void CQtClipboard::WriteText(std::string text, std::string html)
{
    KeepWrite(std::move(text), std::move(html));
    auto* content = new CWrittenText(m_written);
    QGuiApplication::clipboard()->setMimeData(content, QClipboard::Clipboard);
    m_pWritten = content;
}
