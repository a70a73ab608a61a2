/*
 * Builds the main window around the spy view: tables of command texts become QActions, the menus,
 * toolbar and language picker are filled from those, and a triggered view command goes to the view
 * through OnCmdMsg. UpdateCommandStates then reads the view's state back into the actions, the
 * picker and the state label, so the view alone holds that state. The same refresh runs when the
 * view reports a change or the end of a cycle. OnCreate sets the order of construction: actions
 * come first, because everything after them picks from m_viewActions and the action groups.
 * closeEvent writes the settings back to the profile.
 */
#include "app/MainFrame.h"

#include "app/StatusTexts.h"
#include "app/ThemedIcon.h"
#include "profile/Profile.h"

#include <QAction>
#include <QApplication>
#include <QActionGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QScrollBar>
#include <QtMath>

#include <utility>

namespace
{
// A command's object name, menu text, "prompt\ntooltip" string and toolbar image; one without an
// image is in a menu only. The strings are kept as Snipmark has always shown them, "preformatte"
// and "sintax" included: they are the source texts of the translations.
struct CommandLook
{
    const char* pszObjectName;
    const char* pszText;
    // MakeAction splits this at the newline: the first part becomes the status tip, the second the
    // tooltip.
    const char* pszString;
    // Null leaves the action without an icon, and CreateToolBar passes over such actions.
    const char* pszIcon;
};

// Ties a command number to its look. The number is stored as the action's data, by which
// ViewAction and IconOf find the command again.
struct ViewCommand
{
    int nCommand;
    CommandLook look;
};

// In toolbar order; the language commands follow.
constexpr ViewCommand kViewCommands[] = {
    {kCommandSpy,
     {"actionSpy", QT_TRANSLATE_NOOP("CMainFrame", "&Spy clipboard"),
      QT_TRANSLATE_NOOP("CMainFrame", "Spy clipboard\nSpy"), ":/icons/spy.svg"}},
    {kCommandProperties,
     {"actionProperties", QT_TRANSLATE_NOOP("CMainFrame", "&Properties"),
      QT_TRANSLATE_NOOP("CMainFrame", "Properties\nProperties"), ":/icons/properties.svg"}},
    {kCommandPreformatted,
     {"actionPreformatted", QT_TRANSLATE_NOOP("CMainFrame", "Preformatted text"),
      QT_TRANSLATE_NOOP("CMainFrame", "Generate preformatte text\nPreformatted text"),
      ":/icons/pre.svg"}},
    {kCommandRichPaste,
     {"actionRichPaste", QT_TRANSLATE_NOOP("CMainFrame", "&Rich paste"),
      QT_TRANSLATE_NOOP("CMainFrame", "Offer the result also as formatted text, in colour for rich "
                                      "editors\nRich paste"),
      nullptr}},
    {kCommandConvertNow,
     {"actionConvertNow", QT_TRANSLATE_NOOP("CMainFrame", "Convert clipboard &now"),
      QT_TRANSLATE_NOOP("CMainFrame", "Convert what the clipboard holds now, spying or not\n"
                                      "Convert clipboard now"),
      nullptr}},
    {kCommandCopyResult,
     {"actionCopyResult", QT_TRANSLATE_NOOP("CMainFrame", "&Copy result"),
      QT_TRANSLATE_NOOP("CMainFrame", "Put the last result on the clipboard again, in the way "
                                      "chosen\nCopy result"),
      nullptr}},
    {kCommandSaveHtml,
     {"actionSaveHtml", QT_TRANSLATE_NOOP("CMainFrame", "Save as &HTML..."),
      QT_TRANSLATE_NOOP("CMainFrame", "Save the last result as a complete HTML page\nSave as HTML"),
      nullptr}},
};

// The ways a result goes to the clipboard, by the name the profile keeps.
struct FlavourCommand
{
    // Goes into the action's kFlavourProperty, and from there to the view as the argument of
    // kCommandFlavour.
    const char* pszName;
    CommandLook look;
};
constexpr FlavourCommand kFlavourCommands[] = {
    {"html",
     {"actionFlavourHtml", QT_TRANSLATE_NOOP("CMainFrame", "HTML &source"),
      QT_TRANSLATE_NOOP("CMainFrame", "Paste the result as its HTML source, for HTML documents\n"
                                      "HTML source"),
      nullptr}},
    {"code",
     {"actionFlavourCode", QT_TRANSLATE_NOOP("CMainFrame", "&Highlighted code"),
      QT_TRANSLATE_NOOP("CMainFrame", "Keep the copied text, and offer it in colour beside it for "
                                      "word processors, mail and chat\nHighlighted code"),
      nullptr}},
};

// The keys a command shows in its menu, where it has any.
QKeySequence KeysOf(int nCommand)
{
    // CreateViewActions uses these keys only as text behind a tab, which a menu draws in its
    // shortcut column; it sets no shortcut for them.
    if (nCommand == kCommandSpy)
        return QKeySequence(kHotKeys);
    if (nCommand == kCommandCopyResult)
        return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C);
    if (nCommand == kCommandSaveHtml)
        return QKeySequence::Save;
    // An empty sequence, which setShortcut takes as no shortcut.
    return {};
}

