#pragma once

#include "platform/Beep.h"
#include "platform/Clipboard.h"
#include "platform/HotKey.h"
#include "configs/ConfigStore.h"
#include "engine/DecorationSet.h"
#include "engine/Languages.h"
#include "spy/SpyCycle.h"

#include <QPlainTextEdit>

#include <string>
#include <string_view>

class QAction;
class QSettings;

// Commands the view handles.
constexpr int kCommandSpy = 32771;
constexpr int kCommandProperties = 32772;
constexpr int kCommandPreformatted = 32775;
constexpr int kCommandRichPaste = 32790;
constexpr int kCommandConvertNow = 32791;
// The way a result goes to the clipboard; its extra names it (FlavourName).
constexpr int kCommandFlavour = 32792;
constexpr int kCommandCopyResult = 32793;
constexpr int kCommandSaveHtml = 32794;
constexpr const char* kFlavourProperty = "flavour";
// One command chooses the language, whichever: its extra, and its item's property
// kLanguageProperty, names the choice (ChoiceName).
constexpr int kCommandLanguage = 32776;
constexpr const char* kLanguageProperty = "language";

// A choice of language by name, as the profile keeps it: a --lang name of g_languages, or
// "auto" for kAutoLanguage. ChoiceOfName gives -1 for a name that is neither.
std::string ChoiceName(int nLanguage);
int ChoiceOfName(std::string_view name);

// A way of writing the result by name, as the profile's "Flavour" keeps it: "html" or "code";
// any other name is the HTML source.
std::string FlavourName(Flavour flavour);
Flavour FlavourOfName(std::string_view name);

// Ctrl+Alt+Shift+S toggles spying from any program.
constexpr int kHotKeyId = 0;
constexpr QKeyCombination kHotKeys(Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier,
                                   Qt::Key_S);

// What happened over the tray icon. A tray that embeds the icon's window (XEmbed) lets us see
// the mouse itself; a StatusNotifierItem host reports activations only.
enum class TrayMouse
{
    Move,
    LeftButtonDown,
    LeftButtonUp,
    LeftButtonDoubleClick,
    RightButtonDown,
    RightButtonUp,
    RightButtonDoubleClick,
    MiddleButtonDown,
    MiddleButtonUp,
    MiddleButtonDoubleClick,
    Activate,
    ContextMenu,
    SecondaryActivate,
};

// What the view shows until the first result, in the desktop's language.
std::string UsageText();

// The main window's client: shows the usage text and the last result, owns the live settings,
// handles the view's commands, and connects the spy cycle to the clipboard.
class CSpyView : public QPlainTextEdit
{
    Q_OBJECT

public:
    CSpyView(IClipboard& clipboard, IHotKey& hotKey, IBeep& beep,
             ConverterFactory createConverter = CreateConverter, QWidget* parent = nullptr);
    ~CSpyView() override;

    // Selects C++, reads the profile, starts watching the clipboard, shows the usage text,
    // registers the hot key and switches spying off.
    void OnCreate();
    // Writes the profile, stops watching the clipboard and releases the hot key.
    void OnDestroy(QSettings& profile);
    // The same with a profile opened for the view alone.
    void OnDestroy();

    void SetLanguage(int nIndex);
    // The only way m_bSpy changes.
    void SetSpy(int bSpy);

    // A command of the menu or the toolbar, and the update of its item's check mark. The item's
    // data() holds its command; a language's, the choice's name in property kLanguageProperty,
    // which the command takes as its extra. Both return false for a command the view does not
    // handle.
    bool OnCmdMsg(int nCommand, const QString& extra = {});
    bool OnUpdateCmdUI(QAction* item) const;

    // A click on the tray icon toggles spying: the release of the left or the right button, or
    // the activation that stands for it. The identifier is ignored.
    void OnTrayNotify(int nId, TrayMouse message);
    // Hot key kHotKeyId beeps and toggles spying.
    void OnHotKey(int nId);

    const CSpyCycle& Cycle() const { return m_cycle; }
    CSpyCycle& Cycle() { return m_cycle; }

    int m_bPreformatted = 1;
    // Each result goes to the clipboard also as text/html with its styles inline; kept in the
    // profile as a switch of our own.
    int m_bRichPaste = 0;
    // How each result goes to the clipboard; kept in the profile as "Flavour".
    Flavour m_flavour = Flavour::HtmlSource;
    DecorationSet m_decorations;
    std::string m_strCfgName;
    int m_bSpy = 0;
    // An index of g_languages, kAutoLanguage, or -1 before the first choice.
    int m_nLanguage = -1;
    // Where the Properties dialog keeps the named configurations; tests put their own.
    StoreLocations m_storeLocations = StoreLocations::Standard();

signals:
    // m_bSpy, m_bPreformatted, m_bRichPaste, m_flavour or m_nLanguage changed, whichever way.
    void StateChanged();
    // A spy cycle put this result on the clipboard.
    void ResultShown(const std::string& strResult);
    // A change of the clipboard's content was handled: converted, or left alone and why;
    // nBytes is the size of the text read, 0 where none was.
    void CycleEnded(CycleOutcome outcome, size_t nBytes);

protected:
    // Copy (Ctrl+C, Ctrl+Ins, the context menu's Copy) goes through OnCopySelection.
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void OnResult(const std::string& strResult);
    // The selection, written through the session's clipboard, never Qt's alone: under
    // "Highlighted code" as our own write, which converts nothing; else as any copy is.
    void OnCopySelection();
    void OnSaveHtml();
    void OnProperties();
    void OnSpy();
    void OnPreformatted();
    void OnRichPaste();
    void OnLanguage(const QString& name);
    void OnUpdateSpy(QAction* item) const;
    void OnUpdatePreformatted(QAction* item) const;
    void OnUpdateRichPaste(QAction* item) const;
    void OnUpdateLanguage(QAction* item) const;
    void OnUpdateFlavour(QAction* item) const;
    void ShowText(const std::string& text);

    IClipboard& m_clipboard;
    IHotKey& m_hotKey;
    IBeep& m_beep;
    CSpyCycle m_cycle;
};
