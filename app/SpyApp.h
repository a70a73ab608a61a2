#pragma once

#include "app/MainFrame.h"
#include "app/SingleInstance.h"
#include "platform/Platform.h"

#include <QApplication>
#include <QLockFile>

#include <memory>

class CSpyApp : public QApplication
{
    Q_OBJECT

public:
    CSpyApp(int& argc, char** argv);
    ~CSpyApp() override;

    // Builds the desktop services, then creates and shows the main window.
    void InitInstance();
    void OnAbout();

    // The whole program: --help and --version without a display, else the desktop application,
    // or the running copy's when one runs on the display.
    static int Run(int argc, char** argv);

private:
    // Becomes the copy that runs on the display: listens on socketPath, when there is one,
    // gives up the lock of the starts, and shows the window.
    int Start(const QString& socketPath, std::unique_ptr<QLockFile> pLock);
    bool OnInstanceRequest(InstanceRequest request);
    void ShowMainWindow();

    DesktopServices m_services;
    CInstanceServer m_instanceServer;
    std::unique_ptr<CMainFrame> m_pMainFrame;
};
