#include "platform/ClipboardPolicy.h"
#include "platform/wayland/PipeTransfer.h"
#include "platform/wayland/WaylandClipboard.h"
#include "spy/SpyCycle.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

using Kind = ClipboardContent::Kind;
Q_DECLARE_METATYPE(ClipboardContent)
Q_DECLARE_METATYPE(CycleOutcome)

// CWaylandClipboard on the tests' compositor, once for each way a compositor offers data
// control, with wayland_peer as the other programs.
class WaylandClipboardTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data();
    void init();
    void cleanup();

    void copyIsSeenAndReadOnce();
    void aClipboardThatCannotServeStaysClosed();
    void aCompositorGoneIsAChange();
    void ourWriteIsServedInEveryTextFormat();
    void ourWriteIsReadAtOnce();
    void ourWriteIsServedWhileTheEventLoopIsBlocked();
    void aReplacedWriteIsServedUntilCancelled();
    void aManagerReofferingOurWriteSettles();
    void secretsTextIsNotReadAndItsClearIsNoText();
    void muteOwnerEndsUnreadableWithinItsBound();
    void transferPastItsSizeFails();
    void pastesServedAtOnceAreBounded();
    void cycleConvertsACopyOnceBesideAManager();
    void cycleConvertsOnceWhateverAManagerGivesBack_data();
    void cycleConvertsOnceWhateverAManagerGivesBack();

private:
    // Runs wayland_peer with these arguments (its output into the file when one is named); an
    // offering one until it says "ready".
    QProcess* StartPeer(const QStringList& arguments, const QString& outputFile = {});
    bool Started(QProcess* peer);
    // The clipboard's content in this format, as another program reads it.
    QByteArray Paste(const QString& mimeType = QStringLiteral("text/plain;charset=utf-8"));
    QByteArray Run(const QStringList& arguments);
    static void End(QProcess* process);
    // What one Read() gives, from the event loop.
    ClipboardContent ReadOnce(CWaylandClipboard& clipboard);

    std::unique_ptr<QTemporaryDir> m_pRuntime;
    QProcess* m_pCompositor = nullptr;
    std::vector<QProcess*> m_peers;
};

void WaylandClipboardTest::initTestCase_data()
{
    QTest::addColumn<QString>("offered");
    QTest::addColumn<QString>("protocol");
    QTest::newRow("ext") << "ext" << "ext-data-control-v1";
    QTest::newRow("wlr") << "wlr" << "wlr-data-control-unstable-v1";
    QTest::newRow("both: ext preferred") << "both" << "ext-data-control-v1";
}

void WaylandClipboardTest::init()
{
    QFETCH_GLOBAL(QString, offered);
    m_pRuntime = std::make_unique<QTemporaryDir>();
    qputenv("XDG_RUNTIME_DIR", m_pRuntime->path().toLocal8Bit());
    qputenv("WAYLAND_DISPLAY", "wayland-test");
    m_pCompositor = new QProcess(this);
    m_pCompositor->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_pCompositor->start(FAKE_COMPOSITOR, {"wayland-test", offered});
    QVERIFY(Started(m_pCompositor));
}

void WaylandClipboardTest::cleanup()
{
    for (QProcess* process : m_peers)
        End(process);
    m_peers.clear();
    if (m_pCompositor)
        End(m_pCompositor);
    m_pCompositor = nullptr;
    m_pRuntime.reset();
}

void WaylandClipboardTest::End(QProcess* process)
{
    process->kill();
    process->waitForFinished(5000);
    delete process;
}

QProcess* WaylandClipboardTest::StartPeer(const QStringList& arguments, const QString& outputFile)
{
    auto* peer = new QProcess;
    peer->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    if (!outputFile.isEmpty())
        peer->setStandardOutputFile(outputFile);
    m_peers.push_back(peer);
    peer->start(WAYLAND_PEER, arguments);
    return peer;
}

bool WaylandClipboardTest::Started(QProcess* process)
{
    // The event loop runs meanwhile: the process may read from us.
    return QTest::qWaitFor([process] { return process->canReadLine(); }, 5000) &&
           process->readLine() == "ready\n";
}

QByteArray WaylandClipboardTest::Run(const QStringList& arguments)
{
    QProcess* peer = StartPeer(arguments);
    if (!QTest::qWaitFor([peer] { return peer->state() == QProcess::NotRunning; }, 10000))
        return "(did not end)";
    return peer->readAllStandardOutput();
}

QByteArray WaylandClipboardTest::Paste(const QString& mimeType)
{
    return Run({"paste", mimeType});
}

