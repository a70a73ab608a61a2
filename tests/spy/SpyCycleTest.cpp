#include "tests/spy/FakePlatform.h"
#include "spy/SpyCycle.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <vector>

Q_DECLARE_METATYPE(CycleOutcome)

namespace
{
// One copy of a test's sequence.
struct Copied
{
    std::optional<std::string> text; // nullopt: no text format
    bool bSecret = false;
    bool bUnreadable = false;
};
} // namespace

Q_DECLARE_METATYPE(std::vector<Copied>)
Q_DECLARE_METATYPE(std::optional<std::string>)

// The cycle alone, with a fake clipboard and no widget: what it does with each content, and a
// newer copy while a read or a conversion is pending.
class SpyCycleTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void eachContent_data();
    void eachContent();
    void newerCopyDuringAPendingReadWins();
    void newerCopyDuringABackgroundConversionWins();
    void spyingOffDuringAPendingReadWritesNothing();
    void settingsAreTakenAtTheStartOfEachConversion();

private:
    // A cycle for C++ on the fake clipboard, with the test's settings.
    std::unique_ptr<CSpyCycle> WatchingCycle()
    {
        auto cycle = std::make_unique<CSpyCycle>(m_clipboard, [this] { return m_settings; });
        cycle->SetLanguage(0);
        connect(&m_clipboard, &IClipboard::Changed, cycle.get(), &CSpyCycle::OnDrawClipboard);
        return cycle;
    }

    void Copy(const Copied& copied)
    {
        m_clipboard.m_bUnreadable = copied.bUnreadable;
        m_clipboard.Copy(copied.text, copied.bSecret);
    }

    CFakeClipboard m_clipboard;
    SpySettings m_settings;
};

void SpyCycleTest::init()
{
    m_clipboard.m_text.reset();
    m_clipboard.m_nWrites = 0;
    m_clipboard.m_nReads = 0;
    m_clipboard.m_bHoldReads = false;
    m_clipboard.m_bUnreadable = false;
    m_settings = {true, 1, DecorationSet::Defaults(), false};
}

void SpyCycleTest::eachContent_data()
{
    QTest::addColumn<std::vector<Copied>>("copies");
    QTest::addColumn<QList<CycleOutcome>>("outcomes");
    QTest::addColumn<std::optional<std::string>>("clipboard");
    using O = CycleOutcome;
    QTest::newRow("text") << std::vector<Copied>{{"a<b"}} << QList<O>{O::Converted}
                          << std::optional<std::string>("<PRE>a&lt;b</PRE>");
    QTest::newRow("empty text") << std::vector<Copied>{{""}} << QList<O>{O::Converted}
                                << std::optional<std::string>("<PRE></PRE>");
    QTest::newRow("secret") << std::vector<Copied>{{"pw<1>", true}} << QList<O>{O::Secret}
                            << std::optional<std::string>("pw<1>");
    QTest::newRow("clearing after a secret")
        << std::vector<Copied>{{"pw<1>", true}, {""}} << QList<O>{O::Secret}
        << std::optional<std::string>("");
    QTest::newRow("a text after a secret")
        << std::vector<Copied>{{"pw<1>", true}, {"x<y"}} << QList<O>{O::Secret, O::Converted}
        << std::optional<std::string>("<PRE>x&lt;y</PRE>");
    QTest::newRow("no text") << std::vector<Copied>{{std::nullopt}} << QList<O>{O::NoText}
                             << std::optional<std::string>();
    QTest::newRow("unreadable") << std::vector<Copied>{{"a<b", false, true}}
                                << QList<O>{O::Unreadable} << std::optional<std::string>("a<b");
    QTest::newRow("unreadable, then a text")
        << std::vector<Copied>{{"a<b", false, true}, {"c>d"}} << QList<O>{O::Unreadable, O::Converted}
        << std::optional<std::string>("<PRE>c&gt;d</PRE>");
}

