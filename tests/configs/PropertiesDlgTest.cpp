/*
 * Drives the properties dialog through its widgets and checks three results: the decorations and
 * configuration name it hands back, the list it shows, and the bytes of the store on disk. A test
 * writes a store, opens the dialog without a nested event loop, types, picks and clicks, then
 * closes it and reads the store again. Expected bytes come from the encoder below, so an error in
 * the store's own code can't cancel itself out. All the tests share one fixture object, whose
 * directory and locations are set afresh before each run. Where a warning is expected, a
 * CMessageBoxCloser has to be alive before the click that raises it.
 */
#include "configs/PropertiesDlg.h"
#include "configs/ReadyMade.h"
#include "tests/configs/ModalHelpers.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <unistd.h>

#include <memory>

namespace
{
// The store's bytes, encoded here apart from the store's own code: names and strings below
// 255 bytes.
std::string Int32(int32_t value)
{
    std::string bytes;
    // Lowest byte first: 3 becomes 03 00 00 00. The unsigned cast keeps the shift well defined for
    // negative tab sizes, and -1 becomes four FF bytes.
    for (int i = 0; i < 4; ++i)
        bytes += static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF);
    return bytes;
}

std::string Counted(const std::string& text)
{
    // The length takes a single byte in front of the text: "Web" becomes 03 'W' 'e' 'b', and an
    // empty text is one zero byte.
    Q_ASSERT(text.size() < 255);
    return static_cast<char>(text.size()) + text;
}

std::string StoreImage(const ConfigurationList& entries)
{
    // The count comes first, then for each entry its name, its slots in index order and its tab
    // size. Entries are written in the order given, without sorting, so an expected list must be
    // spelled out in the order the store should have.
    std::string bytes = Int32(static_cast<int32_t>(entries.size()));
    for (const NamedConfiguration& entry : entries)
    {
        bytes += Counted(entry.strName);
        for (const std::string& slot : entry.set.m_slots)
            bytes += Counted(slot);
        bytes += Int32(entry.set.m_nTabSize);
    }
    return bytes;
}

DecorationSet Decorations(const char* keyword, int nTabSize)
{
    // The slots not set here keep the default values, so two sets made by this function differ
    // only in the keyword pair and the tab size.
    DecorationSet set = DecorationSet::Defaults();
    set.m_slots[DecorationSet::Keyword] = keyword;
    // Skips the first character of the keyword, which therefore must not be empty: "<I>" gives
    // "</I>" and "[b]" gives "</b]". The tests just compare these texts.
    set.m_slots[DecorationSet::Keyword + DecorationSet::kAfter] = "</" + std::string(keyword + 1);
    set.m_nTabSize = nTabSize;
    return set;
}

// Three sets that differ in both keyword texts and in tab size, so that a mix-up between the
// view's values and stored ones fails a comparison.
const DecorationSet kView = Decorations("<I>", 4);
const DecorationSet kWeb = Decorations("<B>", 2);
const DecorationSet kForum = Decorations("[b]", 8);

QByteArray Bytes(const std::string& text)
{
    // The size is passed because store images contain zero bytes, at which a constructor taking
    // just the pointer would stop.
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// Replaces the edit's text as the user would: select all, delete, type. Text beyond ASCII is
// entered as an input method does, which key clicks cannot.
void Type(QLineEdit* edit, const QString& text)
{
    // Deleting first matters for an empty text: no keys follow then, and the field is left empty.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    bool bAscii = true;
    for (const QChar c : text)
        bAscii = bAscii && c.unicode() < 0x80;
    if (bAscii)
        QTest::keyClicks(edit, text);
    else
        edit->insert(text);
}
} // namespace

// Qt Test calls init() before each test function and again before each data row. A slot whose name
// ends in _data supplies the rows for the slot of the same name without that ending.
class PropertiesDlgTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void controlsTheirLabelsAndTabOrder();
    void theOpeningSizeShowsTheReadyMadeValuesWhole();
    void openingSelectsTheCurrentName_data();
    void openingSelectsTheCurrentName();
    void pickingAndOkTakesTheConfigurationAndItsName();
    void aChangedValueForgetsTheName();
    void enterInTheNameFieldIsOk();
    void savingUnderAStoredNameInOtherCaseOverwritesIt();
    void saveThenCancelKeepsTheNewConfiguration();
    void deleteThenCancelRemovesIt();
    void tabSizeIsValidated_data();
    void tabSizeIsValidated();
    void aViewTabSizeOutsideTheRangeIsShownAndRefused();
    void anEmptyNameField();
    void equalConfigurationsAreToldByTheNameInTheField();
    void bytesThatAreNotUtf8SurviveUntouched();
    void longValuesAreNotCut();
    void aFailedWriteIsWarnedAndKeepsThePreviousStore_data();
    void aFailedWriteIsWarnedAndKeepsThePreviousStore();
    void aDamagedStoreKeepsWhatWasReadAndNamesNothing_data();
    void aDamagedStoreKeepsWhatWasReadAndNamesNothing();
    void twoDialogsKeepEachOthersConfigurations();
    void anUnreadableStoreIsWarnedOfOnceAndLeftAlone_data();
    void anUnreadableStoreIsWarnedOfOnceAndLeftAlone();
    void withoutAnyStoreTheReadyMadeSetsComeAsIfSaved();
    void anExistingStoreGetsNoReadyMadeSets_data();
    void anExistingStoreGetsNoReadyMadeSets();