ClipboardContent WaylandClipboardTest::ReadOnce(CWaylandClipboard& clipboard)
{
    QSignalSpy done(&clipboard, &IClipboard::ReadDone);
    clipboard.Read();
    // Never from within Read().
    if (!done.isEmpty() || !done.wait(10000))
        return {Kind::Unreadable, "(no ReadDone)"};
    QTest::qWait(100);
    if (done.size() != 1)
        return {Kind::Unreadable, "(more than one ReadDone)"};
    return done.first().first().value<ClipboardContent>();
}

void WaylandClipboardTest::copyIsSeenAndReadOnce()
{
    QFETCH_GLOBAL(QString, protocol);
    // What the clipboard held before we came is no change.
    QVERIFY(Started(StartPeer({"copy", "before"})));
    CWaylandClipboard clipboard;
    QCOMPARE(clipboard.ProtocolName(), protocol);
    QSignalSpy changes(&clipboard, &IClipboard::Changed);
    QTest::qWait(200);
    QCOMPARE(changes.size(), 0);

    QProcess* owner = StartPeer({"copy", "int x = a<b;\n"});
    QVERIFY(Started(owner));
    QTRY_COMPARE_WITH_TIMEOUT(changes.size(), 1, 5000);
    // A second Read() supersedes the first and shares its transfer: one answer, one read.
    QSignalSpy done(&clipboard, &IClipboard::ReadDone);
    clipboard.Read();
    clipboard.Read();
    QVERIFY(done.wait(5000));
    QTest::qWait(200);
    QCOMPARE(done.size(), 1);
    const auto content = done.first().first().value<ClipboardContent>();
    QCOMPARE(content.kind, Kind::Text);
    QCOMPARE(content.text, "int x = a<b;\n");
    QCOMPARE(owner->readAllStandardOutput(), "sent text/plain;charset=utf-8\n");
    QCOMPARE(changes.size(), 1);

    // A picture alone offers no text.
    QVERIFY(Started(StartPeer({"copy", "PNG", "image/png"})));
    QTRY_COMPARE_WITH_TIMEOUT(changes.size(), 2, 5000);
    QCOMPARE(ReadOnce(clipboard).kind, Kind::NoText);
}

void WaylandClipboardTest::aClipboardThatCannotServeStaysClosed()
{
    QVERIFY(Started(StartPeer({"copy", "before"})));
    // With the limit at the second free descriptor, the connection gets the first and the
    // serving thread's wake-up none.
    const int first = open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int second = open("/dev/null", O_RDONLY | O_CLOEXEC);
    close(first);
    close(second);
    rlimit limit{};
    QCOMPARE(getrlimit(RLIMIT_NOFILE, &limit), 0);
    const rlimit saved = limit;
    limit.rlim_cur = static_cast<rlim_t>(second);
    QCOMPARE(setrlimit(RLIMIT_NOFILE, &limit), 0);
    CWaylandClipboard clipboard;
    QCOMPARE(setrlimit(RLIMIT_NOFILE, &saved), 0);
    QVERIFY(!clipboard.IsOpen());
    // Its write takes nothing over: the other program's copy is still what others paste.
    clipboard.WriteText("after", {});
    QCOMPARE(Paste(), "before");
}

void WaylandClipboardTest::aCompositorGoneIsAChange()
{
    // Our write goes with the compositor: whoever waits for the next change (the keeper of our
    // write) hears of it, and the content can no longer be read.
    CWaylandClipboard clipboard;
    clipboard.WriteText("<PRE>ours</PRE>", {});
    QSignalSpy changes(&clipboard, &IClipboard::Changed);
    End(std::exchange(m_pCompositor, nullptr));
    QVERIFY(changes.wait(5000));
    QVERIFY(!clipboard.IsOpen());
    QCOMPARE(ReadOnce(clipboard).kind, Kind::Unreadable);
}

