/*
 * Tests how a second start reaches the copy already running: the request and answer lines, the
 * choice of a socket path, and a real exchange over a socket. Ask plays the client on another
 * thread while this thread runs the event loop that CInstanceServer needs. The path tests steer
 * InstanceSocketPath through XDG_RUNTIME_DIR and TMPDIR, which belong to the whole process, so a
 * value set in one test lasts into the next unless it is unset.
 */
#include "app/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <future>

namespace
{
const QFile::Permissions kOthers =
    QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;

// A socket file that nobody listens on: what a killed copy leaves behind.
bool MakeStaleSocket(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
    // bind creates the file and close does not remove it; as listen is not called in between, a
    // later connect finds the file but is refused.
    const bool bBound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bBound && QFile::exists(path);
}

// Asks from another thread while this one serves.
InstanceAnswer Ask(const QString& path, InstanceRequest request)
{
    // The captured references stay valid because this function does not return before the future
    // is ready.
    std::future<InstanceAnswer> answer =
        std::async(std::launch::async, [&] { return AskRunningCopy(path, request); });
    // The client gives up by itself, within its own time-outs.
    while (answer.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return answer.get();
}
} // namespace

class SingleInstanceTest : public QObject
{
    Q_OBJECT

private slots:
    void requestsParseStrictly_data();
    void requestsParseStrictly();
    void everyRequestRoundTrips();
    void socketPathIsPerDisplayInThePrivateDirectory();
    void unsafeRuntimeDirectoryIsNotUsed();
    void serverAnswersAndTakesOverAStaleSocket();
};

void SingleInstanceTest::requestsParseStrictly_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("request"); // -1: none
    QTest::newRow("show") << QByteArray("show\n") << int(InstanceRequest::Show);
    QTest::newRow("spy on") << QByteArray("spy on\n") << int(InstanceRequest::SpyOn);
    QTest::newRow("spy off") << QByteArray("spy off\n") << int(InstanceRequest::SpyOff);
    QTest::newRow("spy toggle") << QByteArray("spy toggle\n") << int(InstanceRequest::SpyToggle);
    QTest::newRow("convert now") << QByteArray("convert now\n") << int(InstanceRequest::ConvertNow);
    QTest::newRow("no line end") << QByteArray("spy on") << -1;
    QTest::newRow("other case") << QByteArray("Spy On\n") << -1;
    QTest::newRow("carriage return") << QByteArray("spy on\r\n") << -1;
    QTest::newRow("more after it") << QByteArray("spy on\nshow\n") << -1;
    // The length 7 is given because a C string would end at the NUL and test the word spy instead.
    QTest::newRow("a NUL inside") << QByteArray("spy\0on\n", 7) << -1;
    QTest::newRow("empty") << QByteArray() << -1;
    QTest::newRow("an answer") << QByteArray("on\n") << -1;
}

void SingleInstanceTest::requestsParseStrictly()
{
    QFETCH(QByteArray, line);
    QFETCH(int, request);
    const std::optional<InstanceRequest> parsed = ParseRequest(line);
    QCOMPARE(parsed ? int(*parsed) : -1, request);
}

void SingleInstanceTest::everyRequestRoundTrips()
{
    for (InstanceRequest request : {InstanceRequest::Show, InstanceRequest::SpyOn,
                                    InstanceRequest::SpyOff, InstanceRequest::SpyToggle,
                                    InstanceRequest::ConvertNow})
    {
        QVERIFY(FormatRequest(request).size() <= kMaxInstanceMessage);
        QCOMPARE(ParseRequest(FormatRequest(request)), request);
    }
    QCOMPARE(ParseSpyState(FormatSpyState(true)), true);
    QCOMPARE(ParseSpyState(FormatSpyState(false)), false);
    QVERIFY(!ParseSpyState("on"));
    QVERIFY(!ParseSpyState("yes\n"));
}

