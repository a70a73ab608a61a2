#pragma once

#include "app/MainFrame.h"
#include "platform/x11/QtClipboard.h"
#include "platform/x11/X11LockKeys.h"

#include <QApplication>

#include <memory>

class CSpyApp : public QApplication
{
    Q_OBJECT

public:
    CSpyApp(int& argc, char** argv);
    ~CSpyApp() override;

    // Creates and shows the main window.
    void InitInstance();
    void OnAbout();

    // The whole program: --help and --version without a display, else the desktop application.
    static int Run(int argc, char** argv);

private:
    CQtClipboard m_clipboard;
    CX11LockKeys m_lockKeys;
    std::unique_ptr<CMainFrame> m_pMainFrame;
};
