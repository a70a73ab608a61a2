/*
 * Drives a CSpyView through a fake clipboard, hot key and beep, and checks what it writes to the
 * clipboard, shows as text and stores in its INI profile. Qt Test calls initTestCase once, and
 * then init, a test or one data row of it, and cleanup. The fakes and the temporary home belong to
 * the test object and are shared by all tests, so init puts them back to a known state. A typical
 * test builds a view, loads the profile with OnCreate, switches spying on, copies a text and
 * compares the fake's fields. OnDestroy writes the settings back, so tests that look for changes
 * in the profile call it before they read the file.
 */
#include "tests/configs/ModalHelpers.h"
#include "tests/spy/FakePlatform.h"
#include "tests/spy/TemporaryHome.h"
#include "spy/SpyView.h"

#include "configs/PropertiesDlg.h"
#include "engine/InlineStyle.h"
#include "profile/Profile.h"

#include <QAction>
#include <QClipboard>
#include <QImage>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

#include <stdexcept>

namespace
{
// Takes the inherited constructors, so a factory can build it as it builds a CConverter, but fails
// on each Convert. This reaches the view's error path without needing an input that breaks a real
// converter.
class CThrowingConverter : public CConverter
{
public:
    using CConverter::CConverter;
    const std::string& Convert(std::string_view) override { throw std::runtime_error("scanner bug"); }
};

// Converted text has CR LF line ends while QPlainTextEdit gives back plain LF, so expected texts
// pass through here before they are compared with toPlainText. Bytes that are not UTF-8 become
// replacement characters on the way.
QString Shown(const std::string& text)
{
    return QString::fromStdString(text).replace("\r\n", "\n");
}
} // namespace

// Qt Test finds the tests through the private slots and runs them in the order declared here. A
// slot ending in _data fills the table for the slot of the same name without that ending, which
// then runs once per row.
class SpyViewTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void firstStartWithoutProfile();
    void shutDownWritesTheProfile();
    void emptyStoredValueStaysEmpty();
    void languageIsKeptOnceOneOtherThanCppWasChosen();
    void aLanguageInTheProfileThatIsNoneFallsBackToCpp_data();
    void aLanguageInTheProfileThatIsNoneFallsBackToCpp();
    void convertNowCommand();
    void setLanguageBuildsOnlyForANewLanguage();
    void spyOffLeavesTheClipboardAlone();
    void viewsCopyGoesThroughTheClipboardAsAnyCopy();
    void spyCycleConvertsOnceAndShows_data();
    void spyCycleConvertsOnceAndShows();
    void contentWithoutTextIsLeftAlone();
    void secretAndItsClearingAreLeftAlone();
    void unreadableTextIsLeftAloneAndTheNextCopyConverts();
    void largeTextConvertsInTheBackground();
    void copyDuringABackgroundConversionWins();
    void secretAndItsClearingDuringABackgroundConversionAreLeftAlone();
    void failingConverterYieldsTheErrorText();
    void failedConverterConstructionYieldsTheErrorText();
    void commandsTheViewHandles();
    void richPasteOffersTheSameResultAsHtmlToo();
    void flavourIsKeptInTheProfile_data();
    void flavourIsKeptInTheProfile();
    void highlightedCodeKeepsTheCopyAndOffersColoursBeside();
    void highlightedCodeNeverConvertsOurOwnResultAgain();
    void propertiesHandsTheSettingsBackOnlyOnOk();
    void aTabTooWideForMemoryEndsInTheErrorText_data();
    void aTabTooWideForMemoryEndsInTheErrorText();
    void trayClicksToggle_data();
    void trayClicksToggle();
    void hotKeyBeepsAndToggles();
    void hotKeyHeldElsewhereLeavesTheOtherWays();

private:
    // Lies inside the temporary home, so planting, reading and removing a profile does not touch
    // the one of the user who runs the tests.
    QString ProfilePath() const { return m_home.filePath("config/Snipmark/Snipmark.ini"); }

    // Declared as a member so that the directory lasts for all tests; QTemporaryDir removes it
    // when the test object goes.
    QTemporaryDir m_home;
    // The views are locals of the tests and are given these three fakes, which as members outlive
    // every view.
    CFakeClipboard m_clipboard;
    CFakeHotKey m_hotKey;
    CFakeBeep m_beep;
};

void SpyViewTest::initTestCase()
{
    // A failure here stops the whole run, since Qt Test executes no test after a failed
    // initTestCase.
    QVERIFY(UseTemporaryHome(m_home));
}

void SpyViewTest::init()
{
    // A profile of an earlier run: a fresh one guesses the language.
    QFile::remove(ProfilePath());
    // The temporary QSettings writes its file when it is destroyed at the end of this statement,
    // so the profile is on disk before a test creates its view. Language is left out on purpose:
    // in a profile that exists, its absence means C++, index 0, and not Auto.
    QSettings(ProfilePath(), QSettings::IniFormat).setValue("Configuration/Tabsize", 4);
    // No value means that the clipboard holds no text at all, which the view treats differently
    // from an empty text.
    m_clipboard.m_text.reset();
    // Counts what the view puts on the clipboard. Copy and StartCopy, which play another program,
    // do not raise it, so 0 after a copy means that the view left the content alone.
    m_clipboard.m_nWrites = 0;
    m_hotKey.m_registered.clear();
    m_hotKey.m_bHeldElsewhere = false;
    m_beep.m_nBeeps = 0;
    m_clipboard.m_bSecret = false;
    m_clipboard.m_bUnreadable = false;
    m_clipboard.m_bHoldReads = false;
}

// A conversion still running would outlive its test, and at the end the process's statics.
void SpyViewTest::cleanup()
{
    // The wait keeps the event loop running while it polls, so that results handed over from a
    // conversion thread can still be delivered. A minute replaces the default of five seconds
    // because a test may leave the conversion of a large text behind.
    QTRY_COMPARE_WITH_TIMEOUT(CSpyCycle::RunningConversions(), 0, 60000);
}