void WaylandClipboardTest::ourWriteIsServedInEveryTextFormat()
{
    CWaylandClipboard clipboard;
    QSignalSpy changes(&clipboard, &IClipboard::Changed);
    const std::string text = "<PRE>a&lt;b \xc3\xa4</PRE>";
    const std::string html = "<meta charset=\"utf-8\"><PRE style=\"x\">a&lt;b</PRE>";
    clipboard.WriteText(text, html);
    // At once, inside our own write; the compositor's news of it later is none.
    QCOMPARE(changes.size(), 1);
    // Offered through data control alone: Qt's clipboard, XWayland's in a session, is left
    // alone, or the compositor's bridge would copy one owner's offer into the other's.
    const QMimeData* qtContent = QGuiApplication::clipboard()->mimeData();
    QVERIFY(!qtContent || !qtContent->hasText());
    QCOMPARE(Paste(), QByteArray::fromStdString(text));
    QCOMPARE(changes.size(), 1);

    // A large text goes out whole, in many writes.
    std::string large(6 * 1024 * 1024, 'x');
    for (size_t i = 0; i < large.size(); i += 4099)
        large[i] = '\n';
    clipboard.WriteText(large, {});
    QCOMPARE(Run({"types"}), "text/plain;charset=utf-8\nUTF8_STRING\ntext/plain\nSTRING\nTEXT\n");
    QVERIFY(Paste() == QByteArray::fromStdString(large));
    QTest::qWait(200);
    QCOMPARE(changes.size(), 2);
}

void WaylandClipboardTest::ourWriteIsReadAtOnce()
{
    // Right after our write, before the compositor tells of it, and while the program before
    // still has its copy.
    QProcess* owner = StartPeer({"copy", "before"});
    QVERIFY(Started(owner));
    CWaylandClipboard clipboard;
    clipboard.WriteText("<PRE>ours</PRE>", {});
    const ClipboardContent content = ReadOnce(clipboard);
    QCOMPARE(content.kind, Kind::Text);
    QCOMPARE(content.text, "<PRE>ours</PRE>");
    QCOMPARE(owner->readAllStandardOutput(), "");
}