private:
    // The name is simply appended, so the directory strings in m_locations must end in a slash.
    std::string StorePath() const { return m_locations.strDataDir + kStoreFileName; }
    std::string StoreBytes() const;
    void Store(const std::string& bytes);
    void Store(const ConfigurationList& entries) { Store(StoreImage(entries)); }
    std::unique_ptr<CPropertiesDlg> Open(const DecorationSet& decorations = kView,
                                         const std::string& strCfgName = "");

    static CByteEdit* Edit(CPropertiesDlg& dialog, int nSlot);
    static QLineEdit* TabSizeEdit(CPropertiesDlg& dialog);
    static QLineEdit* NameEdit(CPropertiesDlg& dialog) { return dialog.m_cfgCombo->lineEdit(); }
    static QStringList Items(CPropertiesDlg& dialog);
    static void Click(CPropertiesDlg& dialog, const char* pszName);
    // Moves through the list with the arrow keys to the item.
    static void Pick(CPropertiesDlg& dialog, int nIndex);
    static DecorationSet Shown(CPropertiesDlg& dialog);

    // Held by pointer so that init() can replace it, which deletes the previous run's directory
    // and everything in it.
    std::unique_ptr<QTemporaryDir> m_pDir;
    StoreLocations m_locations;
};

// Everything a test may have changed in m_locations is set again here, since the same object runs
// all the tests. A failed check in init() makes Qt Test skip the test function.
void PropertiesDlgTest::init()
{
    m_pDir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_pDir->isValid() && QDir(m_pDir->path()).mkdir("bin") &&
            QDir(m_pDir->path()).mkdir("data"));
    // Tests run without a current directory to search unless they set one, so a store lying where
    // the tests are started has no influence.
    m_locations.strCurrentDir.clear();
    m_locations.strProgramDir = m_pDir->filePath("bin/").toStdString();
    m_locations.strDataDir = m_pDir->filePath("data/").toStdString();
}

std::string PropertiesDlgTest::StoreBytes() const
{
    QFile file(QString::fromStdString(StorePath()));
    // Tells a missing store from an empty one, whose image is four zero bytes.
    if (!file.open(QIODevice::ReadOnly))
        return "(no store)";
    return file.readAll().toStdString();
}

// Replaces any store already there. The file is closed when the function returns, so the bytes are
// on disk before a dialog opens. A failed check leaves just this helper, and the calling test runs
// on.
void PropertiesDlgTest::Store(const std::string& bytes)
{
    QFile file(QString::fromStdString(StorePath()));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(Bytes(bytes)), qint64(bytes.size()));
}

std::unique_ptr<CPropertiesDlg> PropertiesDlgTest::Open(const DecorationSet& decorations,
                                                        const std::string& strCfgName)
{
    auto dialog = std::make_unique<CPropertiesDlg>(nullptr, m_locations);
    // The values are assigned before show(), because the tests expect the fields to hold them as
    // soon as the dialog is open. Since exec() isn't used, control returns at once and the test
    // itself plays the user.
    dialog->m_decorations = decorations;
    dialog->m_strCfgName = strCfgName;
    dialog->show();
    return dialog;
}

CByteEdit* PropertiesDlgTest::Edit(CPropertiesDlg& dialog, int nSlot)
{
    // The order must be that of the slot constants, because a slot modulo kAfter picks the name:
    // slot 0 is "keywordBeforeEdit" and slot kAfter is "keywordAfterEdit". The result is null when
    // no edit has the name, and callers don't check for that.
    static const char* const kNames[] = {"keyword", "comment", "preprocessor", "character",
                                         "number",  "string",  "block"};
    const bool bAfter = nSlot >= DecorationSet::kAfter;
    const QString name = QString(kNames[nSlot % DecorationSet::kAfter]) +
                         (bAfter ? "AfterEdit" : "BeforeEdit");
    return dialog.findChild<CByteEdit*>(name);
}

QLineEdit* PropertiesDlgTest::TabSizeEdit(CPropertiesDlg& dialog)
{
    return dialog.findChild<QLineEdit*>("tabSizeEdit");
}

QStringList PropertiesDlgTest::Items(CPropertiesDlg& dialog)
{
    QStringList items;
    for (int i = 0; i < dialog.m_cfgCombo->count(); ++i)
        items.append(dialog.m_cfgCombo->itemText(i));
    return items;
}

void PropertiesDlgTest::Click(CPropertiesDlg& dialog, const char* pszName)
{
    auto* button = dialog.findChild<QAbstractButton*>(pszName);
    // On failure this returns from Click alone. The test goes on, and its next checks are likely
    // to fail as well.
    QVERIFY2(button, pszName);
    button->click();
}

void PropertiesDlgTest::Pick(CPropertiesDlg& dialog, int nIndex)
{
    // Arrow keys make the combo box emit activated(), which setCurrentIndex() doesn't. With
    // nothing selected the index is -1, and the first Down leads to item 0. The index must exist
    // in the list: at either end the keys stop moving and the loop would not finish.
    while (dialog.m_cfgCombo->currentIndex() < nIndex)
        QTest::keyClick(dialog.m_cfgCombo, Qt::Key_Down);
    while (dialog.m_cfgCombo->currentIndex() > nIndex)
        QTest::keyClick(dialog.m_cfgCombo, Qt::Key_Up);
}

DecorationSet PropertiesDlgTest::Shown(CPropertiesDlg& dialog)
{
    DecorationSet shown;
    // The slots come back as the UTF-8 of the text shown, so comparing them with a set makes sense
    // only where its bytes are valid UTF-8. The test for other bytes reads m_decorations instead.
    for (int slot = 0; slot < DecorationSet::kSlotCount; ++slot)
        shown.m_slots[slot] = Edit(dialog, slot)->text().toStdString();
    // toInt() gives 0 for text that isn't an integer, so a 0 here doesn't prove that the field
    // holds one.
    shown.m_nTabSize = TabSizeEdit(dialog)->text().toInt();
    return shown;
}

