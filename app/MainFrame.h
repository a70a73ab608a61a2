#pragma once

#include "app/TrayIcon.h"
#include "app/PreviewPane.h"
#include "platform/LockKeys.h"
#include "spy/SpyView.h"

#include <QMainWindow>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>

#include <array>
#include <vector>

class QActionGroup;
class QComboBox;
class QLabel;

constexpr int kViewColumns = 100;
constexpr int kViewLines = 30;
// How long the status bar tells what a spy cycle did before it shows the state again.
constexpr int kOutcomeShownMs = 6000;

// The main window: the menu, the toolbar and the status bar around the spy view, which gets
// every command of its own first.
class CMainFrame : public QMainWindow
{
    Q_OBJECT

public:
    CMainFrame(IClipboard& clipboard, ILockKeys& lockKeys, IHotKey& hotKey, IBeep& beep,
               ConverterFactory createConverter = CreateConverter);

    // Adds the tray icon and starts the view, then builds the menu, the toolbar and the status
    // bar.
    void OnCreate();

    CSpyView& View() { return m_view; }
    CTrayIcon& TrayIcon() { return m_trayIcon; }

signals:
    void AboutRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* MakeAction(const char* pszObjectName, const char* pszText, const char* pszString);
    void CreateViewActions();
    void CreateLanguageActions();
    void CreateLanguagePicker();
    void CreateFlavourActions();
    QAction* ViewAction(int nCommand) const;
    void CreateMenus();
    void CreateToolBar();
    void CreateStatusBar();
    void OnViewCommand(QAction* item);
    void UpdateCommandStates();
    void UpdateIndicators();
    // The toolbar's images in the colours of the application's palette.
    void UpdateIcons();
    QString LanguageName() const;
    void OnCycleEnded(CycleOutcome outcome, size_t nBytes);
    // The window's size at first, and once its saved geometry cannot be had: the view shows
    // kViewColumns by kViewLines characters.
    QSize FirstSize() const;

    QStatusBar m_statusBar;
    QToolBar m_toolBar;
    QSplitter m_splitter; // before the panes it holds, so that it goes after them
    CSpyView m_view;
    CTrayIcon m_trayIcon;
    CPreviewPane m_preview;
    ILockKeys& m_lockKeys;
    std::vector<QAction*> m_viewActions; // in toolbar order, those in a menu only last
    // Auto, then each language of g_languages.
    QActionGroup* m_pLanguageGroup = nullptr;
    QActionGroup* m_pFlavourGroup = nullptr;
    QComboBox* m_pLanguagePicker = nullptr;
    QAction* m_pExitAction = nullptr;
    QAction* m_pStatusBarAction = nullptr;
    QAction* m_pPreviewAction = nullptr;
    QAction* m_pAboutAction = nullptr;
    std::array<QLabel*, 3> m_indicators{};
    QLabel* m_pStateLabel = nullptr;
};
