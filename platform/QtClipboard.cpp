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

// In this process, Qt passes X11's UTF8_STRING through QString, which replaces invalid UTF-8; a
// format named with its charset comes unconverted.
const QString CQtClipboard::kUtf8TextFormat = QStringLiteral("text/plain;charset=utf-8");

namespace
{

const QMimeData* Content()
{
    return QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
}
} // namespace

// Our write: the bytes of each format once, those made on request made when first asked for. Qt
// asks for a copy of them only where it serves them itself: to this process, and on X11 in the
// formats that it converts.
class CWrittenText : public QMimeData
{
public:
    void Add(const QString& format, std::shared_ptr<const CFormatBytes> bytes)
    {
        m_formats.append(format);
        m_bytes.push_back(std::move(bytes));
    }

    QStringList formats() const override { return m_formats; }
    bool hasFormat(const QString& format) const override { return m_formats.contains(format); }
    // Null when the format is not offered.
    std::shared_ptr<const CFormatBytes> Format(const QString& format) const
    {
        const qsizetype index = m_formats.indexOf(format);
        return index < 0 ? nullptr : m_bytes[static_cast<size_t>(index)];
    }
    // Made now where they are made on request.
    std::shared_ptr<const std::string> Bytes(const QString& format) const
    {
        const std::shared_ptr<const CFormatBytes> bytes = Format(format);
        if (!bytes)
            return nullptr;
        return {bytes, &bytes->Bytes()};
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
    QStringList m_formats;
    std::vector<std::shared_ptr<const CFormatBytes>> m_bytes;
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
    const std::shared_ptr<const CFormatBytes> bytes = WrittenFormat(format);
    if (!bytes)
        return nullptr;
    return {bytes, &bytes->Bytes()};
}

std::shared_ptr<const CFormatBytes> CQtClipboard::WrittenFormat(const QString& format) const
{
    if (format == kTextFormat)
        return m_written.text;
    for (const auto& [mimeType, bytes] : m_written.formats)
        if (QString::fromStdString(mimeType) == format)
            return bytes;
    return nullptr;
}

const WrittenContent& CQtClipboard::Written() const
{
    return m_written;
}

void CQtClipboard::ReleaseWrite()
{
    m_written = {};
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

void CQtClipboard::KeepWrite(WrittenContent content)
{
    m_written = std::move(content);
}

void CQtClipboard::Write(WrittenContent content)
{
    KeepWrite(std::move(content));
    auto* written = new CWrittenText;
    written->Add(kTextFormat, m_written.text);
    for (const auto& [mimeType, bytes] : m_written.formats)
        written->Add(QString::fromStdString(mimeType), bytes);
    QGuiApplication::clipboard()->setMimeData(written, QClipboard::Clipboard);
    m_pWritten = written;
}

namespace
{
// How long the keeper may take to take the clipboard over.
constexpr int kKeeperStartMs = 2000;
// The keeper's input: "snipmark-keep", then each format of the write, the text first as
// text/plain: its MIME type and its size, a line each, then its bytes.
constexpr char kKeptMagic[] = "snipmark-keep\n";

// The line at `at`, which it passes; nothing when there is no line end.
std::optional<std::string> TakeLine(const std::string& bytes, size_t& at)
{
    const size_t end = bytes.find('\n', at);
    if (end == std::string::npos)
        return std::nullopt;
    std::string line = bytes.substr(at, end - at);
    at = end + 1;
    return line;
}

std::optional<size_t> SizeOf(const std::string& line)
{
    if (line.empty() || line.size() > 15 || line.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoull(line);
}
} // namespace

std::optional<WrittenContent> CQtClipboard::ReadKept(const std::string& bytes)
{
    if (bytes.rfind(kKeptMagic, 0) != 0)
        return std::nullopt;
    WrittenContent content;
    for (size_t at = sizeof kKeptMagic - 1; at < bytes.size();)
    {
        const std::optional<std::string> mimeType = TakeLine(bytes, at);
        const std::optional<std::string> sizeLine = TakeLine(bytes, at);
        const std::optional<size_t> size = sizeLine ? SizeOf(*sizeLine) : std::nullopt;
        if (!mimeType || !size || *size > bytes.size() - at ||
            (*mimeType == kTextFormat.toStdString()) != !content.text)
            return std::nullopt;
        auto format = std::make_shared<const CFormatBytes>(bytes.substr(at, *size));
        at += *size;
        if (!content.text)
            content.text = std::move(format);
        else
            content.Add(*mimeType, std::move(format));
    }
    if (!content.text)
        return std::nullopt;
    return content;
}

void CQtClipboard::StartKeeper(const std::function<bool()>& stillOurs) const
{
    if (!m_written.text)
        return;
    // The input is a file that only we can read, gone once the keeper has it open. The formats
    // made on request are made now.
    QTemporaryFile input;
    if (!input.open())
        return;
    const auto put = [&input](const std::string& mimeType, const CFormatBytes& format) {
        const std::string& bytes = format.Bytes();
        const QByteArray header = QByteArray::fromStdString(mimeType) + '\n' +
                                  QByteArray::number(qulonglong(bytes.size())) + '\n';
        return input.write(header) == header.size() &&
               input.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size());
    };
    bool bWritten = input.write(kKeptMagic) == qint64(sizeof kKeptMagic - 1) &&
                    put(kTextFormat.toStdString(), *m_written.text);
    for (const auto& [mimeType, bytes] : m_written.formats)
        bWritten = bWritten && put(mimeType, *bytes);
    if (!bWritten || !input.flush())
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
    // Qt hears of it too, or it would hand the write to a clipboard manager once more as it ends.
    QThread::msleep(20);
    QCoreApplication::processEvents();
}
