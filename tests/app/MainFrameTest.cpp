/*
 * Drives a whole main window through its actions, keys and tray icon, and checks what the user
 * would see: menus, marks, status texts, icons, the preview and the saved profile. Each test gets
 * a frame of its own, built by init() and destroyed by cleanup(), while the fake desktop services
 * and the temporary home last for the whole run. A copy is simulated through the fake clipboard;
 * the cycle converts it, and the view's signals carry the outcome on to the status bar and the
 * preview. Palette changes are application-wide, so the tests that make them put the old palette
 * back.
 */
#include "app/AboutDlg.h"
#include "tests/configs/ModalHelpers.h"
#include "tests/app/FrameOnFakes.h"
#include "app/MainFrame.h"
#include "tests/spy/TemporaryHome.h"
#include "configs/PropertiesDlg.h"

#include "app/PreviewPane.h"
#include "app/StatusTexts.h"
#include "grammars/Grammars.h"
#include "app/ThemedIcon.h"

#include <QActionGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFontInfo>
#include <QLocale>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTextBlock>
#include <QTemporaryDir>
#include <QtTest>

namespace
{
// A menu as its texts, "-" for a separator.
QStringList Texts(const QList<QAction*>& actions)
{
    QStringList texts;
    for (const QAction* action : actions)
        texts.append(action->isSeparator() ? "-" : action->text());
    return texts;
}

// An unknown name gives an empty string rather than null, so the result can go straight into a
// QString.
const char* FindPackageVersion(const char* pszName)
{
    for (const GrammarPackage& package : GrammarPackages())
        if (std::strcmp(package.pszName, pszName) == 0)
            return package.pszVersion;
    return "";
}

// Icons have no comparison of their own, so the tests draw both at 16 by 16 and compare the
// pixels.
QImage Image(const QIcon& icon)
{
    return icon.pixmap(16, 16).toImage();
}

// The contrast of two colours, as WCAG reckons it.
qreal Contrast(const QColor& a, const QColor& b)
{
    // Each channel, from 0 to 1, is made linear first, then the three are weighted by how bright
    // they look; white comes to 1 and black to 0.
    const auto luminance = [](const QColor& colour) {
        const auto linear = [](qreal c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
        return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
    };
    const qreal la = luminance(a), lb = luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. White against
    // black gives 1.05 / 0.05 = 21, the greatest contrast; equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Whether a tenth of the image's opaque pixels at least stand out 3 to 1 against the panel.
bool StandsOut(const QImage& image, const QColor& panel)
{
    int nOpaque = 0;
    int nStandingOut = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
        {
            const QColor pixel = image.pixelColor(x, y);
            // Mostly transparent pixels, such as the soft edges of a shape, would be blended with
            // the panel, so their own colour says little about what is seen.
            if (pixel.alpha() < 192)
                continue;
            ++nOpaque;
            nStandingOut += Contrast(pixel, panel) >= 3;
        }
    // Multiplying keeps the tenth exact in whole numbers: of 30 opaque pixels, 3 are enough (30 >=
    // 30) and 2 are not (20 < 30). An image without opaque pixels fails, where the second
    // condition alone would let it pass as 0 >= 0.
    return nOpaque > 0 && nStandingOut * 10 >= nOpaque;
}

// Labels without text are left out, which drops pictures and the indicators of lock keys that are
// off. Whether a label is visible plays no part.
QStringList LabelTexts(const QWidget& parent)
{
    QStringList texts;
    for (const QLabel* label : parent.findChildren<QLabel*>())
        if (!label->text().isEmpty())
            texts.append(label->text());
    return texts;
}
} // namespace

class MainFrameTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test calls init() before and cleanup() after each test function, and for each row of a
    // data-driven one, so the seven rows of promptsAndTooltips() build seven frames.
    void init();
    void cleanup();
    void menuAsInTheResource();
    void toolbarOrderAndDocking();
    void promptsAndTooltips_data();
    void promptsAndTooltips();
    void checkMarksFollowTheView();
    void everyLanguageOfTheTableInOneRadioGroupAndThePicker();
    void statusBarNamesEveryLanguageAndAutosGuess();
    void propertiesOpensTheDialogOverTheFrame();
    void barsToggleFromTheViewMenu();
    void statusBarTellsTheStateAndLockKeys();
    void statusBarTellsWhatEachCopyCameTo();
    void viewIsReadOnlyFixedPitchAndSizedForItsLines();
    void keysGoToTheViewAndF6DoesNothing();
    void trayIconFollowsTheView();
    void iconsFollowTheApplicationsPalette();
    void trayActivationsToggle();
    void exitWritesTheProfile();
    void previewShowsTheLastResult();
    void previewStaysFromOneRunToTheNext();
    void previewFollowsTheApplicationsPalette();
    void aboutBox();

private:
    // Searches the frame's children at any depth by object name and gives null for an unknown
    // name, so a renamed action makes the tests that use it crash or fail.
    QAction* Action(const char* name) { return m_pFrame->findChild<QAction*>(name); }

    // The order of these members matters: the frame holds references to the fake services, so it
    // is declared last and destroyed first.
    QTemporaryDir m_home;
    CFakeDesktop m_desktop;
    std::unique_ptr<CMainFrame> m_pFrame;
};

void MainFrameTest::initTestCase()
{
    // This must come before the first QSettings, so that the tests read and write a profile in the
    // temporary directory and not the user's own.
    QVERIFY(UseTemporaryHome(m_home));
}

void MainFrameTest::init()
{
    // A profile of an earlier run: a fresh one guesses the language.
    QSettings(QSettings::IniFormat, QSettings::UserScope, "Snipmark", "Snipmark").setValue("Configuration/Tabsize", 4);
    // The fakes outlive the frame, so lock keys and beeps left by the test before are cleared
    // here, before the new frame can read them.
    m_desktop.lockKeys.m_state = {};
    m_desktop.beep.m_nBeeps = 0;
    m_pFrame = CreateFrame(m_desktop);
}

void MainFrameTest::cleanup()
{
    // Runs after a failed test too, so a frame left open halfway does not reach the next one.
    m_pFrame.reset();
}

void MainFrameTest::menuAsInTheResource()
{
    QCOMPARE(m_pFrame->windowTitle(), "Snipmark");
    const QList<QAction*> menus = m_pFrame->menuBar()->actions();
    QCOMPARE(Texts(menus), QStringList({"&File", "&Spy", "&Convert", "&View", "&Help"}));
    const QList<QStringList> items = {
        {"&Copy result", "Save as &HTML...", "-", "E&xit"},
        {"&Spy clipboard\tCtrl+Alt+Shift+S"},
        {"&Auto", "C++", "Visual Basic", "IDL/ODL", "Def-file", "&More languages", "-",
         "Convert clipboard &now", "-", "HTML &source", "&Highlighted code", "&Rich paste", "&Properties"},
        {"&Toolbar", "&Status Bar", "&Preview"},
        {"&About Snipmark..."},
    };
    // The comparison of the titles above has already fixed the number of menus at five, which
    // keeps the index within the expected lists.
    for (int i = 0; i < menus.size(); ++i)
        QCOMPARE(Texts(menus[i]->menu()->actions()), items[i]);
}

void MainFrameTest::toolbarOrderAndDocking()
{
    auto* toolBar = m_pFrame->findChild<QToolBar*>();
    QVERIFY(toolBar);
    QStringList names;
    // The names tell the actions apart whatever their texts are. The language picker is a widget,
    // but a toolbar holds it through an action too, so it appears in this list.
    for (const QAction* action : toolBar->actions())
        names.append(action->isSeparator() ? "-" : action->objectName());
    QCOMPARE(names, QStringList({"actionSpy", "-", "actionProperties", "actionPreformatted", "-",
                                 "actionCpp", "actionVb", "actionIdl", "actionDef",
                                 "actionLanguagePicker"}));
    QCOMPARE(toolBar->iconSize(), QSize(16, 16));
    QVERIFY(toolBar->isMovable());
    QVERIFY(toolBar->isFloatable());
    QCOMPARE(toolBar->allowedAreas(), Qt::AllToolBarAreas);
    QCOMPARE(m_pFrame->toolBarArea(toolBar), Qt::TopToolBarArea);
    for (const Qt::ToolBarArea area : {Qt::LeftToolBarArea, Qt::BottomToolBarArea,
                                       Qt::RightToolBarArea, Qt::TopToolBarArea})
    {
        // Adding a toolbar the window already has moves it. The top comes last in the list, which
        // leaves the bar where it started.
        m_pFrame->addToolBar(area, toolBar);
        QCOMPARE(m_pFrame->toolBarArea(toolBar), area);
    }
}

void MainFrameTest::promptsAndTooltips_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QString>("tooltip");
    // The commands are written as plain numbers and not by their constants, so that a changed
    // constant shows up as a failure here.
    QTest::newRow("spy") << "actionSpy" << 32771 << "Spy clipboard" << "Spy";
    QTest::newRow("properties") << "actionProperties" << 32772 << "Properties" << "Properties";
    QTest::newRow("preformatted")
        << "actionPreformatted" << 32775 << "Generate preformatte text" << "Preformatted text";
    // The four languages share one command; the choice itself travels in each item's language
    // property, which this test does not look at.
    QTest::newRow("C++") << "actionCpp" << 32776 << "Use C++ code highlighting" << "C++";
    QTest::newRow("VB") << "actionVb" << 32776 << "Use Visual Basic code highlighting"
                        << "Visual Basic";
    QTest::newRow("IDL") << "actionIdl" << 32776 << "Use IDL code highlighting" << "IDL";
    QTest::newRow("DEF") << "actionDef" << 32776 << "Use DEF-file sintax highlighting"
                         << "DEF-file";
}