void PropertiesDlgTest::controlsTheirLabelsAndTabOrder()
{
    const auto dialog = Open();
    QCOMPARE(dialog->windowTitle(), "Properties");
    QStringList groups;
    // findChildren() follows the object tree, so the comparisons of groups and labels also pin the
    // order in which the children stand there.
    for (const QGroupBox* group : dialog->findChildren<QGroupBox*>())
        groups.append(group->title());
    QCOMPARE(groups, QStringList({"Tab size", "Configurations", "Element decoration"}));
    QStringList labels;
    for (const QLabel* label : dialog->findChildren<QLabel*>())
        labels.append(label->text());
    QCOMPARE(labels, QStringList({"Spaces in tab:", "Insert before:", "Insert after:",
                                  "Keyword:", "if   for   return", "Comment:", "/*comment */",
                                  "Preprocessor directive:", "#include <stdio.h>", "String:",
                                  "\"String\"", "Character:", "'a'  '\\0'  '\\x10'",
                                  "Numeric constant:", "1   2.1   .4E-3", "Whole block:", ""}));
    // Qt's default is to guess the format from the text, and a label such as "#include <stdio.h>"
    // must not depend on that guess.
    for (const QLabel* label : dialog->findChildren<QLabel*>())
        QCOMPARE(label->textFormat(), Qt::PlainText);

    // The whole block comes after the list; the toolbar's buttons last.
    QStringList tabOrder;
    // The focus chain is a ring, so the walk ends when it is back at its start. The check comes
    // last in the loop because start and end are the same widget.
    QWidget* widget = TabSizeEdit(*dialog);
    do
    {
        // The chain also holds widgets that Tab skips, and the line edit inside the combo box.
        // Both are left out, so the combo box appears once, under its own name.
        if ((widget->focusPolicy() & Qt::TabFocus) && !qobject_cast<QComboBox*>(widget->parent()))
            tabOrder.append(widget->objectName());
        widget = widget->nextInFocusChain();
    } while (widget != TabSizeEdit(*dialog));
    QCOMPARE(tabOrder,
             QStringList({"tabSizeEdit", "keywordBeforeEdit", "keywordAfterEdit",
                          "commentBeforeEdit", "commentAfterEdit", "preprocessorBeforeEdit",
                          "preprocessorAfterEdit", "stringBeforeEdit", "stringAfterEdit",
                          "characterBeforeEdit", "characterAfterEdit", "numberBeforeEdit",
                          "numberAfterEdit", "okButton", "cancelButton", "cfgCombo",
                          "blockBeforeEdit", "blockAfterEdit", "saveConfigButton",
                          "deleteConfigButton"}));
    QCOMPARE(dialog->focusWidget(), TabSizeEdit(*dialog));
    QVERIFY(dialog->findChild<QPushButton*>("okButton")->isDefault());
    QVERIFY(dialog->m_cfgCombo->isEditable());

    // The edits show what they were given, in their slots.
    QCOMPARE(Shown(*dialog), kView);

    QCOMPARE(dialog->m_cfgToolBar->iconSize(), QSize(16, 16));
    for (const auto& [name, accessibleName] :
         {std::pair{"saveConfigButton", "Save configuration"},
          std::pair{"deleteConfigButton", "Delete configuration"}})
    {
        auto* button = dialog->findChild<QToolButton*>(name);
        QVERIFY2(button, name);
        // The buttons show an icon and no text, so the accessible name and the tooltip are what
        // tells the user their purpose.
        QCOMPARE(button->accessibleName(), accessibleName);
        QCOMPARE(button->toolTip(), accessibleName);
        QCOMPARE(button->text(), QString());
        QCOMPARE(button->size(), QSize(22, 22));
        QVERIFY(!button->icon().isNull());
    }
}

void PropertiesDlgTest::openingSelectsTheCurrentName_data()
{
    QTest::addColumn<QString>("cfgName");
    QTest::addColumn<QString>("shown");
    QTest::newRow("as stored") << "Web" << "Web";
    QTest::newRow("other case") << "wEB" << "Web";
    // Both "forum" and "Forum2" begin with "f" when case is ignored; the first in the list's order
    // is taken.
    QTest::newRow("first that begins with it") << "f" << "forum";
    QTest::newRow("none") << "" << "";
    QTest::newRow("not stored") << "Nope" << "";
}

void PropertiesDlgTest::openingSelectsTheCurrentName()
{
    QFETCH(QString, cfgName);
    QFETCH(QString, shown);
    // Stored out of order to show that the list sorts without regard to case. Sorting by bytes
    // would give Forum2, Web, apple, forum.
    Store({{"Web", kWeb}, {"forum", kForum}, {"Forum2", kForum}, {"apple", kWeb}});
    const auto dialog = Open(kView, cfgName.toStdString());
    QCOMPARE(Items(*dialog), QStringList({"apple", "forum", "Forum2", "Web"}));
    QCOMPARE(NameEdit(*dialog)->text(), shown);
    // The edits keep the view's values, whatever is selected.
    QCOMPARE(Shown(*dialog), kView);
    dialog->reject();
    // The list unchanged, the store is left as it was.
    QCOMPARE(StoreBytes(), StoreImage({{"Web", kWeb}, {"forum", kForum}, {"Forum2", kForum},
                                       {"apple", kWeb}}));
}

void PropertiesDlgTest::pickingAndOkTakesTheConfigurationAndItsName()
{
    Store({{"Forum", kForum}, {"Web", kWeb}});
    const auto dialog = Open();
    // Picking an item copies its stored set into the edits, which typing the same name doesn't do
    // (see enterInTheNameFieldIsOk).
    Pick(*dialog, 1);
    QCOMPARE(NameEdit(*dialog)->text(), "Web");
    QCOMPARE(Shown(*dialog), kWeb);
    // Going back and forth shows that every pick replaces the values of the one before.
    Pick(*dialog, 0);
    QCOMPARE(Shown(*dialog), kForum);
    Pick(*dialog, 1);
    Click(*dialog, "okButton");
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QVERIFY(!dialog->isVisible());
    QCOMPARE(dialog->m_decorations, kWeb);
    QCOMPARE(dialog->m_strCfgName, "Web");
    QCOMPARE(StoreBytes(), StoreImage({{"Forum", kForum}, {"Web", kWeb}}));

    // OK without changes keeps the name the dialog opened with.
    const auto again = Open(kWeb, "web");
    Click(*again, "okButton");
    // The dialog opened with "web", found "Web" and filled the field with the stored spelling,
    // which is what OK returns.
    QCOMPARE(again->m_strCfgName, "Web");
}

