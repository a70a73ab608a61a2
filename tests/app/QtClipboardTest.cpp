/*
 * Checks the session's clipboard against the real desktop one, through Qt and, when running on
 * X11, through a separate X reader and the xclip program. Each clipboard test builds its own
 * IClipboard and waits until a backend is chosen. Content goes in through WriteText, Qt or another
 * program, and comes out through a read that ends in ReadDone. The system clipboard is shared by
 * the whole run, so a test sets up the content it checks. The X11 tests skip themselves elsewhere.
 */
#include "platform/Platform.h"
#include "platform/x11/X11SelectionReader.h"
#include "platform/x11/Xcb.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QtTest>

#include <future>
#include <memory>

namespace
{
// The clipboard of the session, as the program builds it, once its backend is chosen.
std::unique_ptr<IClipboard> SessionClipboard()
{
    // Kept as the concrete type because IsChosen is asked of it below; the tests then see only
    // IClipboard.
    std::unique_ptr<CSessionClipboard> pClipboard = std::move(CreateDesktopServices().pClipboard);
    // The wait runs the event loop, so the choice can arrive meanwhile. After 10 seconds qFatal
    // ends the whole run.
    if (!QTest::qWaitFor([&pClipboard] { return pClipboard->IsChosen(); }, 10000))
        qFatal("no clipboard was chosen");
    return pClipboard;
}

// One read, waited for: it reports from the event loop, never from within Read.
ClipboardContent ReadNow(IClipboard& clipboard)
{
    // The spy has to listen before Read starts, or a report made too early would go unseen by the
    // check below.
    QSignalSpy done(&clipboard, &IClipboard::ReadDone);
    clipboard.Read();
    if (done.size() != 0)
        qFatal("the read reported from within Read()");
    // Without a report in 15 seconds the result is Unreadable, which TextOf turns into "(no text)"
    // and HasText into false.
    if (!done.wait(15000))
        return {ClipboardContent::Kind::Unreadable, "(no report)"};
    return done.takeFirst().at(0).value<ClipboardContent>();
}

// The placeholder keeps missing text apart from empty text, which comes back as "".
std::string TextOf(IClipboard& clipboard)
{
    const ClipboardContent content = ReadNow(clipboard);
    return content.kind == ClipboardContent::Kind::Text ? content.text : "(no text)";
}

bool HasText(IClipboard& clipboard)
{
    return ReadNow(clipboard).kind == ClipboardContent::Kind::Text;
}
} // namespace

// QtTest runs the private slots in the order declared here, all in one process.
class QtClipboardTest : public QObject
{
    Q_OBJECT

private slots:
    void platformIsChosenInOnePlace();
    void writeReplacesEveryFormatAndKeepsEveryByte();
    void textFormatDecidesWhetherThereIsText();
    void primarySelectionIsNotWatched();
    void newsThatLeavesOurWriteInPlaceIsNoChange();
    void anotherProgramReadsALargeWriteWhole();
    void readsAnotherProgramsContentOnce();
};

void QtClipboardTest::platformIsChosenInOnePlace()
{
    const QByteArray byQt = QGuiApplication::platformName() == "xcb" ? "x11" : "qt";
    QCOMPARE(ChoosePlatform(), byQt);
    qputenv("SNIPMARK_PLATFORM", "x11");
    QCOMPARE(ChoosePlatform(), "x11");
    // Without an X connection the X11 services do what they can: the clipboard in this process.
    const DesktopServices forced = CreateDesktopServices();
    QVERIFY(forced.pClipboard && forced.pHotKey && forced.pBeep && forced.pLockKeys);
    // An unknown value counts as no value: the choice falls back to the one made from Qt's
    // platform name.
    qputenv("SNIPMARK_PLATFORM", "none of ours");
    QCOMPARE(ChoosePlatform(), byQt);
    // The variable belongs to the process, so it is removed before the later tests create their
    // services.
    qunsetenv("SNIPMARK_PLATFORM");
}

void QtClipboardTest::writeReplacesEveryFormatAndKeepsEveryByte()
{
    const auto pClipboard = SessionClipboard();
    IClipboard& clipboard = *pClipboard;
    QSignalSpy changes(&clipboard, &IClipboard::Changed);
    // The clipboard takes ownership of the mime data in setMimeData, so nothing here deletes it.
    auto* rich = new QMimeData;
    rich->setHtml("<b>x</b>");
    rich->setText("x");
    QGuiApplication::clipboard()->setMimeData(rich);

    // The explicit length carries the string past its zero byte; built from the bare literal it
    // would stop after 7 bytes, at \x80.
    const std::string bytes("<PRE>\xff\x80\0z</PRE>", 12);
    clipboard.WriteText(bytes, {});
    // One change comes from setMimeData above and one from WriteText.
    QCOMPARE(changes.size(), 2); // synchronously, inside our own write
    QCOMPARE(TextOf(clipboard), bytes);
    QCOMPARE(QGuiApplication::clipboard()->mimeData()->formats(), QStringList("text/plain"));
}

void QtClipboardTest::textFormatDecidesWhetherThereIsText()
{
    const auto pClipboard = SessionClipboard();
    IClipboard& clipboard = *pClipboard;
    clipboard.WriteText("", {});
    QVERIFY(HasText(clipboard));
    QCOMPARE(TextOf(clipboard), "");

    QGuiApplication::clipboard()->setImage(QImage(4, 4, QImage::Format_RGB32));
    QVERIFY(!HasText(clipboard));

    auto* htmlOnly = new QMimeData;
    htmlOnly->setHtml("<b>x</b>");
    QGuiApplication::clipboard()->setMimeData(htmlOnly);
    QVERIFY(!HasText(clipboard));

    auto* utf8Only = new QMimeData;
    // The text is offered only under the name with a charset, and \xff is not valid UTF-8: the
    // format alone makes it text, and the byte must survive.
    utf8Only->setData("text/plain;charset=utf-8", "a\xffz");
    QGuiApplication::clipboard()->setMimeData(utf8Only);
    QVERIFY(HasText(clipboard));
    QCOMPARE(TextOf(clipboard), "a\xffz");

    QGuiApplication::clipboard()->clear();
    QVERIFY(!HasText(clipboard));
}