void MainFrameTest::promptsAndTooltips()
{
    QFETCH(QString, name);
    QFETCH(int, command);
    QFETCH(QString, prompt);
    QFETCH(QString, tooltip);
    const QAction* action = Action(name.toLatin1());
    QVERIFY(action);
    QCOMPARE(action->data().toInt(), command);
    QCOMPARE(action->statusTip(), prompt);
    QCOMPARE(action->toolTip(), tooltip);
    QVERIFY(!action->icon().isNull());
}

void MainFrameTest::checkMarksFollowTheView()
{
    CSpyView& view = m_pFrame->View();
    QAction* spy = Action("actionSpy");
    QAction* preformatted = Action("actionPreformatted");
    const QList<QAction*> languages = {Action("actionCpp"), Action("actionVb"),
                                       Action("actionIdl"), Action("actionDef")};
    // Reads the marks afresh at each call, in the order of the list above, so one comparison shows
    // both that the new language is marked and that the old one no longer is.
    const auto languageMarks = [&] {
        QList<bool> marks;
        for (const QAction* action : languages)
            marks.append(action->isChecked());
        return marks;
    };

    QVERIFY(!spy->isChecked());
    QVERIFY(preformatted->isChecked());
    QCOMPARE(languageMarks(), QList<bool>({true, false, false, false}));

    // The action is triggered as a click would do it, and both sides are checked: the mark on the
    // item and the value in the view.
    spy->trigger();
    QVERIFY(spy->isChecked());
    QCOMPARE(view.m_bSpy, 1);
    spy->trigger();
    QVERIFY(!spy->isChecked());

    preformatted->trigger();
    QVERIFY(!preformatted->isChecked());
    QCOMPARE(view.m_bPreformatted, 0);

    QAction* richPaste = Action("actionRichPaste");
    QVERIFY(!richPaste->isChecked());
    richPaste->trigger();
    QVERIFY(richPaste->isChecked());
    QCOMPARE(view.m_bRichPaste, 1);

    // Entry 2 of the list is also row 2 of g_languages, here IDL, since the four actions stand in
    // the table's order.
    languages[2]->trigger();
    QCOMPARE(view.m_nLanguage, 2);
    QCOMPARE(languageMarks(), QList<bool>({false, false, true, false}));
    languages[2]->trigger(); // already current: stays marked
    QCOMPARE(languageMarks(), QList<bool>({false, false, true, false}));

    // Changed by other means than the menu, such as the hot key.
    view.SetSpy(1);
    // No action was triggered here, so the mark can come only from the view telling of its change.
    QVERIFY(spy->isChecked());
    view.SetLanguage(3);
    QCOMPARE(languageMarks(), QList<bool>({false, false, false, true}));
}

