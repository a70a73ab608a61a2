#include "platform/QtClipboard.h"

#include "platform/ClipboardPolicy.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryFile>
#include <QThread>

#include <vector>

const QString CQtClipboard::kTextFormat = QStringLiteral("text/plain");
const QString CQtClipboard::kHtmlFormat = QStringLiteral("text/html");
const QString CQtClipboard::kPasswordManagerHint = QLatin1String(ClipboardPolicy::kSecretHint);
const char CQtClipboard::kKeeperOption[] = "--serve-clipboard";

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
        ClipboardPolicy::IsSecretMark(content->data(kPasswordManagerHint).toStdString()))
        return {ClipboardContent::Kind::Secret, {}};
    if (!content->hasText() && !content->hasFormat(kUtf8TextFormat))
        return {ClipboardContent::Kind::NoText, {}};
    const QByteArray bytes =
        content->data(content->hasFormat(kUtf8TextFormat) ? kUtf8TextFormat : kTextFormat);
    // Qt gives an empty text as an empty array, a failed transfer as a null one.
    if (bytes.isNull() || size_t(bytes.size()) > ClipboardPolicy::kMaxTextBytes)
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

namespace
{
// How long the keeper may take to take the clipboard over.
constexpr int kKeeperStartMs = 2000;
// The keeper's input: "snipmark-keep", then the text's and the html's sizes, a line each, then
// their bytes.
constexpr char kKeptMagic[] = "snipmark-keep\n";
} // namespace

std::optional<std::pair<std::string, std::string>> CQtClipboard::ReadKept(const std::string& bytes)
{
    if (bytes.rfind(kKeptMagic, 0) != 0)
        return std::nullopt;
    size_t at = sizeof kKeptMagic - 1;
    size_t sizes[2];
    for (size_t& size : sizes)
    {
        const size_t end = bytes.find('\n', at);
        if (end == std::string::npos || end == at || end - at > 12)
            return std::nullopt;
        size = 0;
        for (; at < end; ++at)
        {
            if (bytes[at] < '0' || bytes[at] > '9')
                return std::nullopt;
            size = size * 10 + static_cast<size_t>(bytes[at] - '0');
        }
        ++at;
    }
    if (bytes.size() - at != sizes[0] + sizes[1])
        return std::nullopt;
    return std::make_pair(bytes.substr(at, sizes[0]), bytes.substr(at + sizes[0]));
}

void CQtClipboard::StartKeeper(const std::function<bool()>& stillOurs) const
{
    const std::shared_ptr<const std::string> text = WrittenBytes(kTextFormat);
    const std::shared_ptr<const std::string> html = WrittenBytes(kHtmlFormat);
    if (!text)
        return;
    // The input is a file that only we can read, gone once the keeper has it open.
    QTemporaryFile input;
    if (!input.open())
        return;
    const QByteArray header = QByteArray(kKeptMagic) + QByteArray::number(qulonglong(text->size())) +
                              '\n' + QByteArray::number(qulonglong(html ? html->size() : 0)) + '\n';
    if (input.write(header) != header.size() ||
        input.write(text->data(), qint64(text->size())) != qint64(text->size()) ||
        (html && input.write(html->data(), qint64(html->size())) != qint64(html->size())) ||
        !input.flush())
        return;
    QProcess keeper;
    keeper.setProgram(QCoreApplication::applicationFilePath());
    keeper.setArguments({QLatin1String(kKeeperOption)});
    keeper.setStandardInputFile(input.fileName());
    keeper.setStandardOutputFile(QProcess::nullDevice());
    keeper.setStandardErrorFile(QProcess::nullDevice());
    if (!keeper.startDetached())
        return;
    const QDeadlineTimer deadline(kKeeperStartMs);
    while (stillOurs() && !deadline.hasExpired())
    {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
}