void QtClipboardTest::primarySelectionIsNotWatched()
{
    if (!QGuiApplication::clipboard()->supportsSelection())
        QSKIP("this platform has no primary selection");
    const auto pClipboard = SessionClipboard();
    IClipboard& clipboard = *pClipboard;
    QSignalSpy changes(&clipboard, &IClipboard::Changed);
    QGuiApplication::clipboard()->setText("selected", QClipboard::Selection);
    QCOMPARE(changes.size(), 0);
}

void QtClipboardTest::newsThatLeavesOurWriteInPlaceIsNoChange()
{
    const auto pClipboard = SessionClipboard();
    IClipboard& clipboard = *pClipboard;
    // Written before the spy exists, so the change it reports is not counted below.
    clipboard.WriteText("<PRE>x</PRE>", {});
    QSignalSpy changes(&clipboard, &IClipboard::Changed);
    // As when the owner before us quits after our write.
    emit QGuiApplication::clipboard()->dataChanged();
    QCOMPARE(changes.size(), 0);

    // A copy from our own view is a new copy.
    QGuiApplication::clipboard()->setText("<PRE>x</PRE>");
    // The text equals our write, yet it counts: equal content does not make it ours. From here on,
    // bare news is a change again, hence 2 below.
    QCOMPARE(changes.size(), 1);
    emit QGuiApplication::clipboard()->dataChanged();
    QCOMPARE(changes.size(), 2);
}

// Over X11, as another program pastes: a large text goes in steps, whole in each format, also
// in one that Qt converts and serves itself.
void QtClipboardTest::anotherProgramReadsALargeWriteWhole()
{
    if (QGuiApplication::platformName() != "xcb")
        QSKIP("another program's read needs an X server");
    const auto pClipboard = SessionClipboard();
    IClipboard& clipboard = *pClipboard;
    std::string bytes;
    // Runs until at least 3145745 bytes are reached. The running number makes every piece differ,
    // so a lost or swapped step would show.
    for (int i = 0; bytes.size() < (3 << 20) + 17; ++i)
        bytes += "<PRE>\xff\x80" + std::to_string(i) + std::string(1, '\0');
    clipboard.WriteText(bytes, {});
    CX11SelectionReader reader;
    QVERIFY(reader.IsOpen());
    const auto read = [&reader](const char* format) {
        xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
        // Atoms belong to the X server, not to a connection, so the number stays valid for the
        // reader after this connection closes.
        const uint32_t target = InternAtom(connection, format);
        xcb_disconnect(connection);
        // The reader waits for our answers: it reads while the event loop runs.
        auto content = std::async(std::launch::async, [&reader, target] { return reader.Read(target); });
        // This thread owns the clipboard and must keep handling events; waiting in get() straight
        // away would leave the reader without answers.
        while (content.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
            QCoreApplication::processEvents();
        return content.get();
    };
    for (const char* format : {"UTF8_STRING", "text/plain"})
        QVERIFY2(read(format) == bytes, format);
    // Only the length is compared for this format; a failed read counts as 0 bytes.
    QCOMPARE(read("STRING").value_or("").size(), bytes.size());

    clipboard.WriteText("small", {});
    QCOMPARE(read("UTF8_STRING").value_or("(unreadable)"), "small");
}

// Over X11, another program's copy: its bytes as sent, or no text; a newer read wins.
void QtClipboardTest::readsAnotherProgramsContentOnce()
{
    if (QGuiApplication::platformName() != "xcb")
        QSKIP("another program's copy needs an X server");
    if (QStandardPaths::findExecutable("xclip").isEmpty())
        QSKIP("xclip is not installed");
    const auto pClipboard = SessionClipboard();
    IClipboard& clipboard = *pClipboard;
    const auto copy = [](const char* target, const QByteArray& bytes) {
        auto owner = std::make_unique<QProcess>();
        // With -quiet xclip stays in the foreground, so the QProcess remains the clipboard's owner
        // and killing it ends that ownership.
        owner->start("xclip", {"-quiet", "-selection", "clipboard", "-t", target, "-i"});
        owner->write(bytes);
        // xclip reads its input to the end before it offers the content.
        owner->closeWriteChannel();
        owner->waitForStarted();
        return owner;
    };
    auto owner = copy("UTF8_STRING", QByteArray("a\xff\x80<b", 5));
    // A started process need not own the clipboard yet, so the read is repeated until the bytes
    // match or the time runs out.
    QTRY_COMPARE(TextOf(clipboard), std::string("a\xff\x80<b"));

    // Two reads at once: only the newer one reports.
    QSignalSpy done(&clipboard, &IClipboard::ReadDone);
    clipboard.Read();
    clipboard.Read();
    QVERIFY(done.wait(5000));
    // The wait above returns at the first report; these 200 ms give a second one time to show up.
    QTest::qWait(200);
    QCOMPARE(done.size(), 1);

    owner->kill();
    owner->waitForFinished();
    owner = copy("image/png", QByteArray("\x89PNG", 4));
    QTRY_COMPARE(ReadNow(clipboard).kind, ClipboardContent::Kind::NoText);
    owner->kill();
    owner->waitForFinished();
}

QTEST_MAIN(QtClipboardTest)
#include "QtClipboardTest.moc"
