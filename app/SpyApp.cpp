#include "app/SpyApp.h"

#include "app/AboutDlg.h"
#include "res/Version.h"

#include <cstdio>
#include <cstring>

namespace
{
const char* const kHelpText =
    "Usage: snipmark [--help | --version] [Qt options]\n"
    "\n"
    "While \"Spy clipboard\" is on, every text copied in any program is converted to\n"
    "syntax-highlighted HTML and put back on the clipboard, ready to paste.\n"
    "\n"
    "Settings are kept in $XDG_CONFIG_HOME/Snipmark/Snipmark.ini (~/.config by default).\n";

bool HasArgument(int argc, char** argv, const char* pszLong, const char* pszShort)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], pszLong) == 0 || std::strcmp(argv[i], pszShort) == 0)
            return true;
    return false;
}

// Clipboard watching needs X11; under Wayland that is XWayland, unless the user chose.
bool ChooseX11(int argc, char** argv)
{
    if (HasArgument(argc, argv, "-platform", "--platform"))
        return true;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    if (qgetenv("QT_QPA_PLATFORM") == "xcb" && qEnvironmentVariableIsEmpty("DISPLAY"))
    {
        std::fputs("snipmark: no X display (DISPLAY is not set); start Snipmark from a desktop "
                   "session\n",
                   stderr);
        return false;
    }
    return true;
}
} // namespace

CSpyApp::CSpyApp(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName("Snipmark");
    setOrganizationName("Snipmark");
    setApplicationVersion(kVersion);
    setDesktopFileName("snipmark");
}

CSpyApp::~CSpyApp() = default;

void CSpyApp::InitInstance()
{
    m_pMainFrame = std::make_unique<CMainFrame>(m_clipboard, m_lockKeys);
    connect(m_pMainFrame.get(), &CMainFrame::AboutRequested, this, &CSpyApp::OnAbout);
    m_pMainFrame->OnCreate();
    m_pMainFrame->show();
}

void CSpyApp::OnAbout()
{
    CAboutDlg dialog;
    dialog.exec();
}

int CSpyApp::Run(int argc, char** argv)
{
    if (HasArgument(argc, argv, "--version", "-v"))
    {
        std::printf("Snipmark Version %s (%s %s)\n%s.\n", kVersion, kProductName, kFileVersion,
                    kFileDescription);
        return 0;
    }
    if (HasArgument(argc, argv, "--help", "-h"))
    {
        std::fputs(kHelpText, stdout);
        return 0;
    }
    if (!ChooseX11(argc, argv))
        return 1;
    CSpyApp app(argc, argv);
    app.InitInstance();
    return app.exec();
}