void WaylandClipboardTest::ourWriteIsServedWhileTheEventLoopIsBlocked()
{
    // As while Qt's clipboard waits for XWayland on a paste of our write into our own window:
    // other programs' pastes are served meanwhile, and one that never reads holds up none.
    CWaylandClipboard clipboard;
    const std::string text(1024 * 1024, 'y'); // more than a pipe holds
    const std::string html = "<PRE>y</PRE>";
    clipboard.WriteText(text, html);
    QCOMPARE(Paste("text/html"), QByteArray::fromStdString(html));
    QVERIFY(Started(StartPeer({"hold"})));
    const QString textFile = m_pRuntime->filePath("text"), htmlFile = m_pRuntime->filePath("html");
    StartPeer({"paste"}, textFile);
    StartPeer({"paste", "text/html"}, htmlFile);
    // Blocked, the event loop not running, until both have all (or long past any bound).
    const auto complete = [](const QString& file, const std::string& bytes) {
        return QFileInfo(file).size() == static_cast<qint64>(bytes.size());
    };
    QElapsedTimer blocked;
    blocked.start();
    while (!(complete(textFile, text) && complete(htmlFile, html)) && blocked.elapsed() < 10000)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const auto contentOf = [](const QString& name) {
        QFile file(name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    };
    const QByteArray pasted = contentOf(textFile);
    QVERIFY2(pasted == QByteArray::fromStdString(text),
             qPrintable(QString("%1 bytes pasted").arg(pasted.size())));
    QCOMPARE(contentOf(htmlFile), QByteArray::fromStdString(html));
}

void WaylandClipboardTest::aReplacedWriteIsServedUntilCancelled()
{
    // On a compositor that tells a replaced source late of its cancel: a paste of our write
    // already on its way when our next write replaced it.
    QFETCH_GLOBAL(QString, offered);
    End(std::exchange(m_pCompositor, nullptr));
    m_pCompositor = new QProcess(this);
    m_pCompositor->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_pCompositor->start(FAKE_COMPOSITOR, {"wayland-test", offered, "late-cancel"});
    QVERIFY(Started(m_pCompositor));

    CWaylandClipboard clipboard;
    auto first = std::make_shared<const CFormatBytes>(std::string("<PRE>first</PRE>"));
    const std::weak_ptr<const CFormatBytes> firstKept = first;
    clipboard.Write({std::move(first), {}});
    QProcess* late = StartPeer({"paste-later"});
    QVERIFY(Started(late));
    clipboard.WriteText("<PRE>second</PRE>", {});
    QCOMPARE(Paste(), "<PRE>second</PRE>");
    // Its own bytes, not the newer write's, nor none.
    late->write("\n");
    QTRY_COMPARE_WITH_TIMEOUT(late->state(), QProcess::NotRunning, 10000);
    QCOMPARE(late->readAllStandardOutput(), "<PRE>first</PRE>");
    QVERIFY(!firstKept.expired());
    // Cancelled, the source keeps nothing.
    m_pCompositor->write("\n");
    QTRY_VERIFY_WITH_TIMEOUT(firstKept.expired(), 5000);
    QCOMPARE(Paste(), "<PRE>second</PRE>");

    // Never cancelled, a few writes later the bytes go all the same.
    auto third = std::make_shared<const CFormatBytes>(std::string("<PRE>third</PRE>"));
    const std::weak_ptr<const CFormatBytes> thirdKept = third;
    clipboard.Write({std::move(third), {}});
    for (const char* text : {"4", "5", "6"})
        clipboard.WriteText(text, {});
    QCOMPARE(Paste(), "6");
    QVERIFY(thirdKept.expired());
}

void WaylandClipboardTest::aManagerReofferingOurWriteSettles()
{
    // As it was, and with a line break added, as some managers do.
    for (const QString& suffix : {QString(), QStringLiteral("\n")})
    {
        CWaylandClipboard clipboard;
        QSignalSpy changes(&clipboard, &IClipboard::Changed);
        QProcess* manager = StartPeer({"manager", suffix});
        QVERIFY(Started(manager));
        clipboard.WriteText("<PRE>m</PRE>", {});
        QVERIFY(QTest::qWaitFor([manager] { return manager->canReadLine(); }, 5000));
        QCOMPARE(manager->readLine(), "re-offered\n");
        QTest::qWait(300);
        QCOMPARE(changes.size(), 1);
        QCOMPARE(Paste(), "<PRE>m</PRE>" + suffix.toUtf8());
        QCOMPARE(ReadOnce(clipboard).text, "<PRE>m</PRE>");
        std::erase(m_peers, manager);
        End(manager);

        // The same text copied again later is a copy of its own (the manager's end emptied the
        // clipboard meanwhile).
        QTest::qWait(CWaylandClipboard::kReofferDelayMs + 200);
        const qsizetype nBefore = changes.size();
        QVERIFY(Started(StartPeer({"copy", "<PRE>m</PRE>"})));
        QTRY_COMPARE_WITH_TIMEOUT(changes.size(), nBefore + 1, 5000);
    }
}

void WaylandClipboardTest::secretsTextIsNotReadAndItsClearIsNoText()
{
    CWaylandClipboard clipboard;
    QSignalSpy changes(&clipboard, &IClipboard::Changed);
    QProcess* owner = StartPeer({"secret", "hunter2"});
    QVERIFY(Started(owner));
    QTRY_COMPARE_WITH_TIMEOUT(changes.size(), 1, 5000);
    QCOMPARE(ReadOnce(clipboard).kind, Kind::Secret);
    // The mark's value alone, never the text.
    QCOMPARE(owner->readAllStandardOutput(), "sent x-kde-passwordManagerHint\n");

    Run({"clear"});
    QTRY_COMPARE_WITH_TIMEOUT(changes.size(), 2, 5000);
    QCOMPARE(ReadOnce(clipboard).kind, Kind::NoText);
}

void WaylandClipboardTest::muteOwnerEndsUnreadableWithinItsBound()
{
    CWaylandClipboard clipboard;
    QSignalSpy changes(&clipboard, &IClipboard::Changed);
    QVERIFY(Started(StartPeer({"mute"})));
    QTRY_COMPARE_WITH_TIMEOUT(changes.size(), 1, 5000);
    int nTicks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, [&nTicks] { ++nTicks; });
    ticker.start(20);
    QElapsedTimer clock;
    clock.start();
    const ClipboardContent content = ReadOnce(clipboard);
    const qint64 nElapsed = clock.elapsed() - 100; // ReadOnce's wait for a second answer
    QCOMPARE(content.kind, Kind::Unreadable);
    // Qt's timers may fire up to 5 % early.
    QVERIFY2(nElapsed >= ClipboardPolicy::kStepTimeout.count() * 95 / 100 - 50 &&
                 nElapsed < ClipboardPolicy::kStepTimeout.count() + 1000,
             qPrintable(QString::number(nElapsed)));
    // The event loop ran meanwhile.
    QVERIFY2(nTicks > nElapsed / 20 / 2, qPrintable(QString::number(nTicks)));
}

void WaylandClipboardTest::transferPastItsSizeFails()
{
    // A text of the size bound passes; one byte more fails, while the writer still writes.
    for (const size_t nExtra : {size_t{0}, size_t{1}})
    {
        int fds[2];
        QVERIFY(pipe(fds) == 0);
        const std::string text(100 + nExtra, 'x');
        std::optional<std::optional<std::string>> result;
        new CPipeTransfer(fds[0], [&result](std::optional<std::string> bytes) { result = bytes; },
                          this, 100);
        QCOMPARE(write(fds[1], text.data(), text.size()), ssize_t(text.size()));
        if (nExtra == 0)
            close(fds[1]);
        QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 5000);
        QCOMPARE(result->has_value(), nExtra == 0);
        if (nExtra != 0)
            close(fds[1]);
    }
}