void SingleInstanceTest::socketPathIsPerDisplayInThePrivateDirectory()
{
    QTemporaryDir runtime;
    // Owner rights alone: a directory open to others is refused, as the next test shows, and the
    // path would then lie elsewhere.
    QVERIFY(QFile::setPermissions(runtime.path(),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());

    const QString local = InstanceSocketPath(":0");
    QCOMPARE(QFileInfo(local).absolutePath(), QDir(runtime.path()).absolutePath());
    // The part after the dot is the screen; screens of one display must lead to the same socket.
    QCOMPARE(InstanceSocketPath(":0.1"), local);
    QVERIFY(InstanceSocketPath(":1") != local);
    QVERIFY(InstanceSocketPath("otherhost:0") != local);
    QVERIFY(InstanceSocketPath("").isEmpty());

    // Whatever the display's name holds stays one name in the directory, of a bounded length.
    for (const QString& display : {QString("../../tmp/x:0"), QString("/tmp/.X11-unix/X0"),
                                  QString(300, QChar('h')) + ":0"})
    {
        const QFileInfo path(InstanceSocketPath(display));
        QCOMPARE(path.absolutePath(), QDir(runtime.path()).absolutePath());
        // The long name of 302 characters must shrink to 60 or fewer, since a socket address has
        // room for only about a hundred bytes, directory included.
        QVERIFY2(path.fileName().size() <= 60, qPrintable(path.fileName()));
    }
}

void SingleInstanceTest::unsafeRuntimeDirectoryIsNotUsed()
{
    QTemporaryDir tmp;
    qputenv("TMPDIR", tmp.path().toUtf8());
    // Created after TMPDIR is set, so it lies inside tmp, and it is destroyed before tmp.
    QTemporaryDir open;
    QVERIFY(QFile::setPermissions(open.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                   QFile::ExeOwner | kOthers));
    qputenv("XDG_RUNTIME_DIR", open.path().toUtf8());
    QVERIFY(!InstanceSocketPath(":0").startsWith(open.path()));

    // Unset: Qt's own private directory under the temporary directory.
    qunsetenv("XDG_RUNTIME_DIR");
    const QString fallback = InstanceSocketPath(":0");
    QVERIFY2(fallback.startsWith(tmp.path() + "/"), qPrintable(fallback));
    QCOMPARE(QFileInfo(QFileInfo(fallback).absolutePath()).permissions() & kOthers,
             QFile::Permissions());
    // tmp is deleted when this test returns; with TMPDIR still naming it, the next test could not
    // create its own QTemporaryDir.
    qunsetenv("TMPDIR");
}

void SingleInstanceTest::serverAnswersAndTakesOverAStaleSocket()
{
    QTemporaryDir runtime;
    const QString path = runtime.filePath("snipmark-test");
    QCOMPARE(Ask(path, InstanceRequest::Show).outcome, InstanceAnswer::NoCopy);
    QVERIFY(MakeStaleSocket(path));
    // A file without a listener must give the same outcome as no file at all.
    QCOMPARE(Ask(path, InstanceRequest::Show).outcome, InstanceAnswer::NoCopy);

    QList<InstanceRequest> handled;
    // The returned bool travels back as bSpy. True for SpyOn alone makes the two answers below
    // differ, so a fixed value would fail. The handler runs on this thread, inside Ask's
    // processEvents, so the list needs no lock.
    CInstanceServer server([&](InstanceRequest request) {
        handled.append(request);
        return request == InstanceRequest::SpyOn;
    });
    // The stale file is still there, and bind refuses a path that exists, so Listen has to get it
    // out of the way.
    QVERIFY(server.Listen(path));
    InstanceAnswer answer = Ask(path, InstanceRequest::SpyOn);
    QCOMPARE(answer.outcome, InstanceAnswer::Answered);
    QCOMPARE(answer.bSpy, true);
    answer = Ask(path, InstanceRequest::Show);
    QCOMPARE(answer.outcome, InstanceAnswer::Answered);
    QCOMPARE(answer.bSpy, false);
    QCOMPARE(handled, QList<InstanceRequest>({InstanceRequest::SpyOn, InstanceRequest::Show}));
    // Only its user may connect.
    QCOMPARE(QFileInfo(path).permissions() & kOthers, QFile::Permissions());
}

// Creates the application object that processEvents in Ask relies on.
QTEST_MAIN(SingleInstanceTest)
#include "SingleInstanceTest.moc"