// What the four exact languages keep of their own look; every other language's menu text is its
// display name in g_languages, which is theirs too, written here for the translations.
// in step: languages
struct ExactLanguageLook
{
    // Must equal the pszName in g_languages exactly. A language whose name finds no match here
    // gets the plain look built in CreateLanguageActions: no image, and so no toolbar button.
    const char* pszName; // of g_languages
    const char* pszObjectName;
    const char* pszText;
    const char* pszString;
    const char* pszIcon;
};
constexpr ExactLanguageLook kExactLanguageLooks[] = {
    {"cpp", "actionCpp", QT_TRANSLATE_NOOP("CMainFrame", "C++"),
     QT_TRANSLATE_NOOP("CMainFrame", "Use C++ code highlighting\nC++"),
     ":/icons/cpp.svg"},
    {"vb", "actionVb", QT_TRANSLATE_NOOP("CMainFrame", "Visual Basic"),
     QT_TRANSLATE_NOOP("CMainFrame", "Use Visual Basic code highlighting\nVisual Basic"),
     ":/icons/vb.svg"},
    {"idl", "actionIdl", QT_TRANSLATE_NOOP("CMainFrame", "IDL/ODL"),
     QT_TRANSLATE_NOOP("CMainFrame", "Use IDL code highlighting\nIDL"),
     ":/icons/idl.svg"},
    {"def", "actionDef", QT_TRANSLATE_NOOP("CMainFrame", "Def-file"),
     QT_TRANSLATE_NOOP("CMainFrame", "Use DEF-file sintax highlighting\nDEF-file"),
     ":/icons/def.svg"},
};

// Returns null for a language without a look of its own, which both callers test for. Otherwise
// the pointer is into the constant table, so it stays valid for the whole run.
const ExactLanguageLook* ExactLookOf(const std::string& name)
{
    for (const ExactLanguageLook& look : kExactLanguageLooks)
        if (name == look.pszName)
            return &look;
    return nullptr;
}

// Gives an empty string for an action without the property, which OnViewCommand relies on for
// commands that carry no language.
QString ChoiceOf(const QAction* action)
{
    return action->property(kLanguageProperty).toString();
}

// In the order of the on array in UpdateIndicators and of m_indicators: caps, num, scroll. Change
// the three together.
constexpr const char* kIndicatorTexts[] = {QT_TRANSLATE_NOOP("CMainFrame", "CAP"),
                                           QT_TRANSLATE_NOOP("CMainFrame", "NUM"),
                                           QT_TRANSLATE_NOOP("CMainFrame", "SCRL")};

// The profile's switch that keeps View ▸ Preview from one run to the next.
constexpr const char* kPreviewKey = "Preview";
// The window's place and size, as Qt saves them, outside the group of the settings.
constexpr const char* kGeometryKey = "Window/Geometry";