void SpyCycleTest::eachContent()
{
    QFETCH(std::vector<Copied>, copies);
    QFETCH(QList<CycleOutcome>, outcomes);
    QFETCH(std::optional<std::string>, clipboard);
    const auto cycle = WatchingCycle();
    QSignalSpy handled(cycle.get(), &CSpyCycle::CycleEnded);
    QSignalSpy results(cycle.get(), &CSpyCycle::ResultReady);
    for (const Copied& copied : copies)
        Copy(copied);
    QCOMPARE(g_bInSpyCycle, 0);
    QList<CycleOutcome> seen;
    for (const QList<QVariant>& signal : handled)
        seen.append(signal.at(0).value<CycleOutcome>());
    QCOMPARE(seen, outcomes);
    QCOMPARE(m_clipboard.m_text, clipboard);
    const int nConverted = static_cast<int>(outcomes.count(CycleOutcome::Converted));
    QCOMPARE(m_clipboard.m_nWrites, nConverted);
    QCOMPARE(results.size(), nConverted);
    // One read a copy, and none for our own write.
    QCOMPARE(m_clipboard.m_nReads, static_cast<int>(copies.size()));
    if (outcomes.last() == CycleOutcome::Converted)
        QCOMPARE(handled.last().at(1).value<size_t>(), copies.back().text->size());
}

// An owner slow to answer: the copy after it wins, and the slow one's answer is never used.
void SpyCycleTest::newerCopyDuringAPendingReadWins()
{
    const auto cycle = WatchingCycle();
    QSignalSpy handled(cycle.get(), &CSpyCycle::CycleEnded);
    m_clipboard.m_bHoldReads = true;
    m_clipboard.Copy("old<");
    QCOMPARE(g_bInSpyCycle, 1);
    m_clipboard.Copy("two<");
    QCOMPARE(m_clipboard.m_nWrites, 0);
    m_clipboard.m_bHoldReads = false;
    m_clipboard.ReleaseRead();
    QTRY_COMPARE(m_clipboard.m_nWrites, 1);
    QCOMPARE(m_clipboard.m_text, "<PRE>two&lt;</PRE>");
    QCOMPARE(handled.size(), 1);
    QCOMPARE(g_bInSpyCycle, 0);
}

void SpyCycleTest::newerCopyDuringABackgroundConversionWins()
{
    const auto cycle = WatchingCycle();
    QSignalSpy handled(cycle.get(), &CSpyCycle::CycleEnded);
    m_clipboard.Copy(std::string(5 << 20, 'x'));
    QCOMPARE(g_bInSpyCycle, 1);
    // Read while the large text converts; a slow owner holds it past the conversion's end.
    m_clipboard.m_bHoldReads = true;
    m_clipboard.Copy("a<b");
    QTest::qWait(300);
    QCOMPARE(g_bInSpyCycle, 1);
    m_clipboard.m_bHoldReads = false;
    m_clipboard.ReleaseRead();
    QTRY_COMPARE(m_clipboard.m_nWrites, 1);
    QCOMPARE(m_clipboard.m_text, "<PRE>a&lt;b</PRE>");
    QCOMPARE(handled.size(), 1);
    QCOMPARE(g_bInSpyCycle, 0);
}

void SpyCycleTest::spyingOffDuringAPendingReadWritesNothing()
{
    const auto cycle = WatchingCycle();
    m_clipboard.m_bHoldReads = true;
    m_clipboard.Copy("a<b");
    m_settings.bSpy = false;
    m_clipboard.ReleaseRead();
    QTest::qWait(20);
    QCOMPARE(m_clipboard.m_nWrites, 0);
    QCOMPARE(g_bInSpyCycle, 0);
    // Off, a copy is not even read.
    m_clipboard.Copy("c");
    QCOMPARE(m_clipboard.m_nReads, 1);
}

// The one way the settings reach a conversion: as they are when it starts, also for one that
// runs in the background while they change.
void SpyCycleTest::settingsAreTakenAtTheStartOfEachConversion()
{
    const auto cycle = WatchingCycle();
    m_settings.bPreformatted = 0;
    m_settings.decorations.m_slots[DecorationSet::All] = "<P>";
    m_clipboard.Copy("a b");
    QCOMPARE(m_clipboard.m_text, "<P>a&nbsp;b</PRE>");

    std::string large;
    while (large.size() < (5 << 20))
        large += "int a;\n";
    m_clipboard.Copy(large);
    m_settings.decorations.m_slots[DecorationSet::All] = "<Q>";
    m_settings.bPreformatted = 1;
    cycle->SetLanguage(1);
    QTRY_COMPARE(m_clipboard.m_nWrites, 2);
    QVERIFY(m_clipboard.m_text->starts_with("<P><SPAN CLASS=KEYWORD>int</SPAN>&nbsp;a;<BR>"));
    m_clipboard.Copy("Dim a");
    QCOMPARE(m_clipboard.m_text, "<Q><SPAN CLASS=KEYWORD>Dim</SPAN> a</PRE>");
}

QTEST_GUILESS_MAIN(SpyCycleTest)
#include "SpyCycleTest.moc"
