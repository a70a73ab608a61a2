#pragma once

#include "platform/Beep.h"
#include "platform/Clipboard.h"
#include "platform/HotKey.h"
#include "configs/ConfigStore.h"
#include "engine/DecorationSet.h"
#include "engine/Languages.h"
#include "spy/SpyCycle.h"

#include <QPlainTextEdit>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

class QAction;

// Commands the view handles.
constexpr int kCommandSpy = 32771;
constexpr int kCommandProperties = 32772;
constexpr int kCommandPreformatted = 32775;
constexpr int kCommandRichPaste = 32790; // clear of the languages' commands
// The exact language at index i of g_languages is selected by command kFirstLanguageCommand + i.
constexpr int kFirstLanguageCommand = 32776;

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

// Builds the converter of a language; tests put in their own.
using ConverterFactory = std::function<std::unique_ptr<CConverter>(
    int nLanguage, int* pPreformatted, DecorationSet* pDecorations)>;

extern const char* const kUsageText;

// The beginning of a text too long to show whole: at most nLimit bytes, cut after the last line
// end within them where there is one, so that no line is shown in part.
std::string_view BeginningOf(std::string_view text, size_t nLimit);

// The main window's client: shows the usage text and the last result, owns the live settings
// and the converter, and runs the spy cycle on every clipboard change.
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
    void OnDestroy();

    void SetLanguage(int nIndex);
    // The only way m_bSpy changes.
    void SetSpy(int bSpy);

    // A command of the menu or the toolbar, and the update of its item's check mark. The item's
    // data() holds its command. Both return false for a command the view does not handle.
    bool OnCmdMsg(int nCommand);
    bool OnUpdateCmdUI(QAction* item) const;

    // A click on the tray icon toggles spying: the release of the left or the right button, or
    // the activation that stands for it. The identifier is ignored.
    void OnTrayNotify(int nId, TrayMouse message);
    // Hot key kHotKeyId beeps and toggles spying.
    void OnHotKey(int nId);

    int m_bPreformatted = 1;
    // Each result goes to the clipboard also as text/html with its styles inline; kept in the
    // profile as a switch of our own.
    int m_bRichPaste = 0;
    DecorationSet m_decorations;
    std::string m_strCfgName;
    int m_bSpy = 0;
    int m_nLanguage = -1;
    std::unique_ptr<CConverter> m_pConverter;
    // Where the Properties dialog keeps the named configurations; tests put their own.
    StoreLocations m_storeLocations = StoreLocations::Standard();

signals:
    // m_bSpy, m_bPreformatted, m_bRichPaste or m_nLanguage changed, whichever way.
    void StateChanged();
    // A spy cycle put this result on the clipboard.
    void ResultShown(const std::string& strResult);

private:
    // The spy cycle: a large text converts on a thread of its own, and OnConversionDone
    // finishes its cycle.
    void OnDrawClipboard();
    void OnConversionDone();
    void WriteResult(CSpyCycle& cycle);
    void OnProperties();
    void OnSpy();
    void OnPreformatted();
    void OnRichPaste();
    void OnLanguage(int nCommand);
    void OnUpdateSpy(QAction* item) const;
    void OnUpdatePreformatted(QAction* item) const;
    void OnUpdateRichPaste(QAction* item) const;
    void OnUpdateLanguage(QAction* item) const;
    void ShowText(const std::string& text);

    IClipboard& m_clipboard;
    IHotKey& m_hotKey;
    IBeep& m_beep;
    ConverterFactory m_createConverter;
    // The last change brought a password manager's secret.
    int m_bAfterSecret = 0;
    // The cycle whose text converts in the background, and its thread.
    std::unique_ptr<CSpyCycle> m_pCycle;
    std::thread m_conversion;
    // The clipboard holds a large result of ours: its memory is given back once replaced.
    int m_bLargeWrite = 0;
};