void PropertiesDlgTest::aChangedValueForgetsTheName()
{
    Store({{"Web", kWeb}});
    const auto dialog = Open(kWeb, "Web");
    Type(Edit(*dialog, DecorationSet::Keyword + DecorationSet::kAfter), "</STRONG>");
    Click(*dialog, "okButton");
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    // OK hands back a name only when the edits equal the set stored under the name in the field.
    // One changed slot is enough to lose it, while the stored set stays as it was because nothing
    // was saved.
    DecorationSet expected = kWeb;
    expected.m_slots[DecorationSet::Keyword + DecorationSet::kAfter] = "</STRONG>";
    QCOMPARE(dialog->m_decorations, expected);
    QCOMPARE(dialog->m_strCfgName, "");
    QCOMPARE(StoreBytes(), StoreImage({{"Web", kWeb}}));
}

void PropertiesDlgTest::enterInTheNameFieldIsOk()
{
    Store({{"Web", kWeb}});
    const auto dialog = Open();
    Type(NameEdit(*dialog), "Web");
    // Neither an item made of the text nor the stored values taken up.
    QTest::keyClick(dialog->m_cfgCombo, Qt::Key_Return);
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(dialog->m_decorations, kView);
    // The field says "Web", but the edits still hold kView and not the stored kWeb, so the name
    // doesn't describe the result and is dropped.
    QCOMPARE(dialog->m_strCfgName, "");
    QCOMPARE(StoreBytes(), StoreImage({{"Web", kWeb}}));
}

void PropertiesDlgTest::savingUnderAStoredNameInOtherCaseOverwritesIt()
{
    Store({{"Web", kWeb}});
    // The edits hold kForum, so saving under "WEB" must put kForum's values into the existing
    // entry and not add a second one.
    const auto dialog = Open(kForum);
    Type(NameEdit(*dialog), "WEB");
    Click(*dialog, "saveConfigButton");
    // The stored form stays, and fills the field.
    QCOMPARE(Items(*dialog), QStringList({"Web"}));
    QCOMPARE(NameEdit(*dialog)->text(), "Web");
    QCOMPARE(Shown(*dialog), kForum);

    // OK remembers the name as it stands in the field.
    Type(NameEdit(*dialog), "WEB");
    Click(*dialog, "okButton");
    // After the save the edits equal the stored set, so the name is accepted despite its case. It
    // is returned as typed, while the store keeps "Web".
    QCOMPARE(dialog->m_strCfgName, "WEB");
    QCOMPARE(StoreBytes(), StoreImage({{"Web", kForum}}));
}

void PropertiesDlgTest::saveThenCancelKeepsTheNewConfiguration()
{
    Store({{"Web", kWeb}});
    const auto dialog = Open(kView, "Web");
    // The edits now hold kView with a tab size of 3, which is the set that saving under the new
    // name must store.
    Type(TabSizeEdit(*dialog), "3");
    Type(NameEdit(*dialog), "mine");
    Click(*dialog, "saveConfigButton");
    QCOMPARE(Items(*dialog), QStringList({"mine", "Web"}));
    QCOMPARE(NameEdit(*dialog)->text(), "mine");
    // Nothing reaches the disk before the dialog closes.
    QCOMPARE(StoreBytes(), StoreImage({{"Web", kWeb}}));
    // Cancel leaves the dialog's own result alone, hence the name is still "Web" below, but what
    // the save button did is written all the same.
    Click(*dialog, "cancelButton");
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    QCOMPARE(dialog->m_strCfgName, "Web");
    DecorationSet mine = kView;
    mine.m_nTabSize = 3;
    QCOMPARE(StoreBytes(), StoreImage({{"mine", mine}, {"Web", kWeb}}));
}

void PropertiesDlgTest::deleteThenCancelRemovesIt()
{
    Store({{"Forum", kForum}, {"Web", kWeb}});
    const auto dialog = Open(kView, "Web");
    // A name that matches no entry deletes nothing. No CMessageBoxCloser is alive in this test, so
    // no box is expected either.
    Type(NameEdit(*dialog), "nothing stored");
    Click(*dialog, "deleteConfigButton"); // silently nothing
    QCOMPARE(Items(*dialog), QStringList({"Forum", "Web"}));

    Type(NameEdit(*dialog), "wEb");
    Click(*dialog, "deleteConfigButton");
    QCOMPARE(Items(*dialog), QStringList({"Forum"}));
    // Deleting empties the name field and leaves the values in the edits, which can still be saved
    // under another name.
    QCOMPARE(NameEdit(*dialog)->text(), "");
    QCOMPARE(Shown(*dialog), kView);
    // Escape rejects a dialog just as the cancel button does, and the deletion must reach the
    // store this way too.
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    QVERIFY(!dialog->isVisible());
    QCOMPARE(StoreBytes(), StoreImage({{"Forum", kForum}}));
}

void PropertiesDlgTest::tabSizeIsValidated_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("accepted"); // -1: refused
    QTest::addColumn<QString>("message");
    const QString noInteger = "Please enter an integer.";
    const QString outOfRange = "Please enter an integer between 0 and 256.";
    // Both ends of the range are accepted. The rows that follow separate two refusals: a number
    // outside the range, and text that isn't a whole number.
    QTest::newRow("256") << "256" << 256 << "";
    QTest::newRow("0") << "0" << 0 << "";
    QTest::newRow("spaces and sign") << " +8 " << 8 << "";
    QTest::newRow("257") << "257" << -1 << outOfRange;
    QTest::newRow("-1") << "-1" << -1 << outOfRange;
    // Too large for any built-in integer, yet well formed, so the message has to be the one about
    // the range. A plain failed conversion would not tell the two apart.
    QTest::newRow("beyond 64 bits") << "99999999999999999999999" << -1 << outOfRange;
    QTest::newRow("empty") << "" << -1 << noInteger;
    QTest::newRow("letters") << "four" << -1 << noInteger;
    QTest::newRow("trailing junk") << "4x" << -1 << noInteger;
    // A prefix for another base isn't understood, and reading just the leading 0 would wrongly
    // accept the text.
    QTest::newRow("hexadecimal") << "0x10" << -1 << noInteger;
}

