/*
 * Lets the user edit the decorations, the tab size and a list of named configurations. The values
 * travel between the edits and m_decorations through DoDataExchange, while each item of the combo
 * box carries a whole configuration as its data, so the combo box itself is the working list.
 * Showing the dialog reads the store into that list and into m_read; closing it in any way
 * compares the two and writes the merged result if they differ. Saving and deleting a
 * configuration thus change only the combo box until then. Texts that are not valid UTF-8 keep
 * their original bytes as long as they are not edited.
 */
#include "configs/PropertiesDlg.h"

#include "configs/ReadyMade.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolBar>
#include <QToolButton>

#include <cstring>
#include <limits>
#include <vector>

// Lets a QVariant, and so an item of the combo box, hold a whole configuration.
Q_DECLARE_METATYPE(NamedConfiguration)

namespace
{
// One row of the "Element decoration" group, in the dialog's order, which is not slot order. The
// samples are code and stay as they are in every language.
struct DecorationRow
{
    const char* pszLabel;
    const char* pszSample;
    DecorationSet::Slot slot;
    const char* pszName; // the edits are pszName + "BeforeEdit" and pszName + "AfterEdit"
};

// The labels are only marked for translation here; CreateDecorationGroup passes them to tr(), so
// the context named in the macro must stay that of the class.
constexpr DecorationRow kRows[] = {
    {QT_TRANSLATE_NOOP("CPropertiesDlg", "Keyword:"),
     "if   for   return", DecorationSet::Keyword, "keyword"},
    {QT_TRANSLATE_NOOP("CPropertiesDlg", "Comment:"),
     "/*comment */", DecorationSet::Comment, "comment"},
    {QT_TRANSLATE_NOOP("CPropertiesDlg", "Preprocessor directive:"),
     "#include <stdio.h>", DecorationSet::Preprocessor, "preprocessor"},
    {QT_TRANSLATE_NOOP("CPropertiesDlg", "String:"),
     "\"String\"", DecorationSet::String, "string"},
    {QT_TRANSLATE_NOOP("CPropertiesDlg", "Character:"),
     "'a'  '\\0'  '\\x10'", DecorationSet::Character, "character"},
    {QT_TRANSLATE_NOOP("CPropertiesDlg", "Numeric constant:"),
     "1   2.1   .4E-3", DecorationSet::Number, "number"},
    {QT_TRANSLATE_NOOP("CPropertiesDlg", "Whole block:"),
     "", DecorationSet::All, "block"},
};

constexpr const char* kTitle = "Snipmark";

// Bytes that are not valid UTF-8 become replacement characters, so the result cannot always be
// turned back into the same bytes. CByteEdit and EditedName therefore return the stored bytes
// while the text is unchanged.
QString Shown(const std::string& bytes)
{
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// The size is tested first, so a text shorter than the prefix never matches. An empty prefix
// matches every text.
bool StartsWithIgnoringCase(const std::string& text, const std::string& prefix)
{
    return text.size() >= prefix.size() &&
           CompareNamesIgnoringCase(std::string_view(text).substr(0, prefix.size()), prefix) == 0;
}

QLabel* MakeLabel(const QString& text, Qt::Alignment alignment = Qt::AlignLeft)
{
    auto* label = new QLabel(text);
    // "#include <stdio.h>" would otherwise be taken for markup.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(alignment | Qt::AlignVCenter);
    return label;
}

void Warn(QWidget* parent, const QString& text)
{
    QMessageBox::warning(parent, QString::fromLatin1(kTitle), text);
}
} // namespace

CByteEdit::CByteEdit(const char* pszObjectName)
{
    setObjectName(pszObjectName);
    // QLineEdit's own limit of 32767 characters would cut longer values short.
    setMaxLength(std::numeric_limits<int>::max());
}

// Keeps the exact bytes beside their shown form, so that Bytes() can return them unless the user
// changes the text.
void CByteEdit::SetBytes(const std::string& bytes)
{
    setText(Shown(bytes));
    // Shows a long value from its beginning; setText leaves the cursor at the end.
    setCursorPosition(0);
    m_strBytes = bytes;
    // Read back from the edit, so that Bytes() compares like with like.
    m_shown = text();
}

namespace
{
// The room QLineEdit keeps on either side of its text within its contents.
constexpr int kTextMargin = 2;
} // namespace

// The width left for characters: the style's contents rectangle less the text margins and
// QLineEdit's own padding on both sides.
int CByteEdit::ShownTextWidth() const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QMargins margins = textMargins();
    return style()->subElementRect(QStyle::SE_LineEditContents, &option, this).width() -
           margins.left() - margins.right() - 2 * kTextMargin;
}