// Auto and each row of g_languages: one item in the menu (the exact four in Convert itself, the
// others in its submenu, in the table's order), one in the picker, one radio group; a choice
// made in either shows in both.
void MainFrameTest::everyLanguageOfTheTableInOneRadioGroupAndThePicker()
{
    // Convert is the third menu, and its submenu stands at index 5, behind Auto and the four exact
    // languages.
    QMenu* convertMenu = m_pFrame->menuBar()->actions().at(2)->menu();
    QMenu* moreMenu = convertMenu->actions().at(5)->menu();
    QVERIFY(moreMenu);
    QStringList expectedMore;
    QStringList expectedPicker = {"Auto"};
    for (const Language& language : g_languages)
    {
        expectedPicker.append(language.pszDisplayName);
        if (!language.IsExact())
            expectedMore.append(language.pszDisplayName);
    }
    QCOMPARE(Texts(moreMenu->actions()), expectedMore);
    // Pins the size of the table: 20 rows here and the four exact ones make 24 languages, and Auto
    // brings the picker to 25 entries. A new language needs this number raised.
    QCOMPARE(expectedMore.size(), 20);

    // Item i of this list and entry i of the picker must be the same choice, as the loops below
    // assume. That holds while the four exact languages are the first rows of g_languages; a row
    // of another kind among them would shift the two lists apart.
    QList<QAction*> items = convertMenu->actions().mid(0, 5) + moreMenu->actions();
    QActionGroup* group = items.first()->actionGroup();
    QVERIFY(group);
    QVERIFY(group->isExclusive());
    QCOMPARE(group->actions(), items);

    auto* picker = m_pFrame->findChild<QComboBox*>("languagePicker");
    QVERIFY(picker);
    QStringList pickerTexts;
    for (int i = 0; i < picker->count(); ++i)
        pickerTexts.append(picker->itemText(i));
    QCOMPARE(pickerTexts, expectedPicker);
    QCOMPARE(picker->currentText(), "C++");

    CSpyView& view = m_pFrame->View();
    // Collects the checked items across the menu and the submenu, without the mnemonic's
    // ampersand, so that a second checked item would show as a second text.
    const auto checked = [&] {
        QStringList texts;
        for (const QAction* action : items)
            if (action->isChecked())
                texts.append(action->text().remove('&'));
        return texts;
    };
    for (int i = 0; i < picker->count(); ++i)
    {
        // Setting the index from code does not emit activated(), which Qt keeps for a choice made
        // by the user, so the test emits it itself.
        picker->setCurrentIndex(i);
        emit picker->activated(i);
        QCOMPARE(checked(), QStringList({expectedPicker[i]}));
        // Auto takes entry 0 of the picker, so the other entries are one ahead of the table: entry
        // 3 is row 2.
        QCOMPARE(view.m_nLanguage, i == 0 ? kAutoLanguage : i - 1);
    }
    // The loop above ended on the last entry, so the first trigger here repeats the current
    // choice, which must stay marked; from then on each trigger changes it.
    for (int i = static_cast<int>(items.size()) - 1; i >= 0; --i)
    {
        items[i]->trigger();
        QCOMPARE(picker->currentText(), expectedPicker[i]);
        QCOMPARE(checked(), QStringList({expectedPicker[i]}));
    }
    view.SetLanguage(FindLanguage("go"));
    QCOMPARE(picker->currentText(), "Go");
    QCOMPARE(checked(), QStringList({"Go"}));
}