void SpyViewTest::firstStartWithoutProfile()
{
    // Undoes what init wrote: only with no file at all does the view start as on its first run.
    QFile::remove(ProfilePath());
    CSpyView view(m_clipboard, m_hotKey, m_beep);
    view.OnCreate();
    QCOMPARE(view.m_decorations, DecorationSet::Defaults());
    QCOMPARE(view.m_strCfgName, "");
    // Guessed, so that a link or a sentence is left alone; the HTML source is the way.
    QCOMPARE(view.m_nLanguage, kAutoLanguage);
    QCOMPARE(view.m_flavour, Flavour::HtmlSource);
    view.SetSpy(1);
    for (const char* text : {"https://example.com/a?b=1&c=2", "Das ist ein ganz normaler Satz."})
    {
        // Spying is on here, so the copy does reach the view; the unchanged text and the count of
        // 0 show that the guess found no code in it.
        m_clipboard.Copy(text);
        QCOMPARE(m_clipboard.m_text, text);
        QCOMPARE(m_clipboard.m_nWrites, 0);
    }
    view.SetSpy(0);
    QCOMPARE(view.m_bPreformatted, 1);
    QCOMPARE(view.m_bSpy, 0);
    QCOMPARE(view.toPlainText(), Shown(UsageText()));
    // Read-only in a fixed-width font, each line one line; its text can still be selected and
    // copied.
    QVERIFY(view.isReadOnly());
    QVERIFY(QFontInfo(view.font()).fixedPitch());
    QCOMPARE(view.lineWrapMode(), QPlainTextEdit::NoWrap);
    QVERIFY(view.textInteractionFlags().testFlags(Qt::TextSelectableByMouse |
                                                  Qt::TextSelectableByKeyboard));
}

void SpyViewTest::shutDownWritesTheProfile()
{
    {
        CSpyView view(m_clipboard, m_hotKey, m_beep);
        view.OnCreate();
        view.m_decorations.m_slots[DecorationSet::Keyword] = "<B>";
        view.m_decorations.m_nTabSize = 2;
        view.m_strCfgName = "bold";
        view.SetLanguage(1);
        view.SetSpy(1);
        // Writes the settings; the end of the block then destroys this view, so the second one
        // below can only know what the file tells it.
        view.OnDestroy();
    }
    QSettings profile(ProfilePath(), QSettings::IniFormat);
    profile.beginGroup("Configuration");
    // Counts every key of the group, the Tabsize planted by init included. Language is among them
    // because a language other than C++ was chosen. A new setting that is saved here changes this
    // number.
    QCOMPARE(profile.childKeys().size(), 17);
    // The language is stored by its code and not by its index: 1 goes out as vb and comes back as
    // 1 below. Other indexes after a change of the table thus do not alter the meaning of a stored
    // profile.
    QCOMPARE(profile.value("Language").toString(), "vb");
    QCOMPARE(profile.value("Keyword").toString(), "<B>");
    // A decoration is stored as two keys: the plain name holds the text before, the name with a 2
    // the text after. Only the first was changed, so this one still has its default.
    QCOMPARE(profile.value("Keyword2").toString(), "</SPAN>");
    QCOMPARE(profile.value("CfgName").toString(), "bold");
    QCOMPARE(profile.value("Tabsize").toInt(), 2);

    // The language is kept, spying is not.
    CSpyView view(m_clipboard, m_hotKey, m_beep);
    view.OnCreate();
    QCOMPARE(view.m_decorations.m_slots[DecorationSet::Keyword], "<B>");
    QCOMPARE(view.m_nLanguage, 1);
    QCOMPARE(view.m_bSpy, 0);
    QCOMPARE(view.m_bPreformatted, 1);
}

void SpyViewTest::emptyStoredValueStaysEmpty()
{
    {
        QSettings profile(ProfilePath(), QSettings::IniFormat);
        // A key that is present but empty replaces the default, while an absent key keeps it. The
        // opening text becomes empty and the closing one, which has no key here, stays, so a<b
        // turns into a&lt;b</PRE> without a leading <PRE>.
        profile.setValue("Configuration/All", "");
    }
    CSpyView view(m_clipboard, m_hotKey, m_beep);
    view.OnCreate();
    QCOMPARE(view.m_decorations.Before(DecorationSet::All), "");
    QCOMPARE(view.m_decorations.After(DecorationSet::All), "</PRE>");
    view.SetSpy(1);
    m_clipboard.Copy("a<b");
    QCOMPARE(m_clipboard.m_text, "a&lt;b</PRE>");
}

void SpyViewTest::languageIsKeptOnceOneOtherThanCppWasChosen()
{
    // Plays one whole session, from loading to saving, and returns the stored Language; an invalid
    // QVariant means that the key does not exist. The profile is not reset between calls, so each
    // run starts from what the one before it left, and the order of the checks below matters.
    const auto run = [&](const std::function<void(CSpyView&)>& use) {
        CSpyView view(m_clipboard, m_hotKey, m_beep);
        view.OnCreate();
        use(view);
        view.OnDestroy();
        return QSettings(ProfilePath(), QSettings::IniFormat).value("Configuration/Language");
    };
    // Only loads, without OnDestroy, so that looking at the language at the next start does not
    // write the profile in between.
    const auto chosenAtStart = [&] {
        CSpyView view(m_clipboard, m_hotKey, m_beep);
        view.OnCreate();
        return view.m_nLanguage;
    };
    // C++ alone, even chosen by hand, writes nothing.
    QVERIFY(!run([](CSpyView&) {}).isValid());
    QVERIFY(!run([](CSpyView& view) { view.OnCmdMsg(kCommandLanguage, "cpp"); }).isValid());
    QCOMPARE(run([](CSpyView& view) { view.OnCmdMsg(kCommandLanguage, "python"); }).toString(), "python");
    QCOMPARE(chosenAtStart(), FindLanguage("python"));
    QCOMPARE(run([](CSpyView& view) { view.OnCmdMsg(kCommandLanguage, "auto"); }).toString(), "auto");
    QCOMPARE(chosenAtStart(), kAutoLanguage);
    // Back to C++ once the key exists: it says so.
    QCOMPARE(run([](CSpyView& view) { view.SetLanguage(0); }).toString(), "cpp");
    QCOMPARE(chosenAtStart(), 0);
}