// The toolbar image of a view's item, or null.
const char* IconOf(const QAction* action)
{
    const int nCommand = action->data().toInt();
    for (const ViewCommand& command : kViewCommands)
        if (command.nCommand == nCommand)
            return command.look.pszIcon;
    // All language actions share one command number, so their image is found by the language's
    // name instead: "cpp" leads to ":/icons/cpp.svg", while a language outside kExactLanguageLooks
    // gives null.
    if (nCommand != kCommandLanguage)
        return nullptr;
    const ExactLanguageLook* look = ExactLookOf(ChoiceOf(action).toStdString());
    return look ? look->pszIcon : nullptr;
}

// Key events cover a lock key pressed while this program has the keyboard. Activation and the
// pointer's entry catch one that changed while another program had it.
bool ChangesLockState(QEvent::Type type)
{
    return type == QEvent::KeyPress || type == QEvent::KeyRelease ||
           type == QEvent::WindowActivate || type == QEvent::Enter;
}
} // namespace

// lockKeys is kept as a reference and must outlive the window. The tray icon is given m_view,
// which is constructed before it because it is declared before it.
CMainFrame::CMainFrame(IClipboard& clipboard, ILockKeys& lockKeys, IHotKey& hotKey, IBeep& beep,
                       ConverterFactory createConverter)
    : m_view(clipboard, hotKey, beep, std::move(createConverter)), m_trayIcon(m_view),
      m_lockKeys(lockKeys)
{
    setWindowTitle(QStringLiteral("Snipmark"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/snipmark.svg")));
}

void CMainFrame::OnCreate()
{
    // The icon shows the view's state from the first moment; the view's start ends with spying
    // off.
    m_trayIcon.Add();
    m_view.OnCreate();
    // The preview goes under the source, where long lines have the window's width.
    m_splitter.setOrientation(Qt::Vertical);
    m_splitter.addWidget(&m_view);
    m_splitter.addWidget(&m_preview);
    setCentralWidget(&m_splitter);
    setFocusProxy(&m_view);
    // Connected after the view's start, so signals sent during it do not reach the frame; the call
    // of UpdateCommandStates below picks up the state it left.
    connect(&m_view, &CSpyView::StateChanged, this, &CMainFrame::UpdateCommandStates);
    connect(&m_view, &CSpyView::ResultShown, &m_preview, &CPreviewPane::SetResult);
    connect(&m_view, &CSpyView::CycleEnded, this, &CMainFrame::OnCycleEnded);

    CreateViewActions();
    CreateToolBar();
    CreateStatusBar();
    CreateMenus();
    UpdateCommandStates();
    // On the application rather than the window, so that key events are seen whichever widget has
    // the focus, and the palette change sent to qApp is seen too.
    qApp->installEventFilter(this);
    m_view.setFocus();
    // Without saved geometry the value is an empty array, which restoreGeometry refuses, and the
    // first size applies. This comes last because FirstSize uses the window's size hint, which has
    // to include the finished bars.
    if (!restoreGeometry(OpenProfile()->value(kGeometryKey).toByteArray()))
        resize(FirstSize());
}

QSize CMainFrame::FirstSize() const
{
    const QFontMetrics metrics(m_view.font());
    // Frame and document margin on both sides: a frame of 1 and a margin of 4 give 2 * (1 + 4) =
    // 10 pixels.
    const int nMargins = 2 * (m_view.frameWidth() + qCeil(m_view.document()->documentMargin()));
    const QSize text(kViewColumns * metrics.horizontalAdvance(QLatin1Char('0')) +
                         m_view.cursorWidth() + m_view.verticalScrollBar()->sizeHint().width(),
                     kViewLines * metrics.lineSpacing() +
                         m_view.horizontalScrollBar()->sizeHint().height());
    // Taking the view's own hint out of the window's leaves what the menu, the bars and the other
    // parts need; the wanted text area then takes the view's place.
    return sizeHint() - m_view.sizeHint() + text + QSize(nMargins, nMargins);
}

QAction* CMainFrame::MakeAction(const char* pszObjectName, const char* pszText,
                                const char* pszString)
{
    // The split comes after the translation, so every translation has to keep the newline. Without
    // it, value(1) gives an empty tooltip rather than failing.
    const QStringList promptAndTip = tr(pszString).split(QLatin1Char('\n'));
    // The window is the parent and deletes the action; the pointers kept in m_viewActions and the
    // members do not own it.
    auto* action = new QAction(tr(pszText), this);
    action->setObjectName(QLatin1String(pszObjectName));
    action->setStatusTip(promptAndTip.value(0));
    action->setToolTip(promptAndTip.value(1));
    return action;
}

void CMainFrame::CreateViewActions()
{
    auto addViewAction = [this](int nCommand, const CommandLook& look) {
        QAction* action = MakeAction(look.pszObjectName, look.pszText, look.pszString);
        action->setData(nCommand);
        // The four commands named here act once and have no state to show; the others in the table
        // are switches and carry a check mark.
        action->setCheckable(nCommand != kCommandProperties && nCommand != kCommandConvertNow &&
                             nCommand != kCommandCopyResult && nCommand != kCommandSaveHtml);
        // The hot key works from any program: shown, not taken again here.
        if (nCommand == kCommandSpy)
            action->setText(action->text() + QLatin1Char('\t') + KeysOf(nCommand).toString(QKeySequence::NativeText));
        else
            action->setShortcut(KeysOf(nCommand));
        // triggered comes from a user's choice and not from setChecked, so correcting a check mark
        // does not send the command again.
        connect(action, &QAction::triggered, this, [this, action] { OnViewCommand(action); });
        m_viewActions.push_back(action);
    };
    for (const ViewCommand& command : kViewCommands)
        addViewAction(command.nCommand, command.look);
    CreateLanguageActions();
    CreateFlavourActions();
    // Needed before CreateToolBar, which takes up only actions that already have an icon.
    UpdateIcons();

    m_pExitAction = MakeAction("actionExit", QT_TR_NOOP("E&xit"),
                               QT_TR_NOOP("Quit the application\nExit"));
    // Goes through closeEvent, so quitting from the menu saves the same settings as closing the
    // window.
    connect(m_pExitAction, &QAction::triggered, this, &QWidget::close);

    // This action and the others made below belong to the frame. They are not in m_viewActions, so
    // UpdateCommandStates neither enables nor disables them.
    m_pStatusBarAction = MakeAction("actionStatusBar", QT_TR_NOOP("&Status Bar"),
                                    QT_TR_NOOP("Show or hide the status bar\nToggle Status Bar"));
    m_pStatusBarAction->setCheckable(true);
    m_pStatusBarAction->setChecked(true);
    connect(m_pStatusBarAction, &QAction::toggled, &m_statusBar, &QWidget::setVisible);

    m_pPreviewAction =
        MakeAction("actionPreview", QT_TR_NOOP("&Preview"),
                   QT_TR_NOOP("Show or hide the last result as a page shows it\nToggle Preview"));
    m_pPreviewAction->setCheckable(true);
    m_pPreviewAction->setChecked(ReadSwitch(*OpenProfile(), kPreviewKey));
    // The check mark was set before toggled is connected, so the first visibility has to be
    // applied by hand. A pane hidden explicitly stays hidden when the window is shown.
    m_preview.setVisible(m_pPreviewAction->isChecked());
    connect(m_pPreviewAction, &QAction::toggled, &m_preview, &QWidget::setVisible);

    m_pAboutAction = MakeAction(
        "actionAbout", QT_TR_NOOP("&About Snipmark..."),
        QT_TR_NOOP("Display program information, version number and copyright\nAbout"));
    connect(m_pAboutAction, &QAction::triggered, this, &CMainFrame::AboutRequested);
}

// Auto and every language of g_languages, one radio group: the exact four in the Convert menu
// itself and on the toolbar, the others in its submenu.
void CMainFrame::CreateLanguageActions()
{
    // An action group is exclusive by default: checking one language unchecks the one before.
    m_pLanguageGroup = new QActionGroup(this);
    const auto add = [this](const std::string& choice, QAction* action) {
        action->setData(kCommandLanguage);
        action->setProperty(kLanguageProperty, QString::fromStdString(choice));
        action->setCheckable(true);
        m_pLanguageGroup->addAction(action);
        connect(action, &QAction::triggered, this, [this, action] { OnViewCommand(action); });
        m_viewActions.push_back(action);
    };
    auto* autoAction = new QAction(tr("&Auto"), this);
    autoAction->setObjectName(QStringLiteral("actionAuto"));
    autoAction->setStatusTip(tr("Convert each copy in the language guessed from its text; leave "
                                "text that is no code alone"));
    autoAction->setToolTip(tr("Auto"));
    // Added first, so Auto also leads the picker and the Convert menu, which both follow the
    // group's order.
    add(ChoiceName(kAutoLanguage), autoAction);
    for (const Language& language : g_languages)
    {
        const std::string name = language.pszName;
        const QString shown = QString::fromUtf8(language.pszDisplayName);
        QAction* action;
        if (const ExactLanguageLook* look = ExactLookOf(name))
            action = MakeAction(look->pszObjectName, look->pszText, look->pszString);
        else
        {
            action = new QAction(shown, this);
            action->setObjectName(QStringLiteral("actionLanguage_") + QString::fromStdString(name));
            action->setStatusTip(tr("Use %1 code highlighting").arg(shown));
            action->setToolTip(shown);
        }
        add(name, action);
    }
}

void CMainFrame::CreateFlavourActions()
{
    m_pFlavourGroup = new QActionGroup(this);
    for (const FlavourCommand& command : kFlavourCommands)
    {
        QAction* action = MakeAction(command.look.pszObjectName, command.look.pszText, command.look.pszString);
        // Both ways share this command number; the property set next tells them apart.
        action->setData(kCommandFlavour);
        action->setProperty(kFlavourProperty, QLatin1String(command.pszName));
        action->setCheckable(true);
        m_pFlavourGroup->addAction(action);
        connect(action, &QAction::triggered, this, [this, action] { OnViewCommand(action); });
        m_viewActions.push_back(action);
    }
}

void CMainFrame::CreateLanguagePicker()
{
    m_pLanguagePicker = new QComboBox;
    m_pLanguagePicker->setObjectName(QStringLiteral("languagePicker"));
    m_pLanguagePicker->setToolTip(tr("Language"));
    m_pLanguagePicker->setStatusTip(tr("Choose the language of the copies, or Auto"));
    // Typed keys stay with the view; the open list takes them while it shows.
    m_pLanguagePicker->setFocusPolicy(Qt::NoFocus);
    // The mnemonic mark is removed, since a list entry would show it: "&Auto" becomes "Auto". The
    // choice's name goes along as item data, by which UpdateCommandStates finds the entry again.
    for (const QAction* action : m_pLanguageGroup->actions())
        m_pLanguagePicker->addItem(action->text().remove(QLatin1Char('&')), ChoiceOf(action));
    m_pLanguagePicker->setMaxVisibleItems(m_pLanguagePicker->count());
    // activated is sent for a user's choice only, so setting the index from UpdateCommandStates
    // does not come back here as a command.
    connect(m_pLanguagePicker, &QComboBox::activated, this, [this](int nIndex) {
        m_view.OnCmdMsg(kCommandLanguage, m_pLanguagePicker->itemData(nIndex).toString());
        UpdateCommandStates();
    });
    // addWidget hands the picker, made without a parent, to the toolbar and returns the action
    // that stands for it there; the name is given to that action.
    m_toolBar.addWidget(m_pLanguagePicker)->setObjectName(QStringLiteral("actionLanguagePicker"));
}

// Returns the first match, or null. Ask only for commands with a single action: the languages
// share one number and so do the flavours, and for those only the first would be found.
QAction* CMainFrame::ViewAction(int nCommand) const
{
    for (QAction* action : m_viewActions)
        if (action->data().toInt() == nCommand)
            return action;
    return nullptr;
}

void CMainFrame::CreateMenus()
{
    QMenu* fileMenu = menuBar()->addMenu(tr("&File"));
    fileMenu->addAction(ViewAction(kCommandCopyResult));
    fileMenu->addAction(ViewAction(kCommandSaveHtml));
    fileMenu->addSeparator();
    fileMenu->addAction(m_pExitAction);
    menuBar()->addMenu(tr("&Spy"))->addAction(ViewAction(kCommandSpy));

    QMenu* convertMenu = menuBar()->addMenu(tr("&Convert"));
    QMenu* moreMenu = nullptr;
    for (QAction* action : m_pLanguageGroup->actions())
    {
        if (ChoiceOfName(ChoiceOf(action).toStdString()) >= kExactLanguageCount)
        {
            // Made at the first language that needs it, so its entry follows the items added so
            // far and no empty submenu appears when there is none.
            if (!moreMenu)
                moreMenu = convertMenu->addMenu(tr("&More languages"));
            moreMenu->addAction(action);
        }
        else
            convertMenu->addAction(action);
    }
    convertMenu->addSeparator();
    convertMenu->addAction(ViewAction(kCommandConvertNow));
    convertMenu->addSeparator();
    convertMenu->addActions(m_pFlavourGroup->actions());
    convertMenu->addAction(ViewAction(kCommandRichPaste));
    convertMenu->addAction(ViewAction(kCommandProperties));

    QMenu* viewMenu = menuBar()->addMenu(tr("&View"));
    viewMenu->addAction(m_toolBar.toggleViewAction());
    viewMenu->addAction(m_pStatusBarAction);
    viewMenu->addAction(m_pPreviewAction);

    menuBar()->addMenu(tr("&Help"))->addAction(m_pAboutAction);
}

void CMainFrame::CreateToolBar()
{
    m_toolBar.setObjectName(QStringLiteral("toolBar"));
    m_toolBar.setWindowTitle(tr("Toolbar"));
    m_toolBar.setIconSize(QSize(16, 16));
    m_toolBar.setMovable(true);
    m_toolBar.setFloatable(true);
    m_toolBar.setAllowedAreas(Qt::AllToolBarAreas);
    bool bLanguages = false;
    for (QAction* action : m_viewActions)
    {
        const int nCommand = action->data().toInt();
        if (action->icon().isNull())
            continue;
        // exchange returns the old flag and sets it. The first language button sees false and gets
        // a separator before it; later ones see true and get none. Being behind the &&, it runs
        // for language commands only.
        if (nCommand == kCommandProperties || (nCommand == kCommandLanguage && !std::exchange(bLanguages, true)))
            m_toolBar.addSeparator();
        m_toolBar.addAction(action);
    }
    CreateLanguagePicker();

    QAction* toggle = m_toolBar.toggleViewAction();
    toggle->setObjectName(QStringLiteral("actionToolbar"));
    toggle->setText(tr("&Toolbar"));
    toggle->setStatusTip(tr("Show or hide the toolbar"));
    toggle->setToolTip(tr("Toggle Toolbar"));
    addToolBar(Qt::TopToolBarArea, &m_toolBar);
}

void CMainFrame::UpdateIcons()
{
    // Actions without an image are left as they are, so a change of palette recolours the
    // toolbar's buttons without altering which commands have one.
    for (QAction* action : m_viewActions)
        if (const char* pszIcon = IconOf(action))
            action->setIcon(ThemedIcon(QLatin1String(pszIcon), QApplication::palette(&m_toolBar)));
}

void CMainFrame::CreateStatusBar()
{
    // A normal widget hides while a prompt or a cycle's outcome shows, so the state stands
    // whenever neither does.
    m_pStateLabel = new QLabel;
    m_pStateLabel->setObjectName(QStringLiteral("stateLabel"));
    // The stretch of 1 gives the label the width that the indicators leave.
    m_statusBar.addWidget(m_pStateLabel, 1);
    for (size_t i = 0; i < m_indicators.size(); ++i)
    {
        auto* indicator = new QLabel;
        indicator->setAlignment(Qt::AlignCenter);
        // An indicator that is off has an empty text. The width measured from its full text, plus
        // 8 pixels, keeps its place so the others do not shift when it goes on or off.
        indicator->setMinimumWidth(
            indicator->fontMetrics().horizontalAdvance(tr(kIndicatorTexts[i])) + 8);
        m_statusBar.addPermanentWidget(indicator);
        m_indicators[i] = indicator;
    }
    // The window becomes the bar's parent, but the bar is a member: it is destroyed before the
    // QMainWindow base and leaves the list of children before the base deletes them.
    setStatusBar(&m_statusBar);
    UpdateIndicators();
}

void CMainFrame::OnViewCommand(QAction* item)
{
    const int nCommand = item->data().toInt();
    // The second argument is the flavour's name or the language's name; for a command that has
    // neither, ChoiceOf gives an empty string.
    m_view.OnCmdMsg(nCommand, nCommand == kCommandFlavour ? item->property(kFlavourProperty).toString() : ChoiceOf(item));
    // The item toggled itself; the view's state decides.
    UpdateCommandStates();
}

void CMainFrame::UpdateCommandStates()
{
    for (QAction* action : m_viewActions)
        action->setEnabled(m_view.OnUpdateCmdUI(action));
    // The picker and the state label are tested because the view's signals are connected before
    // CreateToolBar and CreateStatusBar make them.
    if (m_pLanguagePicker)
    {
        const QSignalBlocker blocker(m_pLanguagePicker);
        // findData gives -1 for a name that is not in the list, and the picker then shows no
        // choice.
        m_pLanguagePicker->setCurrentIndex(
            m_pLanguagePicker->findData(QString::fromStdString(ChoiceName(m_view.m_nLanguage))));
    }
    if (m_pStateLabel)
        m_pStateLabel->setText(StateText(m_view.m_bSpy != 0, LanguageName()));
}

QString CMainFrame::LanguageName() const
{
    const auto shown = [](int nLanguage) {
        // The negative test has to come before the cast, which would turn -1 into a huge index. A
        // number outside g_languages gives an empty name.
        if (nLanguage < 0 || static_cast<size_t>(nLanguage) >= g_languages.size())
            return QString();
        return QString::fromUtf8(g_languages[static_cast<size_t>(nLanguage)].pszDisplayName);
    };
    if (m_view.m_nLanguage != kAutoLanguage)
        return shown(m_view.m_nLanguage);
    const int nGuessed = m_view.Cycle().GuessedLanguage();
    // A negative guess means there is no language to name, and plain "Auto" is shown. A guess of 0
    // gives "Auto: " followed by the display name of the first language.
    return nGuessed < 0 ? tr("Auto") : tr("Auto: %1").arg(shown(nGuessed));
}

void CMainFrame::OnCycleEnded(CycleOutcome outcome, size_t nBytes)
{
    // Under Auto the state names the language guessed last.
    UpdateCommandStates();
    m_statusBar.showMessage(OutcomeText(outcome, nBytes, LanguageName(),
                                        m_view.m_nLanguage == kAutoLanguage),
                            kOutcomeShownMs);
}

void CMainFrame::UpdateIndicators()
{
    const LockState state = m_lockKeys.State();
    // One entry for each label, in the order of kIndicatorTexts. With only caps lock on, the
    // labels read "CAP", empty, empty.
    const bool on[] = {state.bCaps, state.bNum, state.bScroll};
    for (size_t i = 0; i < m_indicators.size(); ++i)
        m_indicators[i]->setText(on[i] ? tr(kIndicatorTexts[i]) : QString());
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    m_trayIcon.Remove();
    // Every key at once, written when the profile goes.
    const auto profile = OpenProfile();
    m_view.OnDestroy(*profile);
    // Taken from the action and not from the pane's isVisible, which is also false whenever the
    // window around it is hidden.
    WriteSwitch(*profile, kPreviewKey, m_pPreviewAction->isChecked());
    // Holds the window's place and size, but not the toolbar's position or the splitter's
    // division.
    profile->setValue(kGeometryKey, saveGeometry());
    QMainWindow::closeEvent(event);
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    // The receiver is not checked, and one key press can pass here several times on its way
    // through the widgets; each pass merely sets the labels again.
    if (ChangesLockState(event->type()))
        UpdateIndicators();
    // A switch of the desktop's theme, to a dark one for instance.
    else if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange)
        UpdateIcons();
    // The filter only watches: the base's result is passed on, so events still reach their
    // receivers. Returning true here would swallow them for the whole application.
    return QMainWindow::eventFilter(watched, event);
}