// Replaces the present text room by the room that text needs. With a width of 200, of which 190
// are for text, and a text 150 wide, the result is 200 - 190 + 150 + 1 = 161.
int CByteEdit::WidthFor(const QString& text) const
{
    // The frame takes the same whatever the width; the cursor after the last character, one
    // pixel more.
    return width() - ShownTextWidth() + fontMetrics().horizontalAdvance(text) + 1;
}

std::string CByteEdit::Bytes() const
{
    // A lone byte E9 is shown as a replacement character, whose UTF-8 form is EF BF BD. Without
    // this test, opening the dialog and pressing OK would save those three bytes instead of the
    // one.
    if (text() == m_shown)
        return m_strBytes;
    const QByteArray typed = text().toUtf8();
    return std::string(typed.constData(), static_cast<size_t>(typed.size()));
}

// Builds the controls only. The values and the store are read when the dialog is shown, so one
// dialog object can be opened repeatedly.
CPropertiesDlg::CPropertiesDlg(QWidget* parent, StoreLocations locations)
    : QDialog(parent), m_locations(std::move(locations))
{
    setWindowTitle(tr("Properties"));
    CreateControls();
}

// The child widgets are deleted later, by the base class's destructor, so OnDestroy can still read
// the items of the combo box.
CPropertiesDlg::~CPropertiesDlg()
{
    // Closed by other means than done(), such as the application quitting meanwhile.
    if (m_bOpen)
        OnDestroy();
}

// Converts a horizontal measure in quarters of the average character width to pixels, so that
// sizes follow the font. Multiplying first keeps the precision: with an average width of 7, 93
// units give 651 / 4 = 162.
int CPropertiesDlg::DialogUnits(int n) const
{
    return n * fontMetrics().averageCharWidth() / 4;
}