void PropertiesDlgTest::tabSizeIsValidated()
{
    QFETCH(QString, typed);
    QFETCH(int, accepted);
    QFETCH(QString, message);
    // Created before the first click, because a warning runs its own event loop and the click
    // returns only when the box has been closed.
    const CMessageBoxCloser closer;
    Store(ConfigurationList()); // so that the list starts empty
    const auto dialog = Open();

    // The save button stores nothing with a refused size.
    Type(NameEdit(*dialog), "saved");
    Type(TabSizeEdit(*dialog), typed);
    // The size is checked before the list is touched, so a refused one adds no entry.
    Click(*dialog, "saveConfigButton");
    QCOMPARE(Items(*dialog), accepted < 0 ? QStringList() : QStringList({"saved"}));

    Click(*dialog, "okButton");
    QCOMPARE(dialog->isVisible(), accepted < 0);
    if (accepted < 0)
    {
        // Two identical texts are expected, one from the save button and one from OK.
        QCOMPARE(closer.m_texts, QStringList({message, message}));
        QCOMPARE(closer.m_icons.first(), QMessageBox::Warning);
        // After a refusal the field has the focus with its whole text selected, so the next key
        // replaces it. In the row with empty text both sides of the next comparison are empty.
        QCOMPARE(dialog->focusWidget(), TabSizeEdit(*dialog));
        QCOMPARE(TabSizeEdit(*dialog)->selectedText(), TabSizeEdit(*dialog)->text());
        dialog->reject();
        QCOMPARE(StoreBytes(), StoreImage({}));
        return;
    }
    QCOMPARE(closer.m_texts, QStringList());
    QCOMPARE(dialog->m_decorations.m_nTabSize, accepted);
    DecorationSet saved = kView;
    saved.m_nTabSize = accepted;
    // The save before OK stored exactly what the edits hold, so the name typed for it counts as
    // the name of the result.
    QCOMPARE(dialog->m_strCfgName, "saved");
    QCOMPARE(StoreBytes(), StoreImage({{"saved", saved}}));
}

void PropertiesDlgTest::aViewTabSizeOutsideTheRangeIsShownAndRefused()
{
    const CMessageBoxCloser closer;
    DecorationSet view = kView;
    // The last value is the smallest int. It is written as a difference because 2147483648 itself
    // doesn't fit an int, and the list needs a single type.
    for (const int nTabSize : {-1, 100000, -2147483647 - 1})
    {
        view.m_nTabSize = nTabSize;
        const auto dialog = Open(view);
        // The view's value is shown as it is, without being forced into the range; it is refused
        // only on OK, and typing a valid size then lets the dialog close.
        QCOMPARE(TabSizeEdit(*dialog)->text(), QString::number(nTabSize));
        Click(*dialog, "okButton");
        QVERIFY(dialog->isVisible());
        Type(TabSizeEdit(*dialog), "3");
        Click(*dialog, "okButton");
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->m_decorations.m_nTabSize, 3);
    }
    // One refused OK for each of the three values.
    QCOMPARE(closer.m_texts.size(), 3);
}

void PropertiesDlgTest::anEmptyNameField()
{
    const CMessageBoxCloser closer;
    Store({{"Web", kWeb}});
    const auto dialog = Open(kWeb, "Web");
    QCOMPARE(NameEdit(*dialog)->text(), "Web");
    // An empty name is an error for the save button but not for OK further down, where it means
    // that the result has no name.
    Type(NameEdit(*dialog), "");
    Click(*dialog, "saveConfigButton");
    QCOMPARE(closer.m_texts, QStringList({"Invalid name"}));
    QCOMPARE(closer.m_icons, QList<QMessageBox::Icon>({QMessageBox::Warning}));
    QCOMPARE(Items(*dialog), QStringList({"Web"}));

    // Spaces are a name.
    Type(NameEdit(*dialog), " ");
    Click(*dialog, "saveConfigButton");
    QCOMPARE(Items(*dialog), QStringList({" ", "Web"}));

    Type(NameEdit(*dialog), "");
    Click(*dialog, "okButton");
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(dialog->m_strCfgName, "");
    // Still the one warning from the save button: OK raised none.
    QCOMPARE(closer.m_texts.size(), 1);
    QCOMPARE(StoreBytes(), StoreImage({{" ", kWeb}, {"Web", kWeb}}));
}

void PropertiesDlgTest::equalConfigurationsAreToldByTheNameInTheField()
{
    Store({{"A", kWeb}, {"B", kWeb}});
    // Both entries hold the same set, so a search by values alone would find "A" first. The field
    // must decide, and "b" selects "B".
    const auto dialog = Open(kWeb, "b");
    QCOMPARE(NameEdit(*dialog)->text(), "B");
    Click(*dialog, "okButton");
    QCOMPARE(dialog->m_strCfgName, "B");

    const auto typed = Open(kWeb, "B");
    Type(NameEdit(*typed), "a");
    Click(*typed, "okButton");
    // The typed "a" matches "A", whose set equals the edits, and is returned as typed. The name
    // given at opening came back in its stored spelling instead, because the dialog filled the
    // field itself.
    QCOMPARE(typed->m_strCfgName, "a");
    QCOMPARE(StoreBytes(), StoreImage({{"A", kWeb}, {"B", kWeb}}));
}