void SpyViewTest::aLanguageInTheProfileThatIsNoneFallsBackToCpp_data()
{
    // The rows hold raw lines of the file rather than values, so that QSettings' own reading of
    // lists and byte arrays takes part in the test.
    QTest::addColumn<QByteArray>("line"); // as it stands in the file
    QTest::addColumn<int>("language");
    QTest::newRow("a name") << QByteArray("Language=rust") << FindLanguage("rust");
    // An alias leads to the same index as the full name, so py and python both give
    // FindLanguage("python").
    QTest::newRow("an alias") << QByteArray("Language=py") << FindLanguage("python");
    QTest::newRow("auto") << QByteArray("Language=auto") << kAutoLanguage;
    QTest::newRow("empty") << QByteArray("Language=") << 0;
    QTest::newRow("unknown") << QByteArray("Language=klingon") << 0;
    QTest::newRow("the guess's no code") << QByteArray("Language=text") << 0;
    // Codes are compared with their case: python is a language, Python is not.
    QTest::newRow("other case") << QByteArray("Language=Python") << 0;
    QTest::newRow("a number") << QByteArray("Language=3") << 0;
    // QSettings splits an unquoted value at the comma and returns a list of two strings, which is
    // no language code although its first entry would be one.
    QTest::newRow("a list") << QByteArray("Language=cpp, vb") << 0;
    QTest::newRow("bytes") << QByteArray("Language=@ByteArray(\\xff\\0py)") << 0;
    // A value of 1 MiB must end in the fallback like any other unknown name.
    QTest::newRow("huge") << "Language=" + QByteArray(1 << 20, 'x') << 0;
}

void SpyViewTest::aLanguageInTheProfileThatIsNoneFallsBackToCpp()
{
    QFETCH(QByteArray, line);
    QFETCH(int, language);
    // QFile does not create missing directories, so the folder has to exist before the file is
    // opened.
    QDir().mkpath(QFileInfo(ProfilePath()).path());
    QFile file(ProfilePath());
    // Opening for writing truncates the file, so the Tabsize from init is gone and only the row's
    // line remains. The file still exists, which keeps this from counting as a first start.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[Configuration]\n" + line + "\n");
    file.close();
    CSpyView view(m_clipboard, m_hotKey, m_beep);
    view.OnCreate();
    QCOMPARE(view.m_nLanguage, language);
    // A fixed language has its converter ready after OnCreate, whereas Auto has none at that
    // point.
    QCOMPARE(view.Cycle().Converter() != nullptr, language != kAutoLanguage);
}

// The menu's command: once, spying or not.
void SpyViewTest::convertNowCommand()
{
    CSpyView view(m_clipboard, m_hotKey, m_beep);
    view.OnCreate();
    QAction item;
    // The command number in the action's data is how OnUpdateCmdUI knows which command the item
    // stands for.
    item.setData(kCommandConvertNow);
    QVERIFY(view.OnUpdateCmdUI(&item));
    QVERIFY(!item.isChecked());
    // Spying is off, so the copy alone stays as it is; the one write counted below comes from the
    // command.
    m_clipboard.Copy("a<b");
    QVERIFY(view.OnCmdMsg(kCommandConvertNow));
    QTRY_COMPARE(m_clipboard.m_nWrites, 1);
    QCOMPARE(m_clipboard.m_text, "<PRE>a&lt;b</PRE>");
    QCOMPARE(view.toPlainText(), "<PRE>a&lt;b</PRE>");
    QCOMPARE(view.m_bSpy, 0);
}

void SpyViewTest::setLanguageBuildsOnlyForANewLanguage()
{
    QList<int> built;
    // The optional fourth argument is the factory for converters. This one notes the language of
    // each call and passes the work on to CreateConverter, so the view behaves as usual.
    CSpyView view(m_clipboard, m_hotKey, m_beep, [&](int nLanguage, int* pPreformatted, DecorationSet* pDecorations) {
        built.append(nLanguage);
        return CreateConverter(nLanguage, pPreformatted, pDecorations);
    });
    view.OnCreate();
    const CConverter* cpp = view.Cycle().Converter();
    view.SetLanguage(0);
    QCOMPARE(view.Cycle().Converter(), cpp);
    QVERIFY(view.OnCmdMsg(kCommandLanguage, "vb"));
    QCOMPARE(view.m_nLanguage, 1);
    view.OnCmdMsg(kCommandLanguage, "vb");
    // The 0 comes from OnCreate and the 1 from the first choice of vb. Neither SetLanguage(0) nor
    // the second vb added an entry, because the language was already the current one.
    QCOMPARE(built, QList<int>({0, 1}));
}

void SpyViewTest::viewsCopyGoesThroughTheClipboardAsAnyCopy()
{
    // Through the session's clipboard, never Qt's own alone (XWayland's under Wayland); with
    // spying on, converted as any copy is.
    CSpyView view(m_clipboard, m_hotKey, m_beep);
    view.OnCreate();
    // Emptied first, so that the later check can tell whether the view's copy also went to Qt's
    // own clipboard.
    QGuiApplication::clipboard()->clear();
    view.setPlainText("a<b");
    view.selectAll();
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(m_clipboard.m_text, "a<b");
    QCOMPARE(m_clipboard.m_nWrites, 1);
    QVERIFY(QGuiApplication::clipboard()->text().isEmpty());

    view.SetSpy(1);
    view.selectAll();
    // Ctrl+Insert is a second key for copying and must take the same way as Ctrl+C.
    QTest::keyClick(&view, Qt::Key_Insert, Qt::ControlModifier);
    QTRY_COMPARE(m_clipboard.m_text, "<PRE>a&lt;b</PRE>");
    // One write from the copy before, one for the selected text as it is, and one for its
    // conversion make three.
    QCOMPARE(m_clipboard.m_nWrites, 3);
}

void SpyViewTest::spyOffLeavesTheClipboardAlone()
{
    CSpyView view(m_clipboard, m_hotKey, m_beep);
    view.OnCreate();
    m_clipboard.Copy("a<b");
    QCOMPARE(m_clipboard.m_text, "a<b");
    QCOMPARE(m_clipboard.m_nWrites, 0);
    QCOMPARE(view.toPlainText(), Shown(UsageText()));

    // Switching on converts nothing by itself.
    view.SetSpy(1);
    QCOMPARE(m_clipboard.m_text, "a<b");
}

