/*
 * Checks the trigger text for key combinations, then drives a real hot key against the fake portal
 * process, comparing the lines it prints and the presses that arrive. The tests depend on their
 * order: one starts m_portal and leaves it running, and the last talks to it and ends it.
 */
#include "platform/wayland/PortalHotKey.h"

#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

// CPortalHotKey with fake_portal on the private session bus that the test runs on.
class PortalHotKeyTest : public QObject
{
    Q_OBJECT

private slots:
    void triggerNamesLettersAndDigits_data();
    void triggerNamesLettersAndDigits();
    void offeredOnlyWhereThePortalIs();
    void shortcutIsBoundAndItsActivationIsAPress();

private:
    QByteArray NextLine();

    QProcess m_portal;
};

void PortalHotKeyTest::triggerNamesLettersAndDigits_data()
{
    QTest::addColumn<QKeyCombination>("keys");
    QTest::addColumn<QString>("trigger");
    QTest::newRow("hot key") << (Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_S)
                             << "CTRL+ALT+SHIFT+s";
    QTest::newRow("digit") << (Qt::META | Qt::Key_1) << "LOGO+1";
    QTest::newRow("other key") << (Qt::CTRL | Qt::Key_F1) << "";
}

void PortalHotKeyTest::triggerNamesLettersAndDigits()
{
    QFETCH(QKeyCombination, keys);
    QFETCH(QString, trigger);
    QCOMPARE(CPortalHotKey::Trigger(keys), trigger);
}

// Keeps the event loop running while it waits; after five seconds the placeholder makes the
// caller's comparison fail.
QByteArray PortalHotKeyTest::NextLine()
{
    if (!QTest::qWaitFor([this] { return m_portal.canReadLine(); }, 5000))
        return "(nothing)";
    return m_portal.readLine().trimmed();
}

void PortalHotKeyTest::offeredOnlyWhereThePortalIs()
{
    // Must come before the start below, while nothing on the bus has the portal's name.
    QVERIFY(!PortalOffersGlobalShortcuts());
    m_portal.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_portal.start(FAKE_PORTAL);
    QCOMPARE(NextLine(), "ready");
    QVERIFY(PortalOffersGlobalShortcuts());
}

void PortalHotKeyTest::shortcutIsBoundAndItsActivationIsAPress()
{
    CPortalHotKey hotKey(QStringLiteral("Toggle spy"));
    QSignalSpy presses(&hotKey, &IHotKey::Pressed);
    // A refused key must bind nothing: a line for hotkey1 would be the next one read below.
    QVERIFY(!hotKey.Register(1, Qt::CTRL | Qt::Key_F1));
    QVERIFY(hotKey.Register(0, Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_S));
    QCOMPARE(NextLine(), "bound hotkey0 CTRL+ALT+SHIFT+s Toggle spy");

    m_portal.write("activate hotkey0\n");
    QTRY_COMPARE_WITH_TIMEOUT(presses.size(), 1, 5000);
    QCOMPARE(presses.first().first().toInt(), 0);
    m_portal.write("activate somebody-else's\n");
    // No signal marks a press that should not come, so this gives a wrong one time to arrive.
    QTest::qWait(300);
    QCOMPARE(presses.size(), 1);

    hotKey.Unregister(0);
    QCOMPARE(NextLine(), "closed");
    // The fake portal still sends this for the closed session, so the hot key itself has to ignore
    // it.
    m_portal.write("activate hotkey0\n");
    QTest::qWait(300);
    QCOMPARE(presses.size(), 1);
    m_portal.closeWriteChannel();
    QVERIFY(m_portal.waitForFinished(5000));
}

QTEST_GUILESS_MAIN(PortalHotKeyTest)
#include "PortalHotKeyTest.moc"