void PropertiesDlgTest::bytesThatAreNotUtf8SurviveUntouched()
{
    // The literal is split because c, a and f are hexadecimal digits and would be read as part of
    // the \xfe escape.
    const std::string name = "\xff\xfe" "caf\xe9";
    DecorationSet latin1 = kWeb;
    latin1.m_slots[DecorationSet::Comment] = "<I title=\"caf\xe9\">";
    // Two continuation bytes without a lead byte. The lone \xc3 below is the opposite case, a lead
    // byte with nothing after it. Neither is valid UTF-8.
    latin1.m_slots[DecorationSet::All + DecorationSet::kAfter] = "\x80\x81";
    DecorationSet view = kView;
    view.m_slots[DecorationSet::String] = "\xc3";
    Store({{name, latin1}, {"Web", kWeb}});

    // Opened with the name, cancelled: the store is left as it was.
    const auto cancelled = Open(view, name);
    // The field can only show replacement characters for the bad bytes, so the real name must be
    // kept apart from the text displayed.
    QCOMPARE(NameEdit(*cancelled)->text(), QString::fromUtf8(Bytes(name)));
    cancelled->reject();
    QCOMPARE(StoreBytes(), StoreImage({{name, latin1}, {"Web", kWeb}}));

    // OK without changes hands the view's bytes back; the values are not the stored ones.
    const auto unchanged = Open(view, name);
    Click(*unchanged, "okButton");
    // Reading the bytes back from the displayed text would turn \xc3 into the three bytes of
    // U+FFFD.
    QCOMPARE(unchanged->m_decorations, view);
    QCOMPARE(unchanged->m_strCfgName, "");

    // Picked: the stored bytes and the stored name.
    const auto picked = Open(view);
    // The name begins with a replacement character on screen and sorts after "Web", hence index 1.
    Pick(*picked, 1);
    Click(*picked, "okButton");
    QCOMPARE(picked->m_decorations, latin1);
    QCOMPARE(picked->m_strCfgName, name);

    // A field the user changed is taken as typed, in UTF-8; the others keep their bytes.
    const auto edited = Open(latin1);
    Type(Edit(*edited, DecorationSet::Comment), "caf\u00e9");
    Type(NameEdit(*edited), "\u00e9t\u00e9");
    Click(*edited, "saveConfigButton");
    Click(*edited, "okButton");
    DecorationSet expected = latin1;
    expected.m_slots[DecorationSet::Comment] = "caf\xc3\xa9";
    QCOMPARE(edited->m_decorations, expected);
    QCOMPARE(edited->m_strCfgName, "\xc3\xa9t\xc3\xa9");
    // Written in the list's order, every byte of the others as it was read.
    QCOMPARE(StoreBytes(), StoreImage({{"Web", kWeb}, {"\xc3\xa9t\xc3\xa9", expected},
                                       {name, latin1}}));
}

void PropertiesDlgTest::longValuesAreNotCut()
{
    DecorationSet view = kView;
    // Shown but not edited, so the whole length has to pass through the dialog unchanged.
    view.m_slots[DecorationSet::All] = std::string(70000, 'x');
    const auto dialog = Open(view);
    Click(*dialog, "okButton");
    QCOMPARE(dialog->m_decorations, view);

    // Pasted: an edit's usual limit is 32767 characters.
    const auto typed = Open(view);
    Edit(*typed, DecorationSet::Keyword)->selectAll();
    // insert() replaces the selection as a paste does and obeys the edit's maximum length, so a
    // limit left at its default would cut the text here.
    Edit(*typed, DecorationSet::Keyword)->insert(QString(40000, 'k'));
    Click(*typed, "okButton");
    QCOMPARE(typed->m_decorations.Before(DecorationSet::Keyword), std::string(40000, 'k'));
}

void PropertiesDlgTest::aFailedWriteIsWarnedAndKeepsThePreviousStore_data()
{
    QTest::addColumn<bool>("bNoDirectory");
    // The data directory takes the new store, but its temporary name is taken.
    QTest::newRow("write fails") << false;
    // The data directory cannot be made, not even by root.
    QTest::newRow("no directory") << true;
}

void PropertiesDlgTest::aFailedWriteIsWarnedAndKeepsThePreviousStore()
{
    QFETCH(bool, bNoDirectory);
    const CMessageBoxCloser closer;
    Store({{"Web", kWeb}});
    std::string expectedPath = StorePath();
    if (bNoDirectory)
    {
        // The temporary QFile leaves an empty plain file behind. A path that leads through it
        // can't be created, whatever rights the user has.
        QFile(m_pDir->filePath("file")).open(QIODevice::WriteOnly);
        m_locations.strProgramDir = m_pDir->filePath("file/bin/").toStdString();
        m_locations.strDataDir = m_pDir->filePath("file/data/").toStdString();
        expectedPath = m_locations.strDataDir + kStoreFileName;
    }
    else
        QVERIFY(QDir().mkpath(QString::fromStdString(StorePath() + "." +
                                                     std::to_string(getpid()) + ".tmp")));

    const auto dialog = Open();
    Type(NameEdit(*dialog), "lost");
    Click(*dialog, "saveConfigButton");
    Click(*dialog, "okButton");
    // The failed write is reported but doesn't keep the dialog open, and the result is still
    // accepted.
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(closer.m_texts.size(), 1);
    QVERIFY2(closer.m_texts[0].contains(QString::fromStdString(expectedPath)),
             qPrintable(closer.m_texts[0]));
    QVERIFY2(closer.m_texts[0].contains("previous store is kept"), qPrintable(closer.m_texts[0]));
    QCOMPARE(closer.m_icons.first(), QMessageBox::Warning);
    // Points StoreBytes() back at the store written at the start, since the row without a
    // directory had moved the path elsewhere.
    m_locations.strDataDir = m_pDir->filePath("data/").toStdString();
    QCOMPARE(StoreBytes(), StoreImage({{"Web", kWeb}}));
}

