#include "tests/spy/FakePlatform.h"
#include "spy/SpyCycle.h"

#include "engine/CppConverter.h"
#include "engine/Guess.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

Q_DECLARE_METATYPE(CycleOutcome)

namespace
{
constexpr const char* kPython = "# Sum the squares\ndef total(values):\n    return sum(v * v for v in values)\n";
constexpr const char* kCpp = "#include <iostream>\n\n// Greets the world\nint main()\n{\n"
                             "    std::cout << \"Hello\" << std::endl;\n    return 0;\n}\n";
constexpr const char* kJavaScript =
    "const fs = require('fs');\nmodule.exports = function greet(name) {\n  console.log(`Hello ${name}`);\n};\n";
constexpr const char* kProse = "The meeting has been moved to Thursday afternoon. Please let me know "
                               "whether that still works for you.\n";

// A converter that reports its text as not highlighted, as a grammar's does for a text too large
// for its tree.
class CPlainConverter : public CCppConverter
{
public:
    using CCppConverter::CCppConverter;
    bool WasHighlighted() const override { return false; }
};

// What gated converters share: the test lets each conversion go, and sees where they ran.
struct Gate
{
    QSemaphore go; // one permit a conversion
    std::atomic<int> nConversions = 0; // begun
    std::atomic<int> nWaiting = 0;
    std::atomic<int> nConverters = 0; // alive
    // The test's thread, the window's; whether a conversion, or a converter's build, ran on it.
    const std::thread::id windowThread = std::this_thread::get_id();
    std::atomic<bool> bConvertedOnWindowThread = false;
    std::atomic<bool> bBuiltOnWindowThread = false;
};

// Converts as C++ does, once the gate lets it.
class CGatedConverter : public CCppConverter
{
public:
    CGatedConverter(int* pPreformatted, DecorationSet* pDecorations, Gate& gate)
        : CCppConverter(pPreformatted, pDecorations), m_gate(gate)
    {
        LoadKeywords("cpp.txt", 1);
        ++m_gate.nConverters;
    }
    ~CGatedConverter() override { --m_gate.nConverters; }

