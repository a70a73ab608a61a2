#include "platform/ClipboardPolicy.h"
#include "platform/Platform.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>

#include <memory>
#include <string>
#include <utility>
#include <vector>

// What every clipboard backend promises, the same cases for each: the backend is the one that
// CONTRACT_BACKEND names (qt, x11, wayland), built as the program builds it. Another program's
// copy is Qt's own clipboard on the Qt-only base, where nothing else shares it, and elsewhere
// Snipmark's keeper (snipmark --serve-clipboard) in a process of its own.

using Kind = ClipboardContent::Kind;
using Formats = std::vector<std::pair<std::string, std::string>>;

namespace
{
QByteArray Backend()
{
    return qgetenv("CONTRACT_BACKEND");
}

// The keeper's input: its text first, then the other formats.
QByteArray KeeperInput(const Formats& formats)
{
    QByteArray input("snipmark-keep\n");
    for (const auto& [mimeType, bytes] : formats)
        input += QByteArray::fromStdString(mimeType) + '\n' + QByteArray::number(qulonglong(bytes.size())) +
                 '\n' + QByteArray::fromStdString(bytes);
    return input;
}
} // namespace

class ClipboardContractTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void ourWriteIsPastedByteForByteInEveryTextType();
    void anotherCopyIsToldAndOurWriteIsNot();
    void secretIsTheMarkValueSecret_data();
    void secretIsTheMarkValueSecret();
    void readPastTheSizeBoundFailsCleanly();
    void largeCopyIsReadByteForByte();
    void ourWriteIsLetGoOnceAnotherCopyReplacesIt();

private:
    std::unique_ptr<IClipboard> Clipboard();
    // Another program's copy of these formats (the text, as text/plain, first); true once the
    // clipboard told of it.
    bool CopyElsewhere(IClipboard& clipboard, const Formats& formats);
    // What another program pastes in this format; null when it gets nothing.
    QByteArray Paste(const QString& mimeType);
    // The text types another program may paste byte for byte (X11's STRING is Latin-1).
    QStringList TextTypes() const;
    ClipboardContent ReadOnce(IClipboard& clipboard);
    bool RunToEnd(QProcess& process, const QString& program, const QStringList& arguments);

    std::unique_ptr<QTemporaryDir> m_pRuntime;
    QProcess* m_pCompositor = nullptr;
    std::vector<std::unique_ptr<QProcess>> m_owners;
};

void ClipboardContractTest::initTestCase()
{
    const QByteArray backend = Backend();
    QVERIFY2(backend == "qt" || backend == "x11" || backend == "wayland", backend.constData());
    if (backend == "wayland")
    {
        m_pRuntime = std::make_unique<QTemporaryDir>();
        qputenv("XDG_RUNTIME_DIR", m_pRuntime->path().toLocal8Bit());
        qputenv("WAYLAND_DISPLAY", "wayland-contract");
        m_pCompositor = new QProcess(this);
        m_pCompositor->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_pCompositor->start(FAKE_COMPOSITOR, {"wayland-contract", "ext"});
        QVERIFY(QTest::qWaitFor([this] { return m_pCompositor->canReadLine(); }, 5000));
        QCOMPARE(m_pCompositor->readLine(), "ready\n");
    }
    qputenv("SNIPMARK_PLATFORM", backend == "qt" ? QByteArray() : backend);
}

void ClipboardContractTest::cleanupTestCase()
{
    if (m_pCompositor)
    {
        m_pCompositor->kill();
        m_pCompositor->waitForFinished(5000);
    }
}

void ClipboardContractTest::cleanup()
{
    for (const auto& owner : m_owners)
    {
        owner->kill();
        owner->waitForFinished(5000);
    }
    m_owners.clear();
}

std::unique_ptr<IClipboard> ClipboardContractTest::Clipboard()
{
    DesktopServices services = CreateDesktopServices();
    if (!QTest::qWaitFor([&services] { return services.pClipboard->IsChosen(); }, 10000))
        qFatal("no clipboard was chosen");
    const char* expected = Backend() == "qt" ? "Qt" : Backend() == "x11" ? "X11" : "Wayland";
    if (!services.pClipboard->Name().startsWith(QLatin1String(expected)))
        qFatal("the clipboard is %s, not %s", qPrintable(services.pClipboard->Name()), expected);
    return std::move(services.pClipboard);
}