// The state names the language in use, the guessed one under Auto; each copy under Auto says what
// it was taken for, and a text too large to highlight says so.
void MainFrameTest::statusBarNamesEveryLanguageAndAutosGuess()
{
    m_pFrame->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pFrame.get()));
    CSpyView& view = m_pFrame->View();
    QLabel* state = m_pFrame->findChild<QLabel*>("stateLabel");
    QStatusBar* statusBar = m_pFrame->statusBar();
    for (size_t i = 0; i < g_languages.size(); ++i)
    {
        view.SetLanguage(static_cast<int>(i));
        QCOMPARE(state->text(), "Spying off · " + QString(g_languages[i].pszDisplayName));
    }
    // No copy has been converted under Auto yet, so the state has no guess to name.
    Action("actionAuto")->trigger();
    QCOMPARE(state->text(), "Spying off · Auto");
    Action("actionSpy")->trigger();
    QCOMPARE(state->text(), "Spying on · Auto");

    const std::string python = "# Sum\ndef total(values):\n    return sum(values)\n";
    // Nothing waits between the copy and the checks after it, so the whole cycle has to end within
    // Copy().
    m_desktop.clipboard.Copy(python);
    // The count is that of the copied text, 48 bytes here, and not of the longer HTML made from
    // it. The locale formats it, as the window does.
    QCOMPARE(statusBar->currentMessage(),
             "Auto: Python · converted " + QLocale().toString(int(python.size())) + " bytes");
    QCOMPARE(state->text(), "Spying on · Auto: Python");
    const std::string prose = "Thanks for the notes, I will read them tonight and answer tomorrow.";
    m_desktop.clipboard.Copy(prose);
    QCOMPARE(m_desktop.clipboard.m_text, prose);
    QCOMPARE(statusBar->currentMessage(), "Auto: left alone, no code");
    // A text left alone is no new guess: the state goes on naming the last language found.
    QCOMPARE(state->text(), "Spying on · Auto: Python");
    // The text of this outcome is asked for directly, which spares the test a copy of 20 million
    // bytes.
    QCOMPARE(OutcomeText(CycleOutcome::Unhighlighted, 20000000, "JSON"),
             "Converted " + QLocale().toString(20000000) + " bytes of JSON without highlighting: too "
             "large or too complex to highlight");

    // Convert clipboard now, with spying off.
    Action("actionSpy")->trigger();
    // A fixed language takes the guess out of what follows, so the message must name C++ without
    // "Auto".
    Action("actionCpp")->trigger();
    m_desktop.clipboard.Copy("a<b");
    QCOMPARE(m_desktop.clipboard.m_text, "a<b");
    QAction* convertNow = Action("actionConvertNow");
    QVERIFY(convertNow->isEnabled());
    QVERIFY(!convertNow->isCheckable());
    convertNow->trigger();
    // The conversion may end after trigger() has returned, hence the wait; the message is compared
    // once the result is there.
    QTRY_COMPARE(m_desktop.clipboard.m_text, "<PRE>a&lt;b</PRE>");
    QCOMPARE(statusBar->currentMessage(), "Converted 3 bytes of C++");
}

void MainFrameTest::propertiesOpensTheDialogOverTheFrame()
{
    const QTemporaryDir storeDir;
    // Keeps the dialog away from the standard locations: two are empty and the third is a
    // directory of this test, with the slash that path() leaves off.
    m_pFrame->View().m_storeLocations = {"", "", storeDir.path().toStdString() + "/"};
    QAction* properties = Action("actionProperties");
    QVERIFY(properties->isEnabled());
    QVERIFY(!properties->isCheckable());
    m_pFrame->show();
    // This has to be in place before the trigger, because a modal dialog holds the caller until it
    // is closed; the handler closes it with reject().
    const CWhenModal<CPropertiesDlg> opened([&](CPropertiesDlg& dialog) {
        QCOMPARE(dialog.windowTitle(), "Properties");
        QCOMPARE(dialog.parentWidget(), m_pFrame.get());
        dialog.reject();
    });
    properties->trigger();
    QCOMPARE(opened.m_nShown, 1);
    QVERIFY(properties->isEnabled());
}

void MainFrameTest::barsToggleFromTheViewMenu()
{
    m_pFrame->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pFrame.get()));
    auto* toolBar = m_pFrame->findChild<QToolBar*>();
    QAction* toolBarAction = Action("actionToolbar");
    QAction* statusBarAction = Action("actionStatusBar");
    QVERIFY(toolBarAction->isChecked());
    QVERIFY(statusBarAction->isChecked());
    // Taken while both bars show, as the measure for the room the view gains once they are hidden.
    const int viewHeight = m_pFrame->View().height();

    toolBarAction->trigger();
    statusBarAction->trigger();
    QVERIFY(!toolBar->isVisible());
    QVERIFY(!m_pFrame->statusBar()->isVisible());
    QVERIFY(!toolBarAction->isChecked());
    QVERIFY(!statusBarAction->isChecked());
    // The layout follows the hidden bars through the event loop, so the new height may take a
    // moment.
    QTRY_VERIFY(m_pFrame->View().height() > viewHeight);

    toolBarAction->trigger();
    statusBarAction->trigger();
    QVERIFY(toolBar->isVisible());
    QVERIFY(m_pFrame->statusBar()->isVisible());
    QVERIFY(toolBarAction->isChecked());
    QVERIFY(statusBarAction->isChecked());
}