void SpyViewTest::spyCycleConvertsOnceAndShows_data()
{
    QTest::addColumn<QByteArray>("copied");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("escapes") << QByteArray("a<b") << QByteArray("<PRE>a&lt;b</PRE>");
    // An empty text is still a text and gets its wrapper, unlike content that has no text at all.
    QTest::newRow("empty text") << QByteArray("") << QByteArray("<PRE></PRE>");
    // HTML that arrives as another program's copy is converted like any text, so its markup is
    // escaped once more: the & of &lt; becomes &amp; and the whole reads &amp;lt;.
    QTest::newRow("our own HTML again")
        << QByteArray("<PRE>a&lt;b</PRE>") << QByteArray("<PRE>&lt;PRE&gt;a&amp;lt;b&lt;/PRE&gt;</PRE>");
    QTest::newRow("keyword") << QByteArray("int x;")
                             << QByteArray("<PRE><SPAN CLASS=KEYWORD>int</SPAN> x;</PRE>");
    // Bytes that are no valid UTF-8 pass through to the clipboard unchanged; only the display
    // replaces them.
    QTest::newRow("bytes that are not UTF-8")
        << QByteArray("x\xff\x80y") << QByteArray("<PRE>x\xff\x80y</PRE>");
    // The length of 3 is given because the constructor would otherwise stop at the NUL itself and
    // the view would not get to see the rest.
    QTest::newRow("ends at the first NUL")
        << QByteArray("a\0b", 3) << QByteArray("<PRE>a</PRE>");
}

void SpyViewTest::spyCycleConvertsOnceAndShows()
{
    QFETCH(QByteArray, copied);
    QFETCH(QByteArray, expected);
    CSpyView view(m_clipboard, m_hotKey, m_beep);
    view.OnCreate();
    view.SetSpy(1);
    m_clipboard.Copy(copied.toStdString());
    // Compared without waiting: for a text this small, the test counts on the result being there
    // when Copy returns.
    QCOMPARE(m_clipboard.m_text, expected.toStdString());
    // The view's own write changes the clipboard too. A count of exactly 1 shows that this change
    // does not start another conversion.
    QCOMPARE(m_clipboard.m_nWrites, 1);
    QCOMPARE(g_bInSpyCycle, 0);
    QCOMPARE(view.toPlainText(), QString::fromUtf8(expected));
}

void SpyViewTest::contentWithoutTextIsLeftAlone()
{
    CSpyView view(m_clipboard, m_hotKey, m_beep);
    view.OnCreate();
    view.SetSpy(1);
    // Stands for content in a form other than text, such as a picture.
    m_clipboard.Copy(std::nullopt);
    QCOMPARE(m_clipboard.m_nWrites, 0);
    QVERIFY(!m_clipboard.m_text);
    QCOMPARE(view.toPlainText(), Shown(UsageText()));
}

void SpyViewTest::unreadableTextIsLeftAloneAndTheNextCopyConverts()
{
    CSpyView view(m_clipboard, m_hotKey, m_beep);
    view.OnCreate();
    view.SetSpy(1);
    m_clipboard.m_bUnreadable = true;
    m_clipboard.Copy("a<b");
    QCOMPARE(m_clipboard.m_nWrites, 0);
    // A failed read has to end the cycle as well, so that the flag does not stay set when the next
    // copy comes.
    QCOMPARE(g_bInSpyCycle, 0);
    m_clipboard.m_bUnreadable = false;
    m_clipboard.Copy("x>y");
    QCOMPARE(m_clipboard.m_text, "<PRE>x&gt;y</PRE>");
}

// Converted on a thread of its own while the view keeps its own converter and settings.
void SpyViewTest::largeTextConvertsInTheBackground()
{
    CSpyView view(m_clipboard, m_hotKey, m_beep);
    view.OnCreate();
    view.SetSpy(1);
    std::string text;
    // Grows to at least 5 MiB, which is enough to move the conversion off the view's thread.
    while (text.size() < (5 << 20))
        text += "int a<b;\n";
    // StartCopy comes back while the conversion is still going on, which the flag of 1 confirms;
    // only then can the test change a setting in the middle of it.
    m_clipboard.StartCopy(text);
    QCOMPARE(g_bInSpyCycle, 1);
    // Settings changed meanwhile take effect from the next copy on.
    view.m_decorations.m_slots[DecorationSet::All] = "<X>";
    QTRY_COMPARE(m_clipboard.m_nWrites, 1);
    QCOMPARE(g_bInSpyCycle, 0);
    // The opening text is still <PRE> and not <X>, so the running conversion worked with the
    // settings of its start. Each LF has become CR LF.
    QVERIFY(m_clipboard.m_text->starts_with("<PRE><SPAN CLASS=KEYWORD>int</SPAN> a&lt;b;\r\n"));
    // The line end after the last line is dropped before the closing text.
    QVERIFY(m_clipboard.m_text->ends_with("a&lt;b;</PRE>"));
    QVERIFY(view.toPlainText().startsWith("Snipmark: this result is too long to show whole."));
    // The clipboard gets the whole result of more than 5 MiB, while the view is held below 307,200
    // characters and says so in its first line.
    QVERIFY(view.toPlainText().size() < (300 << 10));
}

// A copy that comes while a large text converts replaces it: that result is dropped.
void SpyViewTest::copyDuringABackgroundConversionWins()
{
    CSpyView view(m_clipboard, m_hotKey, m_beep);
    view.OnCreate();
    view.SetSpy(1);
    m_clipboard.StartCopy(std::string(5 << 20, 'x'));
    m_clipboard.Copy("a<b");
    // The single write belongs to the small copy. The thread for the large text may still be at
    // work at this point; cleanup waits for it.
    QTRY_COMPARE(m_clipboard.m_nWrites, 1);
    QCOMPARE(m_clipboard.m_text, "<PRE>a&lt;b</PRE>");
    QCOMPARE(view.toPlainText(), "<PRE>a&lt;b</PRE>");
}

// A password manager's copy and its clearing both come while a large text converts.
void SpyViewTest::secretAndItsClearingDuringABackgroundConversionAreLeftAlone()
{
    CSpyView view(m_clipboard, m_hotKey, m_beep);
    view.OnCreate();
    view.SetSpy(1);
    m_clipboard.StartCopy(std::string(5 << 20, 'x'));
    // The second argument marks the content as secret.
    m_clipboard.Copy("hunter2<pw>", true);
    m_clipboard.Copy("");
    // The count of writes means something only after the background cycle is over, so the test
    // waits for the flag first.
    QTRY_COMPARE(g_bInSpyCycle, 0);
    QCOMPARE(m_clipboard.m_nWrites, 0);
    QCOMPARE(m_clipboard.m_text, "");
    QCOMPARE(view.toPlainText(), Shown(UsageText()));
}