void WaylandClipboardTest::pastesServedAtOnceAreBounded()
{
    // Readers that never read hold their transfers until the step's bound: as many as the
    // bound allows, then one more paste is refused, and served again once they are dropped.
    CWaylandClipboard clipboard;
    const std::string text(1024 * 1024, 'z'); // more than a pipe holds
    clipboard.WriteText(text, {});
    for (size_t i = 0; i < ClipboardPolicy::kMaxServedAtOnce; ++i)
        QVERIFY(Started(StartPeer({"hold"})));
    QTest::qWait(200);
    QCOMPARE(Paste(), QByteArray());
    QTest::qWait(ClipboardPolicy::kStepTimeout.count() + 500);
    QVERIFY(Paste() == QByteArray::fromStdString(text));
}

void WaylandClipboardTest::cycleConvertsACopyOnceBesideAManager()
{
    // The spy cycle on this clipboard: the Changed of our own write comes inside WriteText,
    // while the cycle writes, and the manager's re-offers of the result convert nothing.
    CWaylandClipboard clipboard;
    CSpyCycle cycle(clipboard, [] { return SpySettings{true, 1, DecorationSet::Defaults(), true}; });
    cycle.SetLanguage(0);
    connect(&clipboard, &IClipboard::Changed, &cycle, &CSpyCycle::OnDrawClipboard);
    QSignalSpy ended(&cycle, &CSpyCycle::CycleEnded);
    QVERIFY(Started(StartPeer({"copy", "a<b"})));
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 5000);
    QCOMPARE(Paste(), "<PRE>a&lt;b</PRE>");
    QVERIFY(Paste("text/html").contains("a&lt;b"));
    QProcess* manager = StartPeer({"manager", "\n", "current"});
    QVERIFY(Started(manager));
    QVERIFY(QTest::qWaitFor([manager] { return manager->canReadLine(); }, 5000));
    QCOMPARE(manager->readLine(), "re-offered\n");
    QTest::qWait(CWaylandClipboard::kReofferDelayMs);
    QCOMPARE(ended.size(), 1);
    QCOMPARE(Paste(), "<PRE>a&lt;b</PRE>\n");
}

void WaylandClipboardTest::cycleConvertsOnceWhateverAManagerGivesBack_data()
{
    QTest::addColumn<QStringList>("manager");
    QTest::addColumn<bool>("startedBeforeTheCopy");
    QTest::addColumn<QByteArray>("pasted");
    const QByteArray result = "<PRE>a&lt;b\r\nc</PRE>";
    // Our CR LF line ends given back as LF, in one of our types.
    QTest::newRow("line ends") << QStringList{"manager-lf", "current"} << false
                               << QByteArray(result).replace("\r", "");
    // Replaced before it was read: read again, then our write is offered again.
    QTest::newRow("empty") << QStringList{"manager-empty", "current"} << false << result;
    // The copy our write converted, put back over it.
    QTest::newRow("lagging") << QStringList{"manager-lagging"} << true << result;
}

void WaylandClipboardTest::cycleConvertsOnceWhateverAManagerGivesBack()
{
    QFETCH(QStringList, manager);
    QFETCH(bool, startedBeforeTheCopy);
    QFETCH(QByteArray, pasted);
    CWaylandClipboard clipboard;
    CSpyCycle cycle(clipboard, [] {
        SpySettings settings;
        settings.bSpy = true;
        settings.decorations = DecorationSet::Defaults();
        settings.bRichPaste = true;
        return settings;
    });
    cycle.SetLanguage(0);
    connect(&clipboard, &IClipboard::Changed, &cycle, &CSpyCycle::OnDrawClipboard);
    QSignalSpy ended(&cycle, &CSpyCycle::CycleEnded);
    // A manager already running reads the copy at once, maybe before the copy says it is ready.
    if (startedBeforeTheCopy)
        QVERIFY(Started(StartPeer(manager)));
    QProcess* copy = StartPeer({"copy", "a<b\nc"});
    QVERIFY(startedBeforeTheCopy || Started(copy));
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 5000);
    if (!startedBeforeTheCopy)
        QVERIFY(Started(StartPeer(manager)));
    QTest::qWait(CWaylandClipboard::kReofferDelayMs + 500);
    QCOMPARE(ended.size(), 1);
    QCOMPARE(Paste(), pasted);
}

QTEST_MAIN(WaylandClipboardTest)
#include "WaylandClipboardTest.moc"