void MainFrameTest::statusBarTellsTheStateAndLockKeys()
{
    m_pFrame->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pFrame.get()));
    QStatusBar* statusBar = m_pFrame->statusBar();
    // The lock key indicators are off and without text, so LabelTexts() finds the state alone.
    QCOMPARE(LabelTexts(*statusBar), QStringList({"Spying off · C++"}));

    // The three flags stand for Caps, Num and Scroll Lock in that order. The key click does not
    // change them; it makes the window read them again, so {true, false, true} shows as CAP and
    // SCRL, and {false, true, false} below as NUM.
    m_desktop.lockKeys.m_state = {true, false, true};
    QTest::keyClick(&m_pFrame->View(), Qt::Key_CapsLock);
    QCOMPARE(LabelTexts(*statusBar), QStringList({"Spying off · C++", "CAP", "SCRL"}));
    m_desktop.lockKeys.m_state = {false, true, false};
    QTest::keyClick(&m_pFrame->View(), Qt::Key_NumLock);
    QCOMPARE(LabelTexts(*statusBar), QStringList({"Spying off · C++", "NUM"}));

    // A prompt hides the state while it shows.
    QLabel* state = m_pFrame->findChild<QLabel*>("stateLabel");
    statusBar->showMessage(Action("actionSpy")->statusTip());
    QVERIFY(!state->isVisible());
    statusBar->clearMessage();
    QVERIFY(state->isVisible());
}

// Each way the state changes shows at once; what a copy came to shows for a while, then the
// state again.
void MainFrameTest::statusBarTellsWhatEachCopyCameTo()
{
    m_pFrame->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pFrame.get()));
    QStatusBar* statusBar = m_pFrame->statusBar();
    QLabel* state = m_pFrame->findChild<QLabel*>("stateLabel");
    Action("actionSpy")->trigger();
    QCOMPARE(state->text(), "Spying on · C++");
    Action("actionVb")->trigger();
    QCOMPARE(state->text(), "Spying on · Visual Basic");

    // Long enough that a locale's thousands separator appears in the message.
    const std::string text(1234, 'x');
    struct Case
    {
        std::function<void()> copy;
        QString message;
    };
    // Each case makes its copy when the loop calls it, not when the table is built, so that its
    // message is the current one when it is compared.
    const Case cases[] = {
        {[&] { m_desktop.clipboard.Copy(text); },
         "Converted " + QLocale().toString(1234) + " bytes of Visual Basic"},
        {[&] { m_desktop.clipboard.Copy("hunter2", true); }, "Left alone: a password manager's secret"},
        {[&] { m_desktop.clipboard.Copy(std::nullopt); }, "Left alone: no text on the clipboard"},
        {[&] {
             // The flag is raised only around this one copy, since the text is read before Copy()
             // returns; left on, it would spoil the copies that follow.
             m_desktop.clipboard.m_bUnreadable = true;
             m_desktop.clipboard.Copy("x");
             m_desktop.clipboard.m_bUnreadable = false;
         },
         "Left alone: the copied text could not be read"},
    };
    for (const Case& c : cases)
    {
        c.copy();
        QCOMPARE(statusBar->currentMessage(), c.message);
        // Each message replaces the one before it, so the state stays hidden through the whole
        // loop.
        QVERIFY(!state->isVisible());
    }
    // The last message goes away by itself after kOutcomeShownMs; the two extra seconds are slack
    // for a slow machine.
    QTRY_VERIFY_WITH_TIMEOUT(state->isVisible(), kOutcomeShownMs + 2000);
    QCOMPARE(statusBar->currentMessage(), "");
    QCOMPARE(state->text(), "Spying on · Visual Basic");

    // Spying off: nothing happens to a copy, and nothing is said.
    Action("actionSpy")->trigger();
    // The message of the last case has already gone, so an empty status bar here means that this
    // copy left none.
    m_desktop.clipboard.Copy(text);
    QCOMPARE(statusBar->currentMessage(), "");
    QCOMPARE(state->text(), "Spying off · Visual Basic");
}

// Code lines up in a fixed-width font; the window opens wide and high enough for kViewColumns
// by kViewLines characters, then where it was left.
void MainFrameTest::viewIsReadOnlyFixedPitchAndSizedForItsLines()
{
    m_pFrame->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pFrame.get()));
    CSpyView& view = m_pFrame->View();
    QVERIFY(QFontInfo(view.font()).fixedPitch());
    const QFontMetrics metrics(view.font());
    // In a fixed-width font the digit's width holds for the other characters too, so the columns
    // times that width is the room needed. The window may be wider, never narrower.
    QVERIFY2(view.viewport()->width() >= kViewColumns * metrics.horizontalAdvance('0'),
             qPrintable(QString::number(view.viewport()->width())));
    QVERIFY2(view.viewport()->height() >= kViewLines * metrics.lineSpacing(),
             qPrintable(QString::number(view.viewport()->height())));

    const QRect placed(40, 30, 700, 500);
    m_pFrame->setGeometry(placed);
    // The window system may apply the new geometry later, and closing before that would save the
    // old size. Only the size is compared, as a window manager may choose another position.
    QTRY_COMPARE(m_pFrame->geometry().size(), placed.size());
    m_pFrame->close();
    // The right side runs first, so the new frame reads the profile while the old one still
    // exists. That works because close() has already written the geometry.
    m_pFrame = CreateFrame(m_desktop);
    m_pFrame->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pFrame.get()));
    QCOMPARE(m_pFrame->geometry().size(), placed.size());
    m_pFrame->close();
}

