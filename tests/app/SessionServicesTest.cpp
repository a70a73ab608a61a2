#include "platform/SessionServices.h"
#include "tests/spy/FakePlatform.h"

#include <QSignalSpy>
#include <QtTest>

#include <future>
#include <memory>

// The services stand in for the chosen backend's while its probes run: what the window does
// meanwhile reaches the backend once chosen, once.

namespace
{
const ClipboardBackend kFakeBackend{"fake", nullptr, nullptr, nullptr, true};

// A choice whose probe answers once released, building fakes; what it built stays reachable.
struct HeldChoice
{
    std::promise<void> release;
    CFakeClipboard* pClipboard = nullptr;
    CFakeHotKey* pHotKey = nullptr;
    CFakeLockKeys* pLockKeys = nullptr;
    bool bBuilt = false;

    std::shared_ptr<CSessionChoice> Start()
    {
        std::shared_future<void> released = release.get_future().share();
        return std::make_shared<CSessionChoice>(
            [released] {
                released.wait();
                return &kFakeBackend;
            },
            [this](CSessionChoice& choice, const ClipboardBackend&) {
                bBuilt = true;
                auto clipboard = std::make_unique<CFakeClipboard>();
                clipboard->m_text = "before";
                pClipboard = clipboard.get();
                choice.ChooseClipboard(std::move(clipboard), QStringLiteral("Fake"));
                auto hotKey = std::make_unique<CFakeHotKey>();
                pHotKey = hotKey.get();
                auto lockKeys = std::make_unique<CFakeLockKeys>();
                lockKeys->m_state.bCaps = true;
                pLockKeys = lockKeys.get();
                choice.ChooseKeys(std::move(hotKey), std::move(lockKeys));
            });
    }
};
} // namespace

class SessionServicesTest : public QObject
{
    Q_OBJECT

private slots:
    void whatCameBeforeTheChoiceReachesTheChosenOnce();
    void aChoiceGoneBeforeItsProbeAnswersIsLeftBehind();
};

void SessionServicesTest::whatCameBeforeTheChoiceReachesTheChosenOnce()
{
    HeldChoice held;
    const std::shared_ptr<CSessionChoice> pChoice = held.Start();
    CSessionClipboard clipboard(pChoice);
    CSessionHotKey hotKey(pChoice);
    const CSessionLockKeys lockKeys(pChoice);
    QSignalSpy changes(&clipboard, &IClipboard::Changed);
    QSignalSpy done(&clipboard, &IClipboard::ReadDone);
    QSignalSpy pressed(&hotKey, &IHotKey::Pressed);

    // Our write is told at once, as every backend tells it; a read waits.
    clipboard.WriteText("ours", {});
    QCOMPARE(changes.size(), 1);
    clipboard.Read();
    QVERIFY(hotKey.Register(7, QKeyCombination(Qt::CTRL | Qt::ALT, Qt::Key_S)));
    QTest::qWait(100);
    QVERIFY(!clipboard.IsChosen());
    QVERIFY(clipboard.Name().isEmpty());
    QCOMPARE(done.size(), 0);
    QCOMPARE(lockKeys.State(), LockState());

    held.release.set_value();
    QTRY_VERIFY_WITH_TIMEOUT(clipboard.IsChosen(), 5000);
    QCOMPARE(clipboard.Name(), "Fake");
    // The write went to the backend, its change not told twice; the read read it.
    QCOMPARE(held.pClipboard->m_nWrites, 1);
    QCOMPARE(held.pClipboard->m_text, "ours");
    QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, 5000);
    QCOMPARE(done.first().first().value<ClipboardContent>().text, "ours");
    QCOMPARE(held.pClipboard->m_nReads, 1);
    QCOMPARE(changes.size(), 1);
    // From now on the backend's news is the session's.
    held.pClipboard->StartCopy("theirs");
    QCOMPARE(changes.size(), 2);

    QCOMPARE(held.pHotKey->m_registered.size(), size_t{1});
    QCOMPARE(held.pHotKey->m_registered.at(7), QKeyCombination(Qt::CTRL | Qt::ALT, Qt::Key_S));
    held.pHotKey->Press(7);
    QCOMPARE(pressed.size(), 1);
    hotKey.Unregister(7);
    QVERIFY(held.pHotKey->m_registered.empty());
    QVERIFY(lockKeys.State().bCaps);
}

void SessionServicesTest::aChoiceGoneBeforeItsProbeAnswersIsLeftBehind()
{
    // The window closed while the desktop had not answered: the probe ends on its own, and
    // nothing is built for services that are gone.
    HeldChoice held;
    {
        const std::shared_ptr<CSessionChoice> pChoice = held.Start();
        CSessionClipboard clipboard(pChoice);
        clipboard.WriteText("ours", {});
    }
    held.release.set_value();
    QTest::qWait(200);
    QVERIFY(!held.bBuilt);
}

QTEST_MAIN(SessionServicesTest)
#include "SessionServicesTest.moc"