void PropertiesDlgTest::aDamagedStoreKeepsWhatWasReadAndNamesNothing_data()
{
    QTest::addColumn<QByteArray>("damaged");
    std::string missing = StoreImage({{"Forum", kForum}, {"Web", kWeb}});
    // Overwrites just the four count bytes: the entries are complete, but the reader runs out of
    // data where the third should begin.
    missing.replace(0, 4, Int32(3));
    QTest::newRow("says three, holds two") << Bytes(missing);
    const std::string three = StoreImage({{"Forum", kForum}, {"Web", kWeb}, {"Zed", kView}});
    // Takes away the four bytes of the last tab size and the 26 before them, so "Zed" is
    // incomplete and must be dropped, while the two entries ahead of it are whole.
    QTest::newRow("the last cut short") << Bytes(three.substr(0, three.size() - 30));
}

void PropertiesDlgTest::aDamagedStoreKeepsWhatWasReadAndNamesNothing()
{
    QFETCH(QByteArray, damaged);
    Store(damaged.toStdString());
    const auto dialog = Open(kView, "Web");
    QCOMPARE(Items(*dialog), QStringList({"Forum", "Web"}));
    // "Web" was read and is in the list, yet it isn't selected: a damaged store gives no name,
    // even to a view that asks for one.
    QCOMPARE(NameEdit(*dialog)->text(), "");
    Click(*dialog, "okButton");
    QCOMPARE(dialog->m_strCfgName, "");
    // Nothing changed: the store stays as it is.
    QCOMPARE(Bytes(StoreBytes()), damaged);

    // A change writes what was read whole, and keeps the damaged store beside it.
    const auto changed = Open(kView);
    Type(NameEdit(*changed), "New");
    Click(*changed, "saveConfigButton");
    Click(*changed, "cancelButton");
    QCOMPARE(StoreBytes(), StoreImage({{"Forum", kForum}, {"New", kView}, {"Web", kWeb}}));
    QFile backup(QString::fromStdString(StorePath() + ".bak"));
    // The backup must hold the damaged bytes exactly, including what could not be read as an
    // entry.
    QVERIFY(backup.open(QIODevice::ReadOnly));
    QCOMPARE(backup.readAll(), damaged);
}

// Two Snipmarks on one store (two displays of one user): each dialog's changes go into the
// store as the other left it.
void PropertiesDlgTest::twoDialogsKeepEachOthersConfigurations()
{
    Store({{"Forum", kForum}, {"Web", kWeb}});
    // Both dialogs have read the store before either changes it, so from here on each holds a list
    // that can be out of date.
    const auto a = Open(kView, "Web");
    const auto b = Open(kView);
    Type(NameEdit(*b), "FromB");
    Click(*b, "saveConfigButton");
    Click(*b, "okButton");
    const ConfigurationList withB = {{"Forum", kForum}, {"FromB", kView}, {"Web", kWeb}};
    QCOMPARE(StoreBytes(), StoreImage(withB));
    // This dialog's list lacks "FromB". Having changed nothing itself, it must not write that list
    // back.
    Click(*a, "cancelButton");
    QCOMPARE(StoreBytes(), StoreImage(withB));

    // One saves and deletes while the other changes a configuration.
    const auto c = Open(kView);
    const auto d = Open(kView);
    Type(NameEdit(*c), "FromC");
    Click(*c, "saveConfigButton");
    Type(NameEdit(*c), "Forum");
    Click(*c, "deleteConfigButton");
    Type(NameEdit(*d), "Web");
    Type(TabSizeEdit(*d), "7");
    Click(*d, "saveConfigButton");
    Click(*d, "okButton");
    // Closes last, with a list from before the other dialog's save. Just its own two changes,
    // adding "FromC" and deleting "Forum", are applied to the store as it now is. Writing the
    // whole list would bring back the old "Web" in place of the one with tab size 7.
    Click(*c, "okButton");
    DecorationSet web7 = kView;
    web7.m_nTabSize = 7;
    QCOMPARE(StoreBytes(), StoreImage({{"FromB", kView}, {"FromC", kView}, {"Web", web7}}));
}

void PropertiesDlgTest::anUnreadableStoreIsWarnedOfOnceAndLeftAlone_data()
{
    QTest::addColumn<bool>("bLink");
    QTest::newRow("a directory") << false;
    // Opening such a link fails with the same error as a missing file, but something does exist
    // under the name, so it must not pass for a user without a store.
    QTest::newRow("a link to nothing") << true;
}

// Shown as an empty list it would be taken for one, and the next change written over it.
void PropertiesDlgTest::anUnreadableStoreIsWarnedOfOnceAndLeftAlone()
{
    QFETCH(bool, bLink);
    const QString path = QString::fromStdString(StorePath());
    if (bLink)
        QVERIFY(QFile::link(m_pDir->filePath("gone"), path));
    else
        QVERIFY(QDir().mkpath(path));
    const QString cause = bLink ? "No such file or directory" : "Is a directory";
    const CMessageBoxCloser closer;
    // The second opening must not repeat the read warning. With one failed save at each closing
    // that makes three boxes in all.
    for (int nOpening = 0; nOpening < 2; ++nOpening)
    {
        const auto dialog = Open(kView);
        QCOMPARE(Items(*dialog), QStringList());
        // The list is empty in both openings, so the placeholder is what still tells the user why
        // when no warning is shown.
        QCOMPARE(NameEdit(*dialog)->placeholderText(), "Unreadable store");
        Type(NameEdit(*dialog), "Mine");
        Click(*dialog, "saveConfigButton");
        Click(*dialog, "okButton");
    }
    // Runs the event loop until the closer's timer has dealt with the last box, since a box need
    // not be closed by the time the click returns.
    QTRY_COMPARE(closer.m_texts.size(), 3);
    QCOMPARE(closer.m_texts[0], "The named configurations cannot be read from " + path + ": " + cause);
    // The change cannot be merged into what cannot be read: it is not saved, at either closing.
    QVERIFY2(closer.m_texts[1].contains("could not be saved"), qPrintable(closer.m_texts[1]));
    QVERIFY2(closer.m_texts[2].contains("could not be saved"), qPrintable(closer.m_texts[2]));
    // The directory or the link is still what it was, so no new store was put in its place.
    QCOMPARE(QFileInfo(path).isSymLink(), bLink);
    QCOMPARE(QFileInfo(path).isDir(), !bLink);
}

