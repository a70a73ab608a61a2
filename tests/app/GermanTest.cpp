/*
 * Checks the German texts of a main window built on fake desktop services. main() fixes the locale
 * before the application object exists, initTestCase() then installs the translations and builds
 * one frame, and the slots for the menus and the status bar read that same frame, so they must
 * leave it as they found it.
 */
#include "tests/app/FrameOnFakes.h"
#include "app/MainFrame.h"
#include "tests/spy/TemporaryHome.h"
#include "res/Translations.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QtTest>

// The window in German, from the build tree's catalogue and Qt's, as a German desktop starts it.
class GermanTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void menusPromptsAndTooltips();
    void statusBarAndView();
    void standardButtonsFromQtsCatalogue();

private:
    QTemporaryDir m_home;
    CFakeDesktop m_desktop;
    std::unique_ptr<CMainFrame> m_pFrame;
};

void GermanTest::initTestCase()
{
    // The home is redirected first, so that the profile written next lands in the temporary
    // directory.
    QVERIFY(UseTemporaryHome(m_home));
    // A profile of an earlier run, which keeps C++.
    QSettings(QSettings::IniFormat, QSettings::UserScope, "Snipmark", "Snipmark").setValue("Configuration/Tabsize", 4);
    // The catalogues go in before the frame is built, because its texts are looked up as it is
    // created.
    InstallTranslations();
    m_pFrame = CreateFrame(m_desktop);
}

void GermanTest::menusPromptsAndTooltips()
{
    QStringList menus;
    for (const QAction* menu : m_pFrame->menuBar()->actions())
        menus.append(menu->text());
    QCOMPARE(menus, QStringList({"&Datei", "Ü&berwachung", "&Umwandeln", "&Ansicht", "&Hilfe"}));
    // The text keeps the mnemonic's ampersand and, for actionSpy, the shortcut after a tab; the
    // prompt and the tip have neither.
    const struct
    {
        const char* pszAction;
        QString text, prompt, tip;
    } kActions[] = {
        {"actionSpy", "&Zwischenablage überwachen\tStrg+Alt+Umschalt+S", "Zwischenablage überwachen", "Überwachen"},
        {"actionFlavourCode", "&Hervorgehobener Code",
         "Den kopierten Text behalten und ihn daneben farbig anbieten, für Textverarbeitungen, Mail und Chat",
         "Hervorgehobener Code"},
        {"actionPreformatted", "Vorformatierter Text", "Vorformatierten Text erzeugen",
         "Vorformatierter Text"},
        {"actionDef", "DEF-Datei", "Syntaxhervorhebung für DEF-Dateien verwenden", "DEF-Datei"},
        {"actionExit", "&Beenden", "Die Anwendung beenden", "Beenden"},
    };
    for (const auto& expected : kActions)
    {
        const QAction* action = m_pFrame->findChild<QAction*>(expected.pszAction);
        QVERIFY2(action, expected.pszAction);
        QCOMPARE(action->text(), expected.text);
        QCOMPARE(action->statusTip(), expected.prompt);
        QCOMPARE(action->toolTip(), expected.tip);
    }
}

void GermanTest::statusBarAndView()
{
    QCOMPARE(m_pFrame->findChild<QLabel*>("stateLabel")->text(), "Überwachung aus · C++");
    QVERIFY(m_pFrame->View().toPlainText().startsWith("Snipmark Version 2.01\n\nAnleitung:\n"));
}

void GermanTest::standardButtonsFromQtsCatalogue()
{
    // The button's text is Qt's own, so this fails if the program's catalogue alone was loaded.
    QDialogButtonBox buttons(QDialogButtonBox::Cancel);
    QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), "Abbrechen");
}

int main(int argc, char** argv)
{
    // Before Qt reads the desktop's locale.
    qputenv("LANG", "de_DE.UTF-8");
    // These variables outrank LANG, so a value inherited from the shell would defeat the German
    // setting above.
    qunsetenv("LC_ALL");
    qunsetenv("LC_MESSAGES");
    qunsetenv("LANGUAGE");
    QApplication app(argc, argv);
    GermanTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "GermanTest.moc"