void CPropertiesDlg::CreateControls()
{
    auto* ok = new QPushButton(tr("OK"));
    ok->setObjectName("okButton");
    // QDialog clicks the default button on Enter; eventFilter relies on this for Enter in the
    // combo box.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CPropertiesDlg::accept);
    auto* cancel = new QPushButton(tr("Cancel"));
    cancel->setObjectName("cancelButton");
    connect(cancel, &QPushButton::clicked, this, &CPropertiesDlg::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch();

    // The three groups must be created before the tab order is set, because their Create functions
    // fill the members it uses. By then the layouts have also placed the widgets in this window,
    // which setTabOrder requires.
    auto* top = new QHBoxLayout;
    top->addWidget(CreateTabSizeGroup());
    top->addWidget(CreateConfigurationsGroup());
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(CreateDecorationGroup());
    layout->addLayout(buttons);

    // Tab order: the rows but the whole block, OK, Cancel, the list, the whole block; then the
    // small toolbar's buttons.
    std::vector<QWidget*> tabOrder = {m_pTabSizeEdit};
    for (const DecorationRow& row : kRows)
        if (row.slot != DecorationSet::All)
            tabOrder.insert(tabOrder.end(), {m_slotEdits[row.slot],
                                             m_slotEdits[row.slot + DecorationSet::kAfter]});
    tabOrder.insert(tabOrder.end(), {ok, cancel, m_cfgCombo, m_slotEdits[DecorationSet::All],
                                     m_slotEdits[DecorationSet::All + DecorationSet::kAfter]});
    for (QAction* action : m_cfgToolBar->actions())
        tabOrder.push_back(m_cfgToolBar->widgetForAction(action));
    // Each call links one widget to the next, so the whole chain follows the order of the vector.
    for (size_t i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
}

QGroupBox* CPropertiesDlg::CreateTabSizeGroup()
{
    m_pTabSizeEdit = new QLineEdit;
    m_pTabSizeEdit->setObjectName("tabSizeEdit");
    auto* label = MakeLabel(tr("Spaces in tab:"), Qt::AlignRight);
    label->setBuddy(m_pTabSizeEdit);
    auto* group = new QGroupBox(tr("Tab size"));
    auto* layout = new QHBoxLayout(group);
    layout->addWidget(label);
    layout->addWidget(m_pTabSizeEdit);
    return group;
}

QGroupBox* CPropertiesDlg::CreateConfigurationsGroup()
{
    m_cfgCombo = new QComboBox;
    m_cfgCombo->setObjectName("cfgCombo");
    // Has to come first: a combo box that is not editable has no line edit for the calls below to
    // set up.
    m_cfgCombo->setEditable(true);
    // The edit field holds what the user typed: no completion, and Enter is the dialog's
    // (eventFilter), which the combo box would take to pick an item that matches the text.
    m_cfgCombo->setCompleter(nullptr);
    m_cfgCombo->setInsertPolicy(QComboBox::NoInsert);
    m_cfgCombo->installEventFilter(this);
    m_cfgCombo->lineEdit()->setMaxLength(std::numeric_limits<int>::max());
    m_cfgCombo->setMinimumWidth(DialogUnits(93));
    // The signal comes only from a choice the user makes, so filling the list from code does not
    // overwrite the edits.
    connect(m_cfgCombo, &QComboBox::activated, this, &CPropertiesDlg::OnSelChangeConfig);

    m_cfgToolBar = new QToolBar;
    m_cfgToolBar->setObjectName("cfgToolBar");
    m_cfgToolBar->setMovable(false);
    m_cfgToolBar->setIconSize(QSize(16, 16));
    struct ToolButton
    {
        const char* pszIcon;
        const char* pszName;
        const char* pszAccessibleName;
        void (CPropertiesDlg::*pHandler)();
    };
    for (const ToolButton& tool :
         {ToolButton{":/icons/save-config.svg", "saveConfigButton",
                     QT_TRANSLATE_NOOP("CPropertiesDlg", "Save configuration"),
                     &CPropertiesDlg::OnSaveConfig},
          ToolButton{":/icons/delete-config.svg", "deleteConfigButton",
                     QT_TRANSLATE_NOOP("CPropertiesDlg", "Delete configuration"),
                     &CPropertiesDlg::OnDeleteConfig}})
    {
        // An image alone; the tooltip and screen readers name it.
        QAction* action =
            m_cfgToolBar->addAction(QIcon(QString::fromLatin1(tool.pszIcon)), QString());
        action->setToolTip(tr(tool.pszAccessibleName));
        connect(action, &QAction::triggered, this, tool.pHandler);
        // The toolbar makes its own button for the action; the name, size and focus policy belong
        // to that button, not to the action.
        QWidget* button = m_cfgToolBar->widgetForAction(action);
        button->setObjectName(tool.pszName);
        button->setAccessibleName(tr(tool.pszAccessibleName));
        button->setFixedSize(22, 22);
        // Reachable from the keyboard too, last in the tab order.
        button->setFocusPolicy(Qt::TabFocus);
    }

    auto* group = new QGroupBox(tr("Configurations"));
    auto* layout = new QHBoxLayout(group);
    layout->addWidget(m_cfgCombo, 1);
    layout->addWidget(m_cfgToolBar);
    return group;
}

QGroupBox* CPropertiesDlg::CreateDecorationGroup()
{
    auto* group = new QGroupBox(tr("Element decoration"));
    auto* grid = new QGridLayout(group);
    grid->addWidget(MakeLabel(tr("Insert before:")), 0, 1);
    grid->addWidget(MakeLabel(tr("Insert after:")), 0, 3);
    // Each column is wide enough for the ready-made configurations' values in it, whole.
    const ConfigurationList readyMade = ReadyMadeConfigurations();
    // The widest value that any ready-made set has in the slots of one column, but at least 77
    // units. The before-slots run from 0 up to kAfter and the after-slots follow them, so
    // nColumnStart picks the column.
    const auto widestOf = [&](const CByteEdit& edit, int nColumnStart) {
        int nWidth = DialogUnits(77);
        for (const NamedConfiguration& configuration : readyMade)
            for (int slot = nColumnStart; slot < nColumnStart + DecorationSet::kAfter; ++slot)
                nWidth = std::max(nWidth, edit.WidthFor(Shown(configuration.set.m_slots[slot])));
        return nWidth;
    };
    // Row 0 holds the column headings.
    int nRow = 1;
    for (const DecorationRow& row : kRows)
    {
        auto* label = MakeLabel(tr(row.pszLabel), Qt::AlignRight);
        auto* sample = MakeLabel(QString::fromLatin1(row.pszSample));
        sample->setMinimumWidth(std::max(DialogUnits(57), sample->sizeHint().width()));
        // The temporary string lives until the constructor returns, which is long enough because
        // the object name is copied.
        auto* before = new CByteEdit((std::string(row.pszName) + "BeforeEdit").c_str());
        auto* after = new CByteEdit((std::string(row.pszName) + "AfterEdit").c_str());
        before->setMinimumWidth(widestOf(*before, 0));
        after->setMinimumWidth(widestOf(*after, DecorationSet::kAfter));
        // Ties the label to its edit, which also gives screen readers a name for it.
        label->setBuddy(before);
        // Indexed by slot rather than by row, so DoDataExchange does not depend on the order in
        // which the dialog shows the rows.
        m_slotEdits[row.slot] = before;
        m_slotEdits[row.slot + DecorationSet::kAfter] = after;
        grid->addWidget(label, nRow, 0);
        grid->addWidget(before, nRow, 1);
        grid->addWidget(sample, nRow, 2);
        grid->addWidget(after, nRow, 3);
        ++nRow;
    }
    return group;
}

// Copies from the edits to m_decorations when bSave is true, otherwise the other way. Loading
// always succeeds. When saving, false means that the user has been told of a bad tab size and the
// caller must stop; the slots have been taken over by then, while the tab size keeps its old
// value.
bool CPropertiesDlg::DoDataExchange(bool bSave)
{
    // Each kind's before-edit, then the after-edits, in the profile's order.
    for (const int after : {0, DecorationSet::kAfter})
        for (const DecorationSet::Slot kind : DecorationSet::kProfileOrder)
        {
            const int slot = kind + after;
            if (bSave)
                m_decorations.m_slots[slot] = m_slotEdits[slot]->Bytes();
            else
                m_slotEdits[slot]->SetBytes(m_decorations.m_slots[slot]);
        }
    return ExchangeTabSize(bSave);
}

bool CPropertiesDlg::ExchangeTabSize(bool bSave)
{
    if (!bSave)
    {
        m_pTabSizeEdit->setText(QString::number(m_decorations.m_nTabSize));
        return true;
    }
    // Two checks give two messages: "4.5" or an empty field is no integer, while "-1" is one but
    // out of range. " +8 " passes both and gives 8.
    const QString text = m_pTabSizeEdit->text().trimmed();
    static const QRegularExpression kInteger(QStringLiteral("^[+-]?[0-9]+$"));
    if (!kInteger.match(text).hasMatch())
        return RefuseTabSize(tr("Please enter an integer."));
    bool bFits = false; // false too when the number is beyond 64 bits
    const qlonglong size = text.toLongLong(&bFits);
    if (!bFits || size < 0 || size > kMaxTabSize)
        return RefuseTabSize(tr("Please enter an integer between 0 and 256."));
    m_decorations.m_nTabSize = static_cast<int>(size);
    return true;
}

// Returns false in every case, so that ExchangeTabSize can report and fail in one statement. The
// focus is set after the message box has closed and the text is selected, so the user can type a
// new value over it.
bool CPropertiesDlg::RefuseTabSize(const QString& message)
{
    Warn(this, message);
    m_pTabSizeEdit->setFocus();
    m_pTabSizeEdit->selectAll();
    return false;
}

// Hands Enter in the combo box to the dialog, whose default button then acts. Returning true keeps
// the key from the combo box; for other keys false lets the combo box handle them as usual.
bool CPropertiesDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_cfgCombo || event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    if (keyEvent->key() != Qt::Key_Return && keyEvent->key() != Qt::Key_Enter)
        return false;
    keyPressEvent(keyEvent);
    return true;
}

void CPropertiesDlg::showEvent(QShowEvent* event)
{
    // A show event can also arrive while the dialog is open, for instance when its window is
    // restored. Initialising again would add every configuration a second time and discard what
    // was typed.
    if (!m_bOpen)
        OnInitDialog();
    QDialog::showEvent(event);
}

void CPropertiesDlg::OnInitDialog()
{
    m_bOpen = true;
    DoDataExchange(false);
    // Where no store exists at all, the ready-made sets come in as if they had been saved.
    const StoreContents store = ReadStoreOrReadyMade(m_locations);
    if (store.nError)
        WarnOfUnreadableStore(store);
    // The list as it was read, against which OnDestroy detects changes and which serves as the
    // base of the merge. The combo box is filled in the same order, so a list nobody touched
    // compares equal and nothing is written, even when it came from the ready-made sets.
    m_read = store.list;
    FillConfigurationList(store.list);
    // A damaged store keeps the entries read before the damage, but names none of them.
    if (store.bFailed)
        m_strCfgName.clear();
    if (store.bReadyMade || !store.strPath.empty())
        SelectItemStartingWith(m_strCfgName);
    m_pTabSizeEdit->setFocus();
}

// The list must be sorted already, because AddConfiguration finds its place by binary search.
void CPropertiesDlg::FillConfigurationList(const ConfigurationList& sorted)
{
    for (const NamedConfiguration& configuration : sorted)
        m_cfgCombo->addItem(Shown(configuration.strName), QVariant::fromValue(configuration));
    // Filling an empty list selects its first item.
    m_cfgCombo->setCurrentIndex(-1);
}

void CPropertiesDlg::AddConfiguration(const NamedConfiguration& configuration)
{
    // After the names equal to it, ignoring case.
    int nFirst = 0;
    // Items before nFirst are not greater than the new name, and those from nFirst + nCount on are
    // greater. Adding "b" to a, b, B, c first tests B, which moves nFirst to 3 and leaves one
    // item; c is greater, so the new item goes in at 3.
    for (int nCount = m_cfgCombo->count(); nCount > 0;)
    {
        const int nHalf = nCount / 2;
        if (CompareNamesIgnoringCase(Configuration(nFirst + nHalf).strName,
                                     configuration.strName) <= 0)
        {
            nFirst += nHalf + 1;
            nCount -= nHalf + 1;
        }
        else
            nCount = nHalf;
    }
    m_cfgCombo->insertItem(nFirst, Shown(configuration.strName),
                           QVariant::fromValue(configuration));
}

// Returns a copy, so a change to the result reaches the item only through setItemData.
NamedConfiguration CPropertiesDlg::Configuration(int nIndex) const
{
    return m_cfgCombo->itemData(nIndex).value<NamedConfiguration>();
}

// Returns the items in their order in the list and empties the combo box, so that the next showing
// does not add to the old items.
ConfigurationList CPropertiesDlg::TakeConfigurations()
{
    ConfigurationList list;
    list.reserve(static_cast<size_t>(m_cfgCombo->count()));
    for (int i = 0; i < m_cfgCombo->count(); ++i)
        list.push_back(Configuration(i));
    m_cfgCombo->clear();
    return list;
}

int CPropertiesDlg::FindItem(const std::string& name) const
{
    // Compares the stored names, not the shown texts, since names with different invalid bytes can
    // look alike.
    for (int i = 0; i < m_cfgCombo->count(); ++i)
        if (CompareNamesIgnoringCase(Configuration(i).strName, name) == 0)
            return i;
    return -1;
}

void CPropertiesDlg::SelectItemStartingWith(const std::string& prefix)
{
    // An empty prefix would match the first item, selecting a configuration nobody named.
    if (prefix.empty())
        return;
    for (int i = 0; i < m_cfgCombo->count(); ++i)
        if (StartsWithIgnoringCase(Configuration(i).strName, prefix))
        {
            // Selecting raises no activated(): the edits keep what they show.
            m_cfgCombo->setCurrentIndex(i);
            // Shows the item's full name in its own letter case in place of what was typed: the
            // prefix "ht" turns into "HTML" if that is the first match.
            m_cfgCombo->setEditText(m_cfgCombo->itemText(i));
            return;
        }
}

// Gives the stored bytes of the current item while the field still shows its name, so that a name
// that is not valid UTF-8 can be found again. Anything else is taken as typed, in UTF-8.
std::string CPropertiesDlg::EditedName() const
{
    const QString text = m_cfgCombo->currentText();
    const int nCurrent = m_cfgCombo->currentIndex();
    if (nCurrent >= 0 && m_cfgCombo->itemText(nCurrent) == text)
        return Configuration(nCurrent).strName;
    const QByteArray typed = text.toUtf8();
    return std::string(typed.constData(), static_cast<size_t>(typed.size()));
}

// Puts the edited values under the name in the field, replacing a configuration of that name
// ignoring case. Only the combo box changes; the store is written when the dialog closes.
void CPropertiesDlg::OnSaveConfig()
{
    const std::string name = EditedName();
    if (name.empty())
    {
        Warn(this, tr("Invalid name"));
        return;
    }
    // The user has already been told what is wrong with the tab size, and the list stays as it
    // was.
    if (!DoDataExchange(true))
        return;
    const int nIndex = FindItem(name);
    if (nIndex < 0)
        AddConfiguration({name, m_decorations});
    else
        // The item keeps its name as it was, in its own letter case.
        m_cfgCombo->setItemData(nIndex, QVariant::fromValue(
                                            NamedConfiguration{Configuration(nIndex).strName,
                                                               m_decorations}));
    // Although this looks for a prefix, it finds the configuration just saved: in the sorted list
    // a name comes before the longer names that begin with it.
    SelectItemStartingWith(name);
}

void CPropertiesDlg::OnDeleteConfig()
{
    const int nIndex = FindItem(EditedName());
    // A name that belongs to no item leaves the list and the typed text alone.
    if (nIndex < 0)
        return;
    m_cfgCombo->removeItem(nIndex);
    // Removing the current item can make its neighbour current. Clearing both index and text keeps
    // a second click from deleting that one too.
    m_cfgCombo->setCurrentIndex(-1);
    m_cfgCombo->clearEditText();
}

// Loads the chosen configuration into m_decorations and then into the edits, replacing whatever
// they held.
void CPropertiesDlg::OnSelChangeConfig(int nIndex)
{
    if (nIndex < 0)
        return;
    m_decorations = Configuration(nIndex).set;
    DoDataExchange(false);
}

// A bad tab size keeps the dialog open. The name has to be settled before QDialog::accept, because
// that calls done(), and OnDestroy then empties the combo box this function searches.
void CPropertiesDlg::accept()
{
    if (!DoDataExchange(true))
        return;
    // The name is kept only while the settings are exactly that configuration.
    const std::string name = EditedName();
    bool bSame = false;
    // Names may occur more than once ignoring case, so the search goes on past an item whose name
    // fits but whose set differs.
    for (int i = 0; i < m_cfgCombo->count() && !bSame; ++i)
    {
        const NamedConfiguration configuration = Configuration(i);
        bSame = CompareNamesIgnoringCase(configuration.strName, name) == 0 &&
                configuration.set == m_decorations;
    }
    m_strCfgName = bSame ? name : std::string();
    QDialog::accept();
}

// Both accept and reject end here, so configurations saved or deleted in the list reach the store
// after Cancel as well; Cancel drops only the settings. The dialog is hidden first, so a warning
// about the store appears without it.
void CPropertiesDlg::done(int result)
{
    QDialog::done(result);
    if (m_bOpen)
        OnDestroy();
}

void CPropertiesDlg::WarnOfUnreadableStore(const StoreContents& store)
{
    // Passing both values in one arg() call keeps a "%1" or "%2" within the path from being
    // replaced. strerror gives text in the locale's encoding, hence fromLocal8Bit.
    const QString text = tr("The named configurations cannot be read from %1: %2")
                             .arg(Shown(store.strPath), QString::fromLocal8Bit(std::strerror(store.nError)));
    m_cfgCombo->lineEdit()->setPlaceholderText(tr("Unreadable store"));
    m_cfgCombo->setToolTip(text);
    // Shared by all dialogs while the program runs, so the same message interrupts only once. The
    // text includes path and reason, so a different error is reported again; the placeholder and
    // tooltip are set each time.
    static QStringList s_warned;
    if (s_warned.contains(text))
        return;
    s_warned.append(text);
    Warn(this, text);
}

void CPropertiesDlg::OnDestroy()
{
    // Cleared first, so that the destructor does not run this a second time after done() and the
    // next showing initialises the dialog anew.
    m_bOpen = false;
    const ConfigurationList edited = TakeConfigurations();
    // An unchanged list leaves the store to what another Snipmark may have saved meanwhile.
    if (edited == m_read)
        return;
    // Reads the store again so that the merge starts from what is there now. If it cannot be read,
    // nothing is written, because its configurations would be missing from the merged list.
    const StoreContents now = ReadStoreOrReadyMade(m_locations);
    if (!now.nError && WriteStore(MergeChanges(m_read, edited, now.list), m_locations))
        return;
    const QString path = Shown(m_locations.WritePath());
    // The dialog itself may be hidden or on its way to destruction, so the message belongs to its
    // parent.
    Warn(parentWidget(), tr("The named configurations could not be saved to %1.\n"
                            "The previous store is kept.")
                             .arg(path));
}