bool ClipboardContractTest::CopyElsewhere(IClipboard& clipboard, const Formats& formats)
{
    QSignalSpy changes(&clipboard, &IClipboard::Changed);
    if (Backend() == "qt")
    {
        auto* content = new QMimeData;
        for (const auto& [mimeType, bytes] : formats)
            content->setData(QString::fromStdString(mimeType), QByteArray::fromStdString(bytes));
        QGuiApplication::clipboard()->setMimeData(content);
    }
    else
    {
        auto* input = new QTemporaryFile(this);
        if (!input->open() || input->write(KeeperInput(formats)) < 0 || !input->flush())
            return false;
        auto owner = std::make_unique<QProcess>();
        owner->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        owner->setStandardInputFile(input->fileName());
        owner->start(SNIPMARK, {"--serve-clipboard"});
        m_owners.push_back(std::move(owner));
    }
    return changes.size() == 1 || (changes.wait(10000) && changes.size() == 1);
}

QStringList ClipboardContractTest::TextTypes() const
{
    if (Backend() == "qt")
        return {"text/plain"};
    if (Backend() == "x11")
        return {"UTF8_STRING", "text/plain;charset=utf-8", "text/plain"};
    QStringList types;
    for (const char* type : ClipboardPolicy::kTextTypes)
        types << QLatin1String(type);
    return types;
}

