#pragma once

#include "app/MainFrame.h"
#include "app/SingleInstance.h"
#include "platform/x11/QtBeep.h"
#include "platform/x11/QtClipboard.h"
#include "platform/x11/X11HotKey.h"
#include "platform/x11/X11LockKeys.h"

#include <QApplication>

#include <memory>
#include <optional>

class CSpyApp : public QApplication
{
    Q_OBJECT

public:
    CSpyApp(int& argc, char** argv);
    ~CSpyApp() override;

    // Creates and shows the main window.
    void InitInstance();
    void OnAbout();

    // The whole program: --help and --version without a display, else the desktop application,
    // or the running copy's when one runs on the display.
    static int Run(int argc, char** argv);

private:
    // Hands the request to the copy that runs on the display (starting one for --spy), or
    // becomes that copy.
    int Start(const QString& display, std::optional<InstanceRequest> spy);
    bool OnInstanceRequest(InstanceRequest request);
    void ShowMainWindow();

    CQtClipboard m_clipboard;
    CX11LockKeys m_lockKeys;
    CX11HotKey m_hotKey;
    CQtBeep m_beep;
    CInstanceServer m_instanceServer;
    std::unique_ptr<CMainFrame> m_pMainFrame;
};