void SpyViewTest::secretAndItsClearingAreLeftAlone()
{
    CSpyView view(m_clipboard, m_hotKey, m_beep);
    view.OnCreate();
    view.SetSpy(1);
    m_clipboard.Copy("hunter2<pw>", true);
    // By itself this looks like any empty copy, which would turn into <PRE></PRE>. It is left
    // alone because it directly follows the secret; the third copy below no longer does and is
    // converted.
    m_clipboard.Copy("");
    QCOMPARE(m_clipboard.m_nWrites, 0);
    QCOMPARE(view.toPlainText(), Shown(UsageText()));
    // Only the change right after the secret is its clearing.
    m_clipboard.Copy("");
    QCOMPARE(m_clipboard.m_text, "<PRE></PRE>");
}

void SpyViewTest::failingConverterYieldsTheErrorText()
{
    // The factory ignores the language it is asked for and returns a converter that can be built
    // but fails on use.
    CSpyView view(m_clipboard, m_hotKey, m_beep, [](int, int* pPreformatted, DecorationSet* pDecorations) {
        return std::make_unique<CThrowingConverter>(pPreformatted, pDecorations);
    });
    view.OnCreate();
    view.SetSpy(1);
    m_clipboard.Copy("int x;");
    // The exception does not leave the view: the error text takes the place of the result, both on
    // the clipboard and on the screen.
    QCOMPARE(m_clipboard.m_text, kConversionErrorText);
    QCOMPARE(view.toPlainText(), Shown(kConversionErrorText));
    QCOMPARE(g_bInSpyCycle, 0);
}

void SpyViewTest::failedConverterConstructionYieldsTheErrorText()
{
    // Only language 1 fails, so OnCreate still gets its C++ converter and the failure comes with
    // the later switch.
    CSpyView view(m_clipboard, m_hotKey, m_beep, [](int nLanguage, int* pPreformatted, DecorationSet* pDecorations) {
        if (nLanguage == 1)
            throw std::bad_alloc();
        return CreateConverter(nLanguage, pPreformatted, pDecorations);
    });
    view.OnCreate();
    view.SetLanguage(1);
    // The choice stands although nothing could be built for it; a null converter then leads to the
    // error text at the next copy.
    QCOMPARE(view.m_nLanguage, 1);
    QVERIFY(!view.Cycle().Converter());
    view.SetSpy(1);
    m_clipboard.Copy("Dim x");
    QCOMPARE(m_clipboard.m_text, kConversionErrorText);

    // A new choice of language tries to build again, so the view recovers without a restart.
    view.SetLanguage(0);
    m_clipboard.Copy("a<b");
    QCOMPARE(m_clipboard.m_text, "<PRE>a&lt;b</PRE>");
}

void SpyViewTest::commandsTheViewHandles()
{
    CSpyView view(m_clipboard, m_hotKey, m_beep);
    view.OnCreate();
    QSignalSpy changes(&view, &CSpyView::StateChanged);

    QVERIFY(view.OnCmdMsg(kCommandSpy));
    QCOMPARE(view.m_bSpy, 1);
    QVERIFY(view.OnCmdMsg(kCommandSpy));
    QCOMPARE(view.m_bSpy, 0);

    // Toggling the mode converts nothing; the next conversion uses it.
    QVERIFY(view.OnCmdMsg(kCommandPreformatted));
    QCOMPARE(view.m_bPreformatted, 0);
    QCOMPARE(m_clipboard.m_nWrites, 0);
    view.SetSpy(1);
    m_clipboard.Copy("a b");
    // With the mode off, a space becomes &nbsp;, while the surrounding <PRE> stays.
    QCOMPARE(m_clipboard.m_text, "<PRE>a&nbsp;b</PRE>");
    // Two switches of spying, one of the mode and the SetSpy(1) make four signals; the conversion
    // itself sends none.
    QCOMPARE(changes.size(), 4);

    // A language command names a language of the table, or Auto.
    QVERIFY(!view.OnCmdMsg(kCommandLanguage, "klingon"));
    // A language command without a name is refused just like one with an unknown name, and false
    // tells the caller that nothing was handled.
    QVERIFY(!view.OnCmdMsg(kCommandLanguage));
    QVERIFY(!view.OnCmdMsg(kCommandSpy - 1));
}

void SpyViewTest::richPasteOffersTheSameResultAsHtmlToo()
{
    const std::string html = "<PRE><SPAN CLASS=KEYWORD>int</SPAN> x;</PRE>";
    {
        CSpyView view(m_clipboard, m_hotKey, m_beep);
        view.OnCreate();
        QCOMPARE(view.m_bRichPaste, 0);
        view.SetSpy(1);
        m_clipboard.Copy("int x;");
        QCOMPARE(m_clipboard.m_text, html);
        QCOMPARE(m_clipboard.m_html, "");

        QSignalSpy changes(&view, &CSpyView::StateChanged);
        QVERIFY(view.OnCmdMsg(kCommandRichPaste));
        QCOMPARE(view.m_bRichPaste, 1);
        QCOMPARE(changes.size(), 1);
        QAction item;
        // Only a checkable action can be checked, so this has to be set before the view updates
        // the item.
        item.setCheckable(true);
        item.setData(kCommandRichPaste);
        QVERIFY(view.OnUpdateCmdUI(&item));
        QVERIFY(item.isChecked());
        // Switching converts nothing; the next copy goes out twice, the text as before.
        QCOMPARE(m_clipboard.m_nWrites, 1);
        m_clipboard.Copy("int x;");
        QCOMPARE(m_clipboard.m_nWrites, 2);
        QCOMPARE(m_clipboard.m_text, html);
        QCOMPARE(m_clipboard.m_html, RichHtmlFlavour(html, true));

        // A large text's html is made on the conversion thread too; beyond the bound the text
        // goes alone.
        std::string large;
        while (large.size() < (5 << 20))
            large += "x\n";
        m_clipboard.Copy(large);
        QTRY_COMPARE(m_clipboard.m_nWrites, 3);
        // The result is longer than its source because each line of two bytes gains a CR: 5 MiB
        // become about 7.5 MiB. The check makes sure that this case still lies below the bound.
        QVERIFY(m_clipboard.m_text->size() < kMaxRichPasteResult);
        QCOMPARE(m_clipboard.m_html, RichHtmlFlavour(*m_clipboard.m_text, true));
        // The text alone is as long as the bound, so the 11 characters of <PRE> and </PRE> push
        // the result over it.
        m_clipboard.Copy(std::string(kMaxRichPasteResult, 'x'));
        QTRY_COMPARE(m_clipboard.m_nWrites, 4);
        QVERIFY(m_clipboard.m_text->size() > kMaxRichPasteResult);
        QCOMPARE(m_clipboard.m_html, "");
        view.OnDestroy();
    }
    // Kept from one run to the next.
    QCOMPARE(QSettings(ProfilePath(), QSettings::IniFormat).value("Configuration/RichPaste").toInt(), 1);
    // Starts with the stored 1, so the same command now switches the setting off, and 0 is written
    // in its place.
    CSpyView view(m_clipboard, m_hotKey, m_beep);
    view.OnCreate();
    QCOMPARE(view.m_bRichPaste, 1);
    QVERIFY(view.OnCmdMsg(kCommandRichPaste));
    view.OnDestroy();
    QCOMPARE(QSettings(ProfilePath(), QSettings::IniFormat).value("Configuration/RichPaste").toInt(), 0);
}