void MainFrameTest::keysGoToTheViewAndF6DoesNothing()
{
    m_pFrame->show();
    // Exposed is not enough here: there is no focus widget until the window is active.
    QVERIFY(QTest::qWaitForWindowActive(m_pFrame.get()));
    CSpyView& view = m_pFrame->View();
    QCOMPARE(QApplication::focusWidget(), &view);

    const QString text = view.toPlainText();
    // The keys go to the frame itself, so that neither the frame nor the view it passes them to
    // can react unnoticed; both the text and the focus must stay.
    QTest::keyClick(m_pFrame.get(), Qt::Key_F6);
    QTest::keyClick(m_pFrame.get(), Qt::Key_F6, Qt::ShiftModifier);
    QCOMPARE(view.toPlainText(), text);
    QCOMPARE(QApplication::focusWidget(), &view);

    // Alt+C has no menu to open: the "c" must not land in the view.
    view.moveCursor(QTextCursor::End);
    // The cursor stands at the end, where an accepted key would add to the text, so the comparison
    // below catches a single letter or a line break.
    QTest::keyClicks(QApplication::focusWidget(), "typed");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(view.toPlainText(), text);
}

void MainFrameTest::trayIconFollowsTheView()
{
    // The expected images are drawn with the palette in force now, the same one the frame used for
    // its tray icon.
    const QImage on = Image(HaloedIcon(":/icons/tray-on.svg", QApplication::palette()));
    const QImage off = Image(HaloedIcon(":/icons/tray-off.svg", QApplication::palette()));
    CTrayIcon& tray = m_pFrame->TrayIcon();
    QVERIFY(tray.isVisible());
    QCOMPARE(tray.toolTip(), "Toggle spy");
    QVERIFY(!tray.contextMenu());
    QCOMPARE(Image(tray.icon()), off);
    // Creating the frame has registered the hot key, without which the press below would stand for
    // nothing.
    QCOMPARE(m_desktop.hotKey.m_registered.size(), 1u);

    // Spying changes in three ways in turn: by the view itself, by the menu and by the hot key.
    // The icon must follow each.
    m_pFrame->View().SetSpy(1);
    QCOMPARE(Image(tray.icon()), on);
    Action("actionSpy")->trigger();
    QCOMPARE(Image(tray.icon()), off);
    m_desktop.hotKey.Press(kHotKeyId);
    QCOMPARE(Image(tray.icon()), on);
    QVERIFY(Action("actionSpy")->isChecked());
    // The count was cleared in init(), and of the three ways the hot key alone beeps, hence one.
    QCOMPARE(m_desktop.beep.m_nBeeps, 1);

    // Other changes of the view leave the image alone.
    Action("actionVb")->trigger();
    QCOMPARE(Image(tray.icon()), on);
}

// A switch to a dark theme redraws the toolbar's and the tray's images for it, and back.
void MainFrameTest::iconsFollowTheApplicationsPalette()
{
    const QPalette light = QApplication::palette();
    QPalette dark(QColor("#e6e6e6"), QColor("#2b2b2b"));
    dark.setColor(QPalette::Window, QColor("#2b2b2b"));
    dark.setColor(QPalette::WindowText, QColor("#e6e6e6"));
    QAction* pre = Action("actionPreformatted");
    CTrayIcon& tray = m_pFrame->TrayIcon();
    // Dark first, then light: the last pass checks the way back and also restores the palette for
    // the tests after this one.
    for (const QPalette& palette : {dark, light})
    {
        QApplication::setPalette(palette);
        QCOMPARE(Image(pre->icon()), Image(ThemedIcon(":/icons/pre.svg", palette)));
        QCOMPARE(Image(tray.icon()), Image(HaloedIcon(":/icons/tray-off.svg", palette)));
        // The tray's image reads on a light panel and on a dark one: some of its pixels stand
        // out 3 to 1 against each.
        for (const char* pszPath : {":/icons/tray-on.svg", ":/icons/tray-off.svg"})
            for (const int size : {16, 22, 32})
                for (const QColor panel : {QColor(Qt::white), QColor("#f0f0f0"), QColor(Qt::black), QColor("#303030")})
                    QVERIFY2(StandsOut(HaloedIcon(pszPath, palette).pixmap(size, size).toImage(), panel),
                             qPrintable(QString("%1 at %2 on %3").arg(pszPath).arg(size).arg(panel.name())));
    }
    // Without this, the comparisons above would also pass if ThemedIcon() ignored the palette and
    // drew the same image for both.
    QVERIFY(Image(ThemedIcon(":/icons/pre.svg", dark)) != Image(ThemedIcon(":/icons/pre.svg", light)));
}