bool ClipboardContractTest::RunToEnd(QProcess& process, const QString& program, const QStringList& arguments)
{
    process.start(program, arguments);
    // The event loop runs meanwhile: we serve what the process reads.
    return QTest::qWaitFor([&process] { return process.state() == QProcess::NotRunning; }, 10000) &&
           process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QByteArray ClipboardContractTest::Paste(const QString& mimeType)
{
    if (Backend() == "qt")
        return QGuiApplication::clipboard()->mimeData()->data(mimeType);
    QProcess reader;
    const bool bRead = Backend() == "x11"
                           ? RunToEnd(reader, "xclip", {"-o", "-selection", "clipboard", "-t", mimeType})
                           : RunToEnd(reader, WAYLAND_PEER, {"paste", mimeType});
    return bRead ? reader.readAllStandardOutput() : QByteArray();
}

ClipboardContent ClipboardContractTest::ReadOnce(IClipboard& clipboard)
{
    QSignalSpy done(&clipboard, &IClipboard::ReadDone);
    clipboard.Read();
    // Never from within Read().
    if (!done.isEmpty() || !done.wait(20000))
        return {Kind::Unreadable, "(no ReadDone)"};
    return done.first().first().value<ClipboardContent>();
}

void ClipboardContractTest::ourWriteIsPastedByteForByteInEveryTextType()
{
    const auto pClipboard = Clipboard();
    const std::string text("<PRE>a&lt;b \xc3\xa4\xff\x80\r\n\0z</PRE>", 27);
    const std::string html("<meta charset=\"utf-8\"><PRE style=\"x\">a&lt;b</PRE>");
    pClipboard->WriteText(text, html);
    for (const QString& type : TextTypes())
        QVERIFY2(Paste(type) == QByteArray::fromStdString(text), qPrintable(type));
    QCOMPARE(Paste("text/html"), QByteArray::fromStdString(html));
    const ClipboardContent ours = ReadOnce(*pClipboard);
    QCOMPARE(ours.kind, Kind::Text);
    QCOMPARE(ours.text, text);

    // The next write without html offers none.
    pClipboard->WriteText("int x;", {});
    QCOMPARE(Paste(TextTypes().first()), "int x;");
    QCOMPARE(Paste("text/html"), QByteArray());
}

void ClipboardContractTest::anotherCopyIsToldAndOurWriteIsNot()
{
    const auto pClipboard = Clipboard();
    QVERIFY(CopyElsewhere(*pClipboard, {{"text/plain", "int a = b<c;\n"}}));
    const ClipboardContent theirs = ReadOnce(*pClipboard);
    QCOMPARE(theirs.kind, Kind::Text);
    QCOMPARE(theirs.text, "int a = b<c;\n");

    // Our write is told once, inside the write, and never again as the desktop hears of it.
    QSignalSpy changes(pClipboard.get(), &IClipboard::Changed);
    pClipboard->WriteText("<PRE>int a;</PRE>", {});
    QCOMPARE(changes.size(), 1);
    QTest::qWait(500);
    QCOMPARE(changes.size(), 1);

    // The next copy after ours is told again.
    QVERIFY(CopyElsewhere(*pClipboard, {{"text/plain", "next"}}));
    QCOMPARE(ReadOnce(*pClipboard).text, "next");
}

void ClipboardContractTest::secretIsTheMarkValueSecret_data()
{
    QTest::addColumn<QByteArray>("mark");
    QTest::addColumn<bool>("secret");
    QTest::newRow("secret") << QByteArray("secret") << true;
    QTest::newRow("secret with a line end") << QByteArray("secret\n") << true;
    QTest::newRow("another value") << QByteArray("no") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void ClipboardContractTest::secretIsTheMarkValueSecret()
{
    QFETCH(QByteArray, mark);
    QFETCH(bool, secret);
    const auto pClipboard = Clipboard();
    QVERIFY(CopyElsewhere(*pClipboard, {{"text/plain", "hunter2"}, {ClipboardPolicy::kSecretHint, mark.toStdString()}}));
    const ClipboardContent content = ReadOnce(*pClipboard);
    QCOMPARE(content.kind, secret ? Kind::Secret : Kind::Text);
    QCOMPARE(content.text, secret ? "" : "hunter2");
}

void ClipboardContractTest::readPastTheSizeBoundFailsCleanly()
{
    const auto pClipboard = Clipboard();
    QVERIFY(CopyElsewhere(*pClipboard, {{"text/plain", std::string(ClipboardPolicy::kMaxTextBytes + 1, 'x')}}));
    const ClipboardContent content = ReadOnce(*pClipboard);
    QCOMPARE(content.kind, Kind::Unreadable);
    QVERIFY(content.text.empty());
    // The next copy is read again.
    QVERIFY(CopyElsewhere(*pClipboard, {{"text/plain", "small"}}));
    QCOMPARE(ReadOnce(*pClipboard).text, "small");
}

void ClipboardContractTest::largeCopyIsReadByteForByte()
{
    // In many steps, through several growths of the reader's buffer; no byte repeats a page
    // apart, so that a page lost on the way shows.
    const auto pClipboard = Clipboard();
    std::string text(size_t{5} << 20, '\0');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char>('a' + (i / 4093 + i) % 26);
    QVERIFY(CopyElsewhere(*pClipboard, {{"text/plain", text}}));
    const ClipboardContent content = ReadOnce(*pClipboard);
    QCOMPARE(content.kind, Kind::Text);
    QVERIFY(content.text == text);
}

void ClipboardContractTest::ourWriteIsLetGoOnceAnotherCopyReplacesIt()
{
    // On Wayland our write stays, to be offered again over a manager's stale copy; the Qt-only
    // base keeps it until the next.
    if (Backend() != "x11")
        QSKIP("X11 only");
    const auto pClipboard = Clipboard();
    auto text = std::make_shared<const CFormatBytes>(std::string(size_t{1} << 20, 'x'));
    const std::weak_ptr<const CFormatBytes> written = text;
    pClipboard->Write({std::move(text), {}});
    QCOMPARE(Paste("UTF8_STRING").size(), qsizetype{1} << 20);
    QVERIFY(!written.expired());
    QVERIFY(CopyElsewhere(*pClipboard, {{"text/plain", "next"}}));
    QTRY_VERIFY(written.expired());
}

QTEST_MAIN(ClipboardContractTest)
#include "ClipboardContractTest.moc"