void SpyViewTest::flavourIsKeptInTheProfile_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("expected");
    // An invalid QVariant stands for a key that is not in the file, which is a case of its own
    // beside the empty value.
    QTest::newRow("absent") << QVariant() << int(Flavour::HtmlSource);
    QTest::newRow("html") << QVariant("html") << int(Flavour::HtmlSource);
    QTest::newRow("code") << QVariant("code") << int(Flavour::HighlightedCode);
    QTest::newRow("unknown") << QVariant("picture") << int(Flavour::HtmlSource);
    QTest::newRow("empty") << QVariant("") << int(Flavour::HtmlSource);
}

void SpyViewTest::flavourIsKeptInTheProfile()
{
    QFETCH(QVariant, stored);
    QFETCH(int, expected);
    // Without this check the absent row would write a key after all.
    if (stored.isValid())
        QSettings(ProfilePath(), QSettings::IniFormat).setValue("Configuration/Flavour", stored);
    CSpyView view(m_clipboard, m_hotKey, m_beep);
    view.OnCreate();
    QCOMPARE(int(view.m_flavour), expected);
    // The menu's command switches; the next start has the choice.
    QAction item;
    item.setCheckable(true);
    item.setData(kCommandFlavour);
    // The items for the two flavours share one command number; this property tells the view which
    // of them the item offers and so whether to check it.
    item.setProperty(kFlavourProperty, "code");
    QVERIFY(view.OnCmdMsg(kCommandFlavour, "code"));
    QVERIFY(view.OnUpdateCmdUI(&item));
    QVERIFY(item.isChecked());
    view.OnDestroy();
    QCOMPARE(QSettings(ProfilePath(), QSettings::IniFormat).value("Configuration/Flavour").toString(), "code");
}

void SpyViewTest::highlightedCodeKeepsTheCopyAndOffersColoursBeside()
{
    CSpyView view(m_clipboard, m_hotKey, m_beep);
    view.OnCreate();
    QVERIFY(view.OnCmdMsg(kCommandFlavour, "code"));
    view.SetSpy(1);
    // Every byte as copied, line ends and bytes that are no UTF-8 included.
    const std::string copied = "int x;\r\n// caf\xe9 {}\r\n";
    m_clipboard.Copy(copied);
    QCOMPARE(m_clipboard.m_nWrites, 1);
    // In this flavour the plain text stays what was copied and the converted forms are offered
    // next to it, so pasting into an editor still gives the code.
    QCOMPARE(m_clipboard.m_text, copied);
    // The HTML has no line end after the last line, although the copied text has one.
    const std::string result = "<PRE><SPAN CLASS=KEYWORD>int</SPAN> x;\r\n<SPAN CLASS=COMMENT>// caf\xe9 {}</SPAN></PRE>";
    QCOMPARE(view.toPlainText(), Shown(result));
    QCOMPARE(m_clipboard.Offered("text/html"), RichHtmlFlavour(result, true));
    const std::optional<std::string> rtf = m_clipboard.Offered("text/rtf");
    QVERIFY(rtf && rtf->starts_with("{\\rtf1"));
    QVERIFY2(rtf->find("{\\cf1\\b int}") != std::string::npos, rtf->c_str());
    QVERIFY2(rtf->find("\\i // caf\\u-3?") != std::string::npos, rtf->c_str());
    // The same RTF is offered under a second type name, for programs that ask for that one.
    QCOMPARE(m_clipboard.Offered("text/richtext"), rtf);
    // The picture: twice the scale, two lines and the margins.
    const std::optional<std::string> png = m_clipboard.Offered("image/png");
    QVERIFY(png);
    QImage picture;
    QVERIFY(picture.loadFromData(QByteArray::fromStdString(*png), "PNG"));
    const QFontMetrics metrics(view.font());
    // Two lines at twice the scale need at least four line heights; the upper limit of eight
    // leaves room for margins but not for two further lines.
    QVERIFY(picture.height() >= 2 * 2 * metrics.height());
    QVERIFY(picture.height() < 2 * 4 * metrics.height());
    // The longer line has 10 characters, so the 13 widths asked for here take in some margin at
    // the sides too.
    QVERIFY(picture.width() > 2 * 13 * metrics.horizontalAdvance('M'));
    // A pixel in the corner lies in the margin and shows that the background is white.
    QCOMPARE(picture.pixel(1, 1), qRgb(255, 255, 255));

    // What cannot be converted leaves the copy as it is.
    m_clipboard.Copy(std::string("a\tb"));
    QCOMPARE(m_clipboard.m_nWrites, 2);
    // One tab would now become 1,073,741,824 spaces, far more than the converter allows, so the
    // next copy fails.
    view.m_decorations.m_nTabSize = 1 << 30;
    m_clipboard.Copy(std::string(64, '\t'));
    QCOMPARE(view.toPlainText(), Shown(kConversionErrorText));
    // With HTML source the error text replaces the copy; here it appears only in the view, and the
    // 64 tabs stay on the clipboard.
    QCOMPARE(m_clipboard.m_nWrites, 2);
    QCOMPARE(m_clipboard.m_text, std::string(64, '\t'));
    view.OnDestroy();
}