void PropertiesDlgTest::withoutAnyStoreTheReadyMadeSetsComeAsIfSaved()
{
    const ConfigurationList readyMade = ReadyMadeConfigurations();
    // "Mail" is the start of a ready-made name, and the rule for selecting by a name's beginning
    // applies here as it does to stored entries.
    const auto dialog = Open(kView, "Mail");
    QCOMPARE(Items(*dialog), QStringList({"Dark block (inline colours)", "Mail (inline colours)",
                                          "Web (CSS classes)"}));
    // As from a store: the view's name is selected, its values stay in the edits.
    QCOMPARE(NameEdit(*dialog)->text(), "Mail (inline colours)");
    QCOMPARE(Shown(*dialog), kView);
    Pick(*dialog, 0);
    // The ready-made sets are defined in the same order as the list shows them, so index 0 is the
    // dark block in both.
    QCOMPARE(Shown(*dialog), readyMade[0].set);
    Click(*dialog, "cancelButton");
    QCOMPARE(StoreBytes(), "(no store)");

    // Closed unchanged, they are not written: the next opening offers them again. Changed, they
    // are the store's from then on, deleted like any other and not offered again.
    const auto again = Open();
    Type(NameEdit(*again), "web (css classes)");
    Click(*again, "deleteConfigButton");
    Type(NameEdit(*again), "dark block (inline colours)");
    Click(*again, "deleteConfigButton");
    Type(NameEdit(*again), "mail (inline colours)");
    Click(*again, "deleteConfigButton");
    Click(*again, "okButton");
    // With all three deleted the store is written with a count of zero. That file is what tells
    // the next opening that the user has a store, so the sets don't come back.
    QCOMPARE(StoreBytes(), StoreImage({}));
    QCOMPARE(Items(*Open()), QStringList());
}

void PropertiesDlgTest::anExistingStoreGetsNoReadyMadeSets_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("items");
    const QByteArray web = Bytes(StoreImage({{"Web", kWeb}}));
    // A store without entries still counts as a store, so the list has to stay empty.
    QTest::newRow("empty") << "data" << Bytes(StoreImage({})) << QStringList();
    QTest::newRow("one") << "data" << web << QStringList({"Web"});
    QTest::newRow("beside the program") << "bin" << web << QStringList({"Web"});
    QTest::newRow("in the current directory") << "cwd" << web << QStringList({"Web"});
    QTest::newRow("in the data directory") << "data" << web << QStringList({"Web"});
}

void PropertiesDlgTest::anExistingStoreGetsNoReadyMadeSets()
{
    QFETCH(QString, where);
    QFETCH(QByteArray, content);
    QFETCH(QStringList, items);
    // Makes "cwd", which init() doesn't; for the directories already there it succeeds without
    // doing anything.
    QVERIFY(QDir(m_pDir->path()).mkpath(where));
    // Set in every row, so the search also has to cope with a current directory that doesn't
    // exist, as in the rows for "data" and "bin".
    m_locations.strCurrentDir = m_pDir->filePath("cwd/").toStdString();
    const QString path = m_pDir->filePath(where + "/" + kStoreFileName);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    // Closed before the dialog opens, so that the content is no longer held in the QFile's buffer.
    file.close();

    const auto dialog = Open();
    QCOMPARE(Items(*dialog), items);
    Click(*dialog, "cancelButton");
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The store is compared where it was found: cancelling without a change must not rewrite it.
    QCOMPARE(file.readAll(), content);
}

// As it opens, at the size its layout asks for, every field shows each ready-made value in
// full and every label its text (run at QT_SCALE_FACTOR=2 too).
void PropertiesDlgTest::theOpeningSizeShowsTheReadyMadeValuesWhole()
{
    const auto dialog = Open();
    // Widths are meaningful only once the window is on screen and the layout has given the fields
    // their sizes.
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    const int nCount = dialog->m_cfgCombo->count();
    // The directory is empty in this test, so the list holds the ready-made sets alone and the
    // loop covers them all.
    QCOMPARE(nCount, int(ReadyMadeConfigurations().size()));
    for (int i = 0; i < nCount; ++i)
    {
        Pick(*dialog, i);
        for (int slot = 0; slot < DecorationSet::kSlotCount; ++slot)
        {
            const CByteEdit* edit = Edit(*dialog, slot);
            // The width in pixels that the text needs in the edit's own font, compared with the
            // room the edit has for text. The failure message gives both numbers.
            const int nTextWidth = edit->fontMetrics().horizontalAdvance(edit->text());
            QVERIFY2(nTextWidth <= edit->ShownTextWidth(),
                     qPrintable(QString("%1 in %2: %3 of %4 px shown").arg(edit->text(),
                                edit->objectName()).arg(edit->ShownTextWidth()).arg(nTextWidth)));
        }
    }
    // Labels don't depend on the configuration picked, so one pass after the loop is enough. The
    // contents rectangle leaves out the margins, where no text is drawn.
    for (const QLabel* label : dialog->findChildren<QLabel*>())
        QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width(),
                 qPrintable(label->text()));
    Click(*dialog, "cancelButton");
}

// Supplies main() with a QApplication and runs the slots. The class is declared in a source file,
// so the generated .moc has to be included after it for Q_OBJECT to link.
QTEST_MAIN(PropertiesDlgTest)
#include "PropertiesDlgTest.moc"