    // Goes on after a while without a permit, so that a conversion on the test's own thread
    // fails the test rather than hangs it.
    const std::string& Convert(std::string_view text) override
    {
        if (std::this_thread::get_id() == m_gate.windowThread)
            m_gate.bConvertedOnWindowThread = true;
        ++m_gate.nConversions;
        ++m_gate.nWaiting;
        m_gate.go.tryAcquire(1, 10000);
        --m_gate.nWaiting;
        return CCppConverter::Convert(text);
    }

private:
    Gate& m_gate;
};

// Builds gated converters, for every language, and notes where.
ConverterFactory GatedConverters(Gate& gate)
{
    return [&gate](int, int* pPreformatted, DecorationSet* pDecorations) {
        if (std::this_thread::get_id() == gate.windowThread)
            gate.bBuiltOnWindowThread = true;
        return std::make_unique<CGatedConverter>(pPreformatted, pDecorations, gate);
    };
}

// One copy of a test's sequence.
struct Copied
{
    std::optional<std::string> text; // nullopt: no text format
    bool bSecret = false;
    bool bUnreadable = false;
};

// What the language's own converter makes of text, in the default settings.
std::string ConvertedAs(const char* pszLanguage, const std::string& text)
{
    int bPreformatted = 1;
    DecorationSet decorations = DecorationSet::Defaults();
    const auto converter = CreateConverter(FindLanguage(pszLanguage), &bPreformatted, &decorations);
    return ConvertText(converter.get(), bPreformatted, decorations, std::string_view(text.c_str())).strResult;
}

std::vector<CycleOutcome> Outcomes(const QSignalSpy& handled)
{
    std::vector<CycleOutcome> outcomes;
    for (const QList<QVariant>& signal : handled)
        outcomes.push_back(signal.at(0).value<CycleOutcome>());
    return outcomes;
}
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
    void cleanup();
    void eachContent_data();
    void eachContent();
    void aConversionRunsOffTheWindowThread_data();
    void aConversionRunsOffTheWindowThread();
    void newerCopyDuringAPendingReadWins();
    void newerCopyDuringAConversionWins_data();
    void newerCopyDuringAConversionWins();
    void shutDownDuringAConversionLeavesItBehind();
    void spyingOffDuringAPendingReadWritesNothing();
    void settingsAreTakenAtTheStartOfEachConversion();
    void autoConvertsEachCopyInItsGuessedLanguage();
    void autoKeepsThePreviousLanguageWhenTheGuessIsClose();
    void autoGuessesALargeTextOnItsThread();
    void convertNowConvertsOnceSpyingOrNot();
    void aTextTooLargeToHighlightSaysSo();

private:
    // A cycle for C++ (or nLanguage) on the fake clipboard, with the test's settings.
    std::unique_ptr<CSpyCycle> WatchingCycle(int nLanguage = 0,
                                             ConverterFactory createConverter = CreateConverter)
    {
        auto cycle = std::make_unique<CSpyCycle>(m_clipboard, [this] { return m_settings; },
                                                 std::move(createConverter));
        cycle->SetLanguage(nLanguage);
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
    m_clipboard.m_nWritesInCycle = 0;
    m_clipboard.m_nReads = 0;
    m_clipboard.m_bHoldReads = false;
    m_clipboard.m_bUnreadable = false;
    m_settings = SpySettings();
    m_settings.bSpy = true;
    m_settings.decorations = DecorationSet::Defaults();
}

// A conversion still running would outlive its test, and at the end the process's statics.
void SpyCycleTest::cleanup()
{
    QTRY_COMPARE_WITH_TIMEOUT(CSpyCycle::RunningConversions(), 0, 60000);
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
    // Written from the window's thread within the cycle: one read a copy, and none for our own
    // write.
    QCOMPARE(m_clipboard.m_nWritesInCycle, nConverted);
    QCOMPARE(m_clipboard.m_nReads, static_cast<int>(copies.size()));
    if (outcomes.last() == CycleOutcome::Converted)
        QCOMPARE(handled.last().at(1).value<size_t>(), copies.back().text->size());
}

void SpyCycleTest::aConversionRunsOffTheWindowThread_data()
{
    QTest::addColumn<int>("language");
    QTest::newRow("C++") << 0;
    QTest::newRow("Auto, the guess and its converter's build too") << kAutoLanguage;
}

// However small the text: the window's event loop runs on while it converts, and the cycle
// holds until the result is written.
void SpyCycleTest::aConversionRunsOffTheWindowThread()
{
    QFETCH(int, language);
    Gate gate;
    const auto cycle = WatchingCycle(language, GatedConverters(gate));
    // C++'s converter is built when chosen, on the window's thread; Auto's when first guessed.
    gate.bBuiltOnWindowThread = false;
    m_clipboard.StartCopy(kCpp);
    QTRY_COMPARE(gate.nWaiting, 1);
    QVERIFY(!gate.bConvertedOnWindowThread);
    QVERIFY(!gate.bBuiltOnWindowThread);
    bool bTimerRan = false;
    QTimer::singleShot(1, [&] { bTimerRan = true; });
    QTRY_VERIFY(bTimerRan);
    QCOMPARE(g_bInSpyCycle, 1);
    QCOMPARE(m_clipboard.m_nWrites, 0);
    gate.go.release();
    QTRY_COMPARE(m_clipboard.m_nWrites, 1);
    QCOMPARE(m_clipboard.m_text, ConvertedAs("cpp", kCpp));
    QCOMPARE(m_clipboard.m_nWritesInCycle, 1);
    QCOMPARE(g_bInSpyCycle, 0);
    QCOMPARE(cycle->GuessedLanguage(), language == kAutoLanguage ? 0 : -1);
}

// The window closes at once while a conversion is held: the conversion ends on its own later,
// frees what it used and writes nothing.
void SpyCycleTest::shutDownDuringAConversionLeavesItBehind()
{
    Gate gate;
    auto cycle = WatchingCycle(kAutoLanguage, GatedConverters(gate));
    m_clipboard.StartCopy(kCpp);
    QTRY_COMPARE(gate.nWaiting, 1);
    cycle.reset();
    QCOMPARE(gate.nWaiting, 1);
    QCOMPARE(CSpyCycle::RunningConversions(), 1);
    QCOMPARE(g_bInSpyCycle, 0);
    gate.go.release();
    QTRY_COMPARE(CSpyCycle::RunningConversions(), 0);
    QCOMPARE(gate.nConverters, 0);
    QTest::qWait(20);
    QCOMPARE(m_clipboard.m_nWrites, 0);
    QCOMPARE(m_clipboard.m_text, kCpp);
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

void SpyCycleTest::newerCopyDuringAConversionWins_data()
{
    QTest::addColumn<bool>("readAfterTheConversion");
    QTest::newRow("read during the conversion") << false;
    QTest::newRow("read after it, by a slow owner") << true;
}

// The conversion under way runs on, its result dropped; the newer copy's follows it.
void SpyCycleTest::newerCopyDuringAConversionWins()
{
    QFETCH(bool, readAfterTheConversion);
    Gate gate;
    const auto cycle = WatchingCycle(0, GatedConverters(gate));
    QSignalSpy handled(cycle.get(), &CSpyCycle::CycleEnded);
    QSignalSpy results(cycle.get(), &CSpyCycle::ResultReady);
    m_clipboard.StartCopy("old<");
    QTRY_COMPARE(gate.nWaiting, 1);
    m_clipboard.m_bHoldReads = readAfterTheConversion;
    m_clipboard.StartCopy("a<b");
    gate.go.release();
    if (readAfterTheConversion)
    {
        QTRY_COMPARE(CSpyCycle::RunningConversions(), 0);
        QTest::qWait(20);
        QCOMPARE(g_bInSpyCycle, 1);
        m_clipboard.m_bHoldReads = false;
        m_clipboard.ReleaseRead();
    }
    QTRY_COMPARE(gate.nConversions, 2);
    QCOMPARE(m_clipboard.m_nWrites, 0);
    gate.go.release();
    QTRY_COMPARE(m_clipboard.m_nWrites, 1);
    QCOMPARE(m_clipboard.m_text, "<PRE>a&lt;b</PRE>");
    QCOMPARE(results.size(), 1);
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
// runs while they change.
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
    m_clipboard.StartCopy(large);
    m_settings.decorations.m_slots[DecorationSet::All] = "<Q>";
    m_settings.bPreformatted = 1;
    cycle->SetLanguage(1);
    QTRY_COMPARE(m_clipboard.m_nWrites, 2);
    QVERIFY(m_clipboard.m_text->starts_with("<P><SPAN CLASS=KEYWORD>int</SPAN>&nbsp;a;<BR>"));
    m_clipboard.Copy("Dim a");
    QCOMPARE(m_clipboard.m_text, "<Q><SPAN CLASS=KEYWORD>Dim</SPAN> a</PRE>");
}


// Each copy in its own language, built when first needed; no code stays exactly as copied,
// without a write.
void SpyCycleTest::autoConvertsEachCopyInItsGuessedLanguage()
{
    QList<int> built;
    const auto cycle = WatchingCycle(kAutoLanguage, [&](int nLanguage, int* pPreformatted, DecorationSet* pDecorations) {
        built.append(nLanguage);
        return CreateConverter(nLanguage, pPreformatted, pDecorations);
    });
    QVERIFY(!cycle->Converter());
    QCOMPARE(cycle->GuessedLanguage(), -1);
    QSignalSpy handled(cycle.get(), &CSpyCycle::CycleEnded);
    struct Case
    {
        const char* pszText;
        const char* pszLanguage; // nullptr: no code
    };
    const Case cases[] = {
        {kPython, "python"}, {kCpp, "cpp"}, {kProse, nullptr}, {"https://example.org/a?b=c", nullptr},
        {kPython, "python"},
    };
    int nWrites = 0;
    for (const Case& c : cases)
    {
        m_clipboard.Copy(c.pszText);
        if (c.pszLanguage)
        {
            QCOMPARE(m_clipboard.m_text, ConvertedAs(c.pszLanguage, c.pszText));
            QCOMPARE(handled.last().at(0).value<CycleOutcome>(), CycleOutcome::Converted);
            QCOMPARE(cycle->GuessedLanguage(), FindLanguage(c.pszLanguage));
            ++nWrites;
        }
        else
        {
            QCOMPARE(m_clipboard.m_text, c.pszText);
            QCOMPARE(handled.last().at(0).value<CycleOutcome>(), CycleOutcome::NoCode);
            QCOMPARE(handled.last().at(1).value<size_t>(), std::strlen(c.pszText));
        }
        QCOMPARE(m_clipboard.m_nWrites, nWrites);
        QCOMPARE(g_bInSpyCycle, 0);
    }
    QVERIFY(m_clipboard.m_text->find("<SPAN CLASS=COMMENT># Sum the squares</SPAN>") != std::string::npos);
    QCOMPARE(built, QList<int>({FindLanguage("python"), FindLanguage("cpp")}));

    // A chosen language converts everything again, prose included.
    cycle->SetLanguage(0);
    m_clipboard.Copy(kProse);
    QCOMPARE(m_clipboard.m_text, ConvertedAs("cpp", kProse));
    QCOMPARE(cycle->GuessedLanguage(), -1);
}

// A statement too short to tell, another language best and JavaScript close to it: after a
// JavaScript copy it stays JavaScript, and a secret or no code in between changes nothing.
void SpyCycleTest::autoKeepsThePreviousLanguageWhenTheGuessIsClose()
{
    // Which of them the learnt table finds close is its own: the first that is.
    const std::string candidates[] = {"return x;\n", "return;\n", "return x + 1;\n", "i += 1;\n"};
    const auto close = std::find_if(std::begin(candidates), std::end(candidates), [](const std::string& text) {
        const LanguageGuess alone = GuessLanguage(text);
        return alone.bClose && alone.strLanguage != "javascript" &&
               GuessLanguage(text, "javascript").strLanguage == "javascript";
    });
    QVERIFY(close != std::end(candidates));
    const std::string ambiguous = *close;
    const int best = FindLanguage(GuessLanguage(ambiguous).strLanguage);
    QVERIFY(best >= 0);

    const auto cycle = WatchingCycle(kAutoLanguage);
    m_clipboard.Copy(ambiguous);
    QCOMPARE(cycle->GuessedLanguage(), best);
    m_clipboard.Copy(kJavaScript);
    QCOMPARE(cycle->GuessedLanguage(), FindLanguage("javascript"));
    m_clipboard.Copy("pw<1>", true);
    m_clipboard.Copy(kProse);
    m_clipboard.Copy(ambiguous);
    QCOMPARE(cycle->GuessedLanguage(), FindLanguage("javascript"));
    QCOMPARE(m_clipboard.m_text, ConvertedAs("javascript", ambiguous));

    // Choosing Auto again starts afresh.
    cycle->SetLanguage(kAutoLanguage);
    m_clipboard.Copy(ambiguous);
    QCOMPARE(cycle->GuessedLanguage(), best);
}

// The guess is part of the conversion, on its thread, the window free.
void SpyCycleTest::autoGuessesALargeTextOnItsThread()
{
    const auto cycle = WatchingCycle(kAutoLanguage);
    QSignalSpy handled(cycle.get(), &CSpyCycle::CycleEnded);
    std::string python;
    while (python.size() < (5 << 20))
        python += kPython;
    m_clipboard.StartCopy(python);
    QCOMPARE(g_bInSpyCycle, 1);
    QCOMPARE(m_clipboard.m_nWrites, 0);
    // Bounded generously: a loaded machine takes seconds over 5 MiB.
    QTRY_COMPARE_WITH_TIMEOUT(m_clipboard.m_nWrites, 1, 60000);
    QVERIFY(m_clipboard.m_text->starts_with("<PRE><SPAN CLASS=COMMENT># Sum the squares</SPAN>"));
    QCOMPARE(cycle->GuessedLanguage(), FindLanguage("python"));

    std::string prose;
    while (prose.size() < (5 << 20))
        prose += kProse;
    m_clipboard.Copy(prose);
    QTRY_COMPARE(g_bInSpyCycle, 0);
    QCOMPARE(m_clipboard.m_nWrites, 1);
    QCOMPARE(m_clipboard.m_text, prose);
    QCOMPARE(Outcomes(handled), std::vector<CycleOutcome>({CycleOutcome::Converted, CycleOutcome::NoCode}));
}

// On request the cycle reads and converts once, also with spying off; a secret, no text and no
// code under Auto stay as they are.
void SpyCycleTest::convertNowConvertsOnceSpyingOrNot()
{
    using O = CycleOutcome;
    m_settings.bSpy = false;
    const auto cycle = WatchingCycle();
    QSignalSpy handled(cycle.get(), &CSpyCycle::CycleEnded);
    m_clipboard.Copy("a<b");
    QCOMPARE(m_clipboard.m_nReads, 0);
    cycle->ConvertNow();
    QTRY_COMPARE(m_clipboard.m_nWrites, 1);
    QCOMPARE(m_clipboard.m_text, "<PRE>a&lt;b</PRE>");
    QCOMPARE(g_bInSpyCycle, 0);
    // Once: our write and the next copy are not converted.
    m_clipboard.Copy("c<d");
    QCOMPARE(m_clipboard.m_nWrites, 1);

    m_clipboard.Copy("hunter2<pw>", true);
    cycle->ConvertNow();
    QTRY_COMPARE(handled.size(), 2);
    m_clipboard.Copy(std::nullopt);
    cycle->ConvertNow();
    QTRY_COMPARE(handled.size(), 3);
    cycle->SetLanguage(kAutoLanguage);
    m_clipboard.Copy(kProse);
    cycle->ConvertNow();
    QTRY_COMPARE(handled.size(), 4);
    QCOMPARE(m_clipboard.m_text, kProse);
    m_clipboard.Copy(kPython);
    cycle->ConvertNow();
    QTRY_COMPARE(handled.size(), 5);
    QCOMPARE(m_clipboard.m_text, ConvertedAs("python", kPython));
    QCOMPARE(Outcomes(handled),
             std::vector<O>({O::Converted, O::Secret, O::NoText, O::NoCode, O::Converted}));
    QCOMPARE(m_clipboard.m_nWrites, 2);

    // A secret that a slow owner hands over while a request waits, spying on.
    m_settings.bSpy = true;
    m_clipboard.m_bHoldReads = true;
    m_clipboard.Copy("hunter2<pw>", true);
    cycle->ConvertNow();
    m_clipboard.m_bHoldReads = false;
    m_clipboard.ReleaseRead();
    QTRY_COMPARE(handled.size(), 6);
    QCOMPARE(handled.last().at(0).value<CycleOutcome>(), O::Secret);
    QCOMPARE(m_clipboard.m_nWrites, 2);
    // The read under way serves the request too.
    QCOMPARE(m_clipboard.m_nReads, 6);
}

void SpyCycleTest::aTextTooLargeToHighlightSaysSo()
{
    const auto cycle = WatchingCycle(0, [](int, int* pPreformatted, DecorationSet* pDecorations) {
        return std::make_unique<CPlainConverter>(pPreformatted, pDecorations);
    });
    QSignalSpy handled(cycle.get(), &CSpyCycle::CycleEnded);
    m_clipboard.Copy("a<b");
    QCOMPARE(m_clipboard.m_text, "<PRE>a&lt;b</PRE>");
    QCOMPARE(handled.last().at(0).value<CycleOutcome>(), CycleOutcome::Unhighlighted);
}

QTEST_GUILESS_MAIN(SpyCycleTest)
#include "SpyCycleTest.moc"