void SpyViewTest::highlightedCodeNeverConvertsOurOwnResultAgain()
{
    CSpyView view(m_clipboard, m_hotKey, m_beep);
    view.OnCreate();
    QAction copyResult;
    copyResult.setData(kCommandCopyResult);
    // There is nothing to copy before the first conversion, so the command is disabled until then.
    QVERIFY(!view.OnUpdateCmdUI(&copyResult));
    QVERIFY(view.OnCmdMsg(kCommandFlavour, "code"));
    view.SetSpy(1);
    m_clipboard.Copy("int x;");
    QCOMPARE(m_clipboard.m_nWrites, 1);
    QVERIFY(view.OnUpdateCmdUI(&copyResult));

    // The view's own copy of its HTML goes as it is.
    view.selectAll();
    QTest::keySequence(&view, QKeySequence::Copy);
    // One write and not two: the view's own copy is not converted in this flavour, although with
    // HTML source it is.
    QCOMPARE(m_clipboard.m_nWrites, 2);
    QCOMPARE(m_clipboard.m_text, "<PRE><SPAN CLASS=KEYWORD>int</SPAN> x;</PRE>");

    // Copy result puts the last one back, in the way now chosen.
    QVERIFY(view.OnCmdMsg(kCommandCopyResult));
    QCOMPARE(m_clipboard.m_nWrites, 3);
    // The view keeps the source of the last conversion along with its HTML, so the original code
    // comes back although the clipboard held the HTML in between.
    QCOMPARE(m_clipboard.m_text, "int x;");
    QVERIFY(m_clipboard.Offered("image/png"));
    QVERIFY(view.OnCmdMsg(kCommandFlavour, "html"));
    QVERIFY(view.OnCmdMsg(kCommandCopyResult));
    QCOMPARE(m_clipboard.m_nWrites, 4);
    // The same last result now goes out as HTML source, and without the picture, because the
    // flavour at the time of the command decides.
    QCOMPARE(m_clipboard.m_text, "<PRE><SPAN CLASS=KEYWORD>int</SPAN> x;</PRE>");
    QVERIFY(!m_clipboard.Offered("image/png"));
    view.OnDestroy();
}

void SpyViewTest::propertiesHandsTheSettingsBackOnlyOnOk()
{
    const QTemporaryDir storeDir;
    CSpyView view(m_clipboard, m_hotKey, m_beep);
    view.OnCreate();
    // Only the last location is filled, with a directory of this test, so the dialog finds no
    // configurations of the user. The path needs its closing slash.
    view.m_storeLocations = {"", "", storeDir.path().toStdString() + "/"};
    view.m_strCfgName = "mine";
    QAction properties;
    properties.setData(kCommandProperties);
    QVERIFY(view.OnUpdateCmdUI(&properties)); // enabled
    QVERIFY(!properties.isChecked());
    const auto edit = [](CPropertiesDlg& dialog, const char* pszName) {
        return dialog.findChild<QLineEdit*>(pszName);
    };

    // Has to be set up before the command, which returns only once the modal dialog is closed. The
    // callback runs while the dialog is open and must close it itself.
    const CWhenModal<CPropertiesDlg> cancelled([&](CPropertiesDlg& dialog) {
        edit(dialog, "keywordBeforeEdit")->setText("<B>");
        dialog.reject();
    });
    QVERIFY(view.OnCmdMsg(kCommandProperties));
    QCOMPARE(cancelled.m_nShown, 1);
    QCOMPARE(view.m_decorations, DecorationSet::Defaults());
    QCOMPARE(view.m_strCfgName, "mine");

    const CWhenModal<CPropertiesDlg> accepted([&](CPropertiesDlg& dialog) {
        // The dialog opens with the view's current settings. The name and the tab size of 4
        // checked next show the same.
        QCOMPARE(edit(dialog, "keywordAfterEdit")->text(), "</SPAN>");
        QCOMPARE(edit(dialog, "tabSizeEdit")->text(), "4");
        QCOMPARE(dialog.m_strCfgName, "mine");
        edit(dialog, "keywordBeforeEdit")->setText("<B>");
        edit(dialog, "tabSizeEdit")->setText("1");
        dialog.accept();
    });
    QVERIFY(view.OnCmdMsg(kCommandProperties));
    QCOMPARE(accepted.m_nShown, 1);
    QCOMPARE(view.m_decorations.Before(DecorationSet::Keyword), "<B>");
    QCOMPARE(view.m_decorations.m_nTabSize, 1);
    // Accepting the edited settings empties the name, whereas Cancel left it as mine.
    QCOMPARE(view.m_strCfgName, "");
    // Nothing is converted again; the next conversion uses the new settings.
    QCOMPARE(view.toPlainText(), Shown(UsageText()));
    view.SetSpy(1);
    m_clipboard.Copy("int\tx;");
    // The tab is one space wide now. The keyword opens with the new <B> but still closes with
    // </SPAN>, since only the first half was edited.
    QCOMPARE(m_clipboard.m_text, "<PRE><B>int</SPAN> x;</PRE>");
    // Neither dialog changed the list of configurations: no store is written.
    QCOMPARE(ReadStore(view.m_storeLocations).strPath, "");
}

void SpyViewTest::aTabTooWideForMemoryEndsInTheErrorText_data()
{
    QTest::addColumn<int>("tabSize");
    QTest::addColumn<int>("bPreformatted");
    QTest::addColumn<QByteArray>("copied");
    QTest::addColumn<QByteArray>("expected");
    // One tab may become 64 KiB in the form of the mode: spaces, or &nbsp; each.
    const int widest = 64 * 1024;
    // Each &nbsp; takes 6 bytes, so 65536 / 6 gives 10922 per tab: these make 65532 bytes, and one
    // more would make 65538 and pass the limit.
    const int widestNbsp = widest / 6;
    QTest::newRow("widest") << widest << 1 << QByteArray("a\tb")
                            << "<PRE>a" + QByteArray(widest, ' ') + "b</PRE>";
    QTest::newRow("one more") << widest + 1 << 1 << QByteArray("a\tb")
                              << QByteArray(kConversionErrorText);
    QTest::newRow("widest, not preformatted")
        << widestNbsp << 0 << QByteArray("a\tb")
        << "<PRE>a" + QByteArray("&nbsp;").repeated(widestNbsp) + "b</PRE>";
    QTest::newRow("one more, not preformatted")
        << widestNbsp + 1 << 0 << QByteArray("a\tb") << QByteArray(kConversionErrorText);
    // All tabs together may become 256 MiB.
    QTest::newRow("many wide tabs") << widest << 1 << QByteArray(100, '\t') + "x"
                                    << "<PRE>" + QByteArray(100 * widest, ' ') + "x</PRE>";
    // 4096 tabs of 64 KiB are exactly 256 MiB, so the 4097th is the first too many.
    QTest::newRow("too many wide tabs")
        << widest << 1 << QByteArray(4097, '\t') + "x" << QByteArray(kConversionErrorText);
    // Here 4096 tabs of 65532 bytes would still fit, with 268,419,072 of 268,435,456 bytes; the
    // 4097th goes beyond.
    QTest::newRow("too many tabs, not preformatted")
        << widestNbsp << 0 << QByteArray(4097, '\t') + "x" << QByteArray(kConversionErrorText);
    // Six times this width does not fit into an int, so the check of the limit must hold without
    // the product overflowing.
    QTest::newRow("largest int") << 2147483647 << 0 << QByteArray("\t")
                                 << QByteArray(kConversionErrorText);
    // A huge width does no harm as long as the text has no tab; the limit concerns only what would
    // really be written.
    QTest::newRow("no tab to widen") << 2147483647 << 1 << QByteArray("a b")
                                     << QByteArray("<PRE>a b</PRE>");
    // The text ends at the NUL, so the tab behind it must not count towards the limit either.
    QTest::newRow("a tab after the end") << 2147483647 << 1 << QByteArray("a\0\t", 3)
                                         << QByteArray("<PRE>a</PRE>");
    QTest::newRow("negative: the tab vanishes")
        << -1 << 1 << QByteArray("a\tb") << QByteArray("<PRE>ab</PRE>");
}