// On a dark window the preview takes the dark block's colours and background, each readable on
// it, in a fixed-pitch font; back on a light one, the stylesheet's again.
void MainFrameTest::previewFollowsTheApplicationsPalette()
{
    const auto contrast = Contrast;
    auto* preview = m_pFrame->findChild<CPreviewPane*>();
    m_pFrame->show();
    // The preview must be showing before the copy, since a hidden one puts off its rendering.
    Action("actionPreview")->setChecked(true);
    m_pFrame->View().SetSpy(1);
    const QPalette light = QApplication::palette();
    QPalette dark(QColor("#e6e6e6"), QColor("#2b2b2b"));
    dark.setColor(QPalette::Window, QColor("#2b2b2b"));
    QApplication::setPalette(dark);
    // Lets the events of the palette change reach the preview before the copy is rendered in its
    // colours.
    QCoreApplication::processEvents();
    // Holds a directive, a keyword, a character, a number and a comment, so that the loop below
    // meets more than one colour.
    m_desktop.clipboard.Copy("#if X\nint x = 'c' + 1; // \"s\"");
    const QColor background = preview->palette().color(QPalette::Base);
    // The block brings its own background, darker than the window's #2b2b2b.
    QCOMPARE(background, QColor("#1e1e1e"));
    QVERIFY(contrast(preview->palette().color(QPalette::Text), background) >= 4.5);
    QSet<QRgb> colours;
    // Goes through every piece of equally formatted text, block by block, so that no colour in the
    // result escapes the contrast check.
    for (QTextBlock block = preview->document()->begin(); block.isValid(); block = block.next())
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
        {
            // A fragment's font holds just what the result set; resolving it against the
            // document's default fills in the rest, as the layout does.
            const QTextCharFormat format = fragment.fragment().charFormat();
            // Every letter as wide: fontconfig marks some monospace families as none.
            const QFontMetrics metrics(format.font().resolve(preview->document()->defaultFont()));
            QCOMPARE(metrics.horizontalAdvance('i'), metrics.horizontalAdvance('W'));
            // Text without a colour of its own is drawn in the palette's text colour, whose
            // contrast was checked above.
            if (format.hasProperty(QTextFormat::ForegroundBrush))
            {
                colours.insert(format.foreground().color().rgb());
                QVERIFY2(contrast(format.foreground().color(), background) >= 4.5,
                         qPrintable(format.foreground().color().name()));
            }
        }
    // Readable colours alone would not show that the dark set is in use, so one of them is named.
    QVERIFY(colours.contains(QColor("#83aaf8").rgb()));
    QApplication::setPalette(light);
    QTRY_COMPARE(preview->palette().color(QPalette::Base), light.color(QPalette::Base));
    // A new result is copied after the switch, and its first fragment, the keyword, must have the
    // light colour again.
    m_desktop.clipboard.Copy("int y;");
    QVERIFY(preview->toPlainText() == "int y;");
    QCOMPARE(preview->document()->begin().begin().fragment().charFormat().foreground().color(), QColor("#3770e2"));
}

void MainFrameTest::trayActivationsToggle()
{
    // Without an XEmbed tray (so also here), the activations Qt reports are all there is.
    CTrayIcon& tray = m_pFrame->TrayIcon();
    const CSpyView& view = m_pFrame->View();
    // The signal is emitted by hand in place of a tray. Both Trigger and Context, the left and the
    // right button, toggle; a middle click changes nothing.
    emit tray.activated(QSystemTrayIcon::Trigger);
    QCOMPARE(view.m_bSpy, 1);
    emit tray.activated(QSystemTrayIcon::Context);
    QCOMPARE(view.m_bSpy, 0);
    emit tray.activated(QSystemTrayIcon::MiddleClick);
    QCOMPARE(view.m_bSpy, 0);
    // A double click arrives as a Trigger followed by a DoubleClick. Both toggle, from 0 to 1 and
    // back to 0, so it leaves spying as it was.
    emit tray.activated(QSystemTrayIcon::Trigger);
    emit tray.activated(QSystemTrayIcon::DoubleClick);
    QCOMPARE(view.m_bSpy, 0);
}

void MainFrameTest::exitWritesTheProfile()
{
    const QString path = m_home.filePath("config/Snipmark/Snipmark.ini");
    // The frame has read its settings by now. With the file gone, what is found below was written
    // by this exit, including the tab size it had read.
    QFile::remove(path);
    m_pFrame->show();
    m_pFrame->View().m_strCfgName = "mine";
    Action("actionExit")->trigger();
    QVERIFY(!m_pFrame->isVisible());
    QVERIFY(!m_pFrame->TrayIcon().isVisible());
    // Exit has to give the hot key back, or the combination would stay taken on the desktop.
    QVERIFY(m_desktop.hotKey.m_registered.empty());
    QSettings profile(path, QSettings::IniFormat);
    QCOMPARE(profile.value("Configuration/CfgName").toString(), "mine");
    QCOMPARE(profile.value("Configuration/Tabsize").toInt(), 4);
    // Our own switches that were never on stay out of it; the window's geometry has a key of
    // its own.
    QVERIFY(profile.contains("Window/Geometry"));
    // Counts each key in the file, the geometry among them. A new setting that is written whatever
    // its value raises this number; one written only when switched on does not.
    QCOMPARE(profile.allKeys().size(), 17);
}

void MainFrameTest::previewShowsTheLastResult()
{
    auto* preview = m_pFrame->findChild<CPreviewPane*>();
    QAction* previewAction = Action("actionPreview");
    m_pFrame->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pFrame.get()));
    QVERIFY(!previewAction->isChecked());
    QVERIFY(!preview->isVisible());

    // A result that comes while the preview is hidden is rendered when it shows.
    m_pFrame->View().SetSpy(1);
    // The copy is converted, yet the hidden preview stays empty until the next trigger shows it.
    m_desktop.clipboard.Copy("int x; // n");
    QVERIFY(preview->toPlainText().isEmpty());
    previewAction->trigger();
    QVERIFY(preview->isVisible());
    QVERIFY(m_pFrame->View().isVisible());
    // The preview renders the HTML, so its plain text is the copied code again, without tags or
    // entities.
    QCOMPARE(preview->toPlainText(), "int x; // n");

    // The stylesheet's colours: the keyword blue and bold, the comment green and italic.
    const auto formatAt = [&](int position) {
        // Finds the fragment covering a position counted over the whole document. In "int x; //
        // n", 1 lies in the keyword, 4 is the name, 5 the semicolon and 8 lies in the comment. A
        // position that no fragment covers gives an empty format.
        const QTextBlock block = preview->document()->findBlock(position);
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
            if (fragment.fragment().contains(position))
                return fragment.fragment().charFormat();
        return QTextCharFormat();
    };
    QCOMPARE(formatAt(1).foreground().color(), QColor("#3770e2"));
    QCOMPARE(formatAt(1).fontWeight(), int(QFont::Bold));
    // A name and a semicolon have no highlighting of their own here, so they share one colour,
    // which must not be the keyword's.
    QCOMPARE(formatAt(4).foreground().color(), formatAt(5).foreground().color());
    QVERIFY(formatAt(4).foreground().color() != QColor("#3770e2"));
    QCOMPARE(formatAt(8).foreground().color(), QColor("#228722"));
    QVERIFY(formatAt(8).fontItalic());

    m_desktop.clipboard.Copy("1");
    QCOMPARE(preview->toPlainText(), "1");
    QCOMPARE(formatAt(0).foreground().color(), QColor("#0f8383"));

    // A result too big to lay out quickly shows its beginning and says so.
    std::string huge;
    // The lines are x0, x1 and so on, up to two million bytes. The line x99999 ends at byte
    // 688,890, about a third of the way in, so its absence below shows that the preview was cut
    // well before the end.
    for (int line = 0; huge.size() < 2'000'000; ++line)
        huge += "x" + std::to_string(line) + "\n";
    m_desktop.clipboard.Copy(huge);
    QVERIFY(preview->toPlainText().startsWith("The first "));
    QVERIFY(preview->toPlainText().contains("x0\nx1\n"));
    QVERIFY(!preview->toPlainText().contains("x99999\n"));

    previewAction->trigger();
    QVERIFY(!preview->isVisible());
}

void MainFrameTest::previewStaysFromOneRunToTheNext()
{
    const QString path = m_home.filePath("config/Snipmark/Snipmark.ini");
    QFile::remove(path);
    // On comes first: the second pass then starts with the preview that the first one restored and
    // has to switch it off, so both directions are saved and read back.
    for (const bool on : {true, false})
    {
        m_pFrame->show();
        // Triggering toggles, so it is done only where the state differs from the one wanted.
        if (Action("actionPreview")->isChecked() != on)
            Action("actionPreview")->trigger();
        Action("actionExit")->trigger();
        // A missing key reads as 0 as well, so for off this accepts both a stored 0 and no entry.
        QCOMPARE(QSettings(path, QSettings::IniFormat).value("Configuration/Preview").toInt(), on ? 1 : 0);

        // Exit has saved the profile by now, so the new frame stands for the next run of the
        // program.
        m_pFrame = CreateFrame(m_desktop);
        m_pFrame->show();
        QCOMPARE(Action("actionPreview")->isChecked(), on);
        QCOMPARE(m_pFrame->findChild<CPreviewPane*>()->isVisible(), on);
    }
}

void MainFrameTest::aboutBox()
{
    // The menu item is checked through the frame's signal and the dialog is built directly below,
    // so no modal loop has to be closed.
    QSignalSpy requests(m_pFrame.get(), &CMainFrame::AboutRequested);
    Action("actionAbout")->trigger();
    QCOMPARE(requests.size(), 1);

    CAboutDlg dialog;
    QCOMPARE(dialog.windowTitle(), "About Snipmark");
    QVERIFY(LabelTexts(dialog).contains("Snipmark Version 2.01"));
    // Counts the labels with text when no clipboard is named; the picture's label has none and is
    // not among them.
    QCOMPARE(LabelTexts(dialog).size(), 5);
    // Each grammar package with its version and licence, the runtime first.
    const QStringList packages = dialog.findChild<QLabel*>("grammarPackages")->text().split('\n');
    // One line for each package, so the list cannot miss one or hold one twice without the count
    // or the checks below changing.
    QCOMPARE(packages.size(), qsizetype(GrammarPackages().size()));
    QVERIFY(packages.first().startsWith("tree-sitter 0.25."));
    QVERIFY(packages.contains("tree-sitter-python " + QString(FindPackageVersion("tree-sitter-python")) + " (MIT)"));
    QVERIFY(!dialog.findChildren<QLabel*>().first()->pixmap().isNull());
    QPushButton* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    QVERIFY(ok->isDefault());
    // Shown without a loop of its own, so the click returns here and the result can be read at
    // once.
    dialog.show();
    ok->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());

    // The program's own names the clipboard it uses.
    const CAboutDlg named(QStringLiteral("Wayland ext-data-control-v1"));
    QVERIFY(LabelTexts(named).contains("Clipboard: Wayland ext-data-control-v1"));
}

QTEST_MAIN(MainFrameTest)
#include "MainFrameTest.moc"