void SpyViewTest::aTabTooWideForMemoryEndsInTheErrorText()
{
    QFETCH(int, tabSize);
    QFETCH(int, bPreformatted);
    QFETCH(QByteArray, copied);
    QFETCH(QByteArray, expected);
    CSpyView view(m_clipboard, m_hotKey, m_beep);
    view.OnCreate();
    // Set on the view after OnCreate, so the values reach the converter as they are, without
    // passing through the profile.
    view.m_decorations.m_nTabSize = tabSize;
    view.m_bPreformatted = bPreformatted;
    view.SetSpy(1);
    m_clipboard.Copy(copied.toStdString());
    QCOMPARE(QByteArray::fromStdString(*m_clipboard.m_text), expected);
}

void SpyViewTest::trayClicksToggle_data()
{
    using M = TrayMouse;
    QTest::addColumn<QList<TrayMouse>>("messages");
    QTest::addColumn<int>("toggles");
    // The release of the button toggles, not the press, so a click counts once.
    QTest::newRow("left click") << QList<M>{M::LeftButtonDown, M::LeftButtonUp} << 1;
    QTest::newRow("right click") << QList<M>{M::RightButtonDown, M::RightButtonUp} << 1;
    // The second press of a double click arrives as a message of its own. The two releases still
    // toggle twice, which brings spying back to where it was.
    QTest::newRow("double click")
        << QList<M>{M::LeftButtonDown, M::LeftButtonUp, M::LeftButtonDoubleClick, M::LeftButtonUp} << 2;
    QTest::newRow("right double click")
        << QList<M>{M::RightButtonDown, M::RightButtonUp, M::RightButtonDoubleClick, M::RightButtonUp}
        << 2;
    QTest::newRow("presses and moves")
        << QList<M>{M::Move, M::LeftButtonDown, M::Move, M::RightButtonDown, M::Move} << 0;
    QTest::newRow("middle click")
        << QList<M>{M::MiddleButtonDown, M::MiddleButtonUp, M::MiddleButtonDoubleClick} << 0;
    // Activate and ContextMenu come as single messages without press or release, and each toggles
    // by itself.
    QTest::newRow("activations") << QList<M>{M::Activate, M::ContextMenu} << 2;
    QTest::newRow("secondary activation") << QList<M>{M::SecondaryActivate} << 0;
}

void SpyViewTest::trayClicksToggle()
{
    QFETCH(QList<TrayMouse>, messages);
    QFETCH(int, toggles);
    CSpyView view(m_clipboard, m_hotKey, m_beep);
    view.OnCreate();
    QSignalSpy changes(&view, &CSpyView::StateChanged);
    // The number passed first has no influence: 7 here and 0 in the last test both work.
    for (TrayMouse message : messages)
        view.OnTrayNotify(7, message);
    QCOMPARE(changes.size(), toggles);
    // Spying starts off, so an odd number of toggles leaves it on and an even number off.
    QCOMPARE(view.m_bSpy, toggles % 2);
    QCOMPARE(m_beep.m_nBeeps, 0);
}

void SpyViewTest::hotKeyBeepsAndToggles()
{
    CSpyView view(m_clipboard, m_hotKey, m_beep);
    view.OnCreate();
    // The view registers exactly one hot key, under the identifier 0 that Press uses below.
    QCOMPARE(m_hotKey.m_registered.size(), 1u);
    QCOMPARE(m_hotKey.m_registered.at(0),
             QKeyCombination(Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier, Qt::Key_S));

    m_hotKey.Press(0);
    QCOMPARE(view.m_bSpy, 1);
    QCOMPARE(m_beep.m_nBeeps, 1);
    m_hotKey.Press(0);
    QCOMPARE(view.m_bSpy, 0);
    QCOMPARE(m_beep.m_nBeeps, 2);

    // Another identifier is not ours.
    view.OnHotKey(1);
    QCOMPARE(view.m_bSpy, 0);
    QCOMPARE(m_beep.m_nBeeps, 2);

    view.OnDestroy();
    QVERIFY(m_hotKey.m_registered.empty());
    // OnDestroy has removed the entry; it is put back by hand so that the press is that of a
    // registered key. The count stays at 2, so the view no longer reacts.
    m_hotKey.m_registered[0] = kHotKeys;
    m_hotKey.Press(0);
    QCOMPARE(m_beep.m_nBeeps, 2);
}

void SpyViewTest::hotKeyHeldElsewhereLeavesTheOtherWays()
{
    // Has to be set before OnCreate, because that is where the view tries to register the key.
    m_hotKey.m_bHeldElsewhere = true;
    CSpyView view(m_clipboard, m_hotKey, m_beep);
    view.OnCreate();
    QVERIFY(m_hotKey.m_registered.empty());
    QCOMPARE(view.m_bSpy, 0);
    // A refused hot key costs only that one way: the command switches spying on and the tray click
    // below switches it off again, both without a beep.
    view.OnCmdMsg(kCommandSpy);
    QCOMPARE(view.m_bSpy, 1);
    view.OnTrayNotify(0, TrayMouse::LeftButtonUp);
    QCOMPARE(view.m_bSpy, 0);
    QCOMPARE(m_beep.m_nBeeps, 0);
}

// Supplies main with the application object that widgets need. The moc output is included after it
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(SpyViewTest)
#include "SpyViewTest.moc"
