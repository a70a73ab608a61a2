#include "app/SpyApp.h"

#include "app/AboutDlg.h"
#include "res/Version.h"

#include <QDeadlineTimer>
#include <QLockFile>
#include <QProcess>
#include <QThread>

#include <cstdio>
#include <cstring>

namespace
{
const char* const kHelpText =
    "Usage: snipmark [--spy on|off|toggle | --help | --version] [Qt options]\n"
    "\n"
    "While \"Spy clipboard\" is on, every text copied in any program is converted to\n"
    "syntax-highlighted HTML and put back on the clipboard, ready to paste. Switch it from the\n"
    "Spy menu, the toolbar, the tray icon or with Ctrl+Alt+Shift+S in any program.\n"
    "\n"
    "One Snipmark runs on each display: starting it again shows the running one's window.\n"
    "  --spy on|off|toggle  switch spying in the running Snipmark (starting it first when none\n"
    "                       runs), print the new state, on or off, and exit\n"
    "\n"
    "Settings are kept in $XDG_CONFIG_HOME/Snipmark/Snipmark.ini (~/.config by default), the\n"
    "named configurations in $XDG_DATA_HOME/Snipmark/Snipmark.cfg (~/.local/share by default).\n";

// How long a start waits for another start's check of the running copy, and for the copy that
// --spy starts.
constexpr int kLockMs = 10000;
constexpr int kCopyStartMs = 15000;

bool HasArgument(int argc, char** argv, const char* pszLong, const char* pszShort)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], pszLong) == 0 || std::strcmp(argv[i], pszShort) == 0)
            return true;
    return false;
}

// The value of "--spy VALUE" or "--spy=VALUE", if given; false for a value that is none of on,
// off and toggle, or a missing one.
bool ReadSpyOption(int argc, char** argv, std::optional<InstanceRequest>& spy)
{
    constexpr std::pair<const char*, InstanceRequest> kValues[] = {
        {"on", InstanceRequest::SpyOn},
        {"off", InstanceRequest::SpyOff},
        {"toggle", InstanceRequest::SpyToggle},
    };
    for (int i = 1; i < argc; ++i)
    {
        const char* pszValue = nullptr;
        if (std::strcmp(argv[i], "--spy") == 0)
            pszValue = i + 1 < argc ? argv[++i] : "";
        else if (std::strncmp(argv[i], "--spy=", 6) == 0)
            pszValue = argv[i] + 6;
        else
            continue;
        spy.reset();
        for (const auto& [pszName, request] : kValues)
            if (std::strcmp(pszValue, pszName) == 0)
                spy = request;
        if (!spy)
            return false;
    }
    return true;
}

// The X display that Qt will open: its -display option, else $DISPLAY.
QString DisplayName(int argc, char** argv)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-display") == 0 || std::strcmp(argv[i], "--display") == 0)
            return QString::fromLocal8Bit(argv[i + 1]);
    return qEnvironmentVariable("DISPLAY");
}

// Starts a Snipmark of its own and asks it once it listens.
InstanceAnswer StartCopyAndAsk(const QString& socketPath, InstanceRequest request)
{
    QProcess copy;
    copy.setProgram(QCoreApplication::applicationFilePath());
    // It outlives us: it must not hold our caller's terminal or pipes.
    copy.setStandardInputFile(QProcess::nullDevice());
    copy.setStandardOutputFile(QProcess::nullDevice());
    copy.setStandardErrorFile(QProcess::nullDevice());
    InstanceAnswer answer{InstanceAnswer::NoCopy};
    if (!copy.startDetached())
        return answer;
    const QDeadlineTimer deadline(kCopyStartMs);
    while (answer.outcome == InstanceAnswer::NoCopy && !deadline.hasExpired())
    {
        QThread::msleep(50);
        answer = AskRunningCopy(socketPath, request);
    }
    return answer;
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

CSpyApp::CSpyApp(int& argc, char** argv)
    : QApplication(argc, argv),
      m_instanceServer([this](InstanceRequest request) { return OnInstanceRequest(request); })
{
    setApplicationName("Snipmark");
    setOrganizationName("Snipmark");
    setApplicationVersion(kVersion);
    setDesktopFileName("snipmark");
}

CSpyApp::~CSpyApp() = default;

void CSpyApp::InitInstance()
{
    m_pMainFrame = std::make_unique<CMainFrame>(m_clipboard, m_lockKeys, m_hotKey, m_beep);
    connect(m_pMainFrame.get(), &CMainFrame::AboutRequested, this, &CSpyApp::OnAbout);
    m_pMainFrame->OnCreate();
    m_pMainFrame->show();
}

int CSpyApp::Start(const QString& display, std::optional<InstanceRequest> spy)
{
    const QString socketPath = InstanceSocketPath(display);
    if (socketPath.isEmpty())
    {
        std::fputs("snipmark: no private runtime directory to meet the running Snipmark in\n", stderr);
        if (spy)
            return 1;
    }
    else
    {
        // Two starts at once: one becomes the running copy, the other then finds it.
        QLockFile lock(socketPath + ".lock");
        if (!lock.tryLock(kLockMs))
        {
            std::fprintf(stderr, "snipmark: another start of Snipmark holds %s\n",
                         qPrintable(lock.fileName()));
            return 1;
        }
        InstanceAnswer answer = AskRunningCopy(socketPath, spy.value_or(InstanceRequest::Show));
        if (answer.outcome == InstanceAnswer::NoCopy && spy)
        {
            lock.unlock();
            answer = StartCopyAndAsk(socketPath, *spy);
            if (answer.outcome == InstanceAnswer::NoCopy)
            {
                std::fputs("snipmark: Snipmark did not start\n", stderr);
                return 1;
            }
        }
        if (answer.outcome == InstanceAnswer::NoAnswer)
        {
            std::fputs("snipmark: the Snipmark running on this display does not answer\n", stderr);
            return 1;
        }
        if (answer.outcome == InstanceAnswer::Answered)
        {
            if (spy)
                std::puts(answer.bSpy ? "on" : "off");
            return 0;
        }
        if (!m_instanceServer.Listen(socketPath))
            std::fprintf(stderr, "snipmark: cannot listen on %s: a second Snipmark could start\n",
                         qPrintable(socketPath));
    }
    InitInstance();
    return exec();
}

bool CSpyApp::OnInstanceRequest(InstanceRequest request)
{
    CSpyView& view = m_pMainFrame->View();
    switch (request)
    {
    case InstanceRequest::Show:
        ShowMainWindow();
        break;
    case InstanceRequest::SpyOn:
        view.SetSpy(1);
        break;
    case InstanceRequest::SpyOff:
        view.SetSpy(0);
        break;
    case InstanceRequest::SpyToggle:
        view.OnCmdMsg(kCommandSpy);
        break;
    }
    return view.m_bSpy != 0;
}

void CSpyApp::ShowMainWindow()
{
    m_pMainFrame->setWindowState(m_pMainFrame->windowState() & ~Qt::WindowMinimized);
    m_pMainFrame->show();
    m_pMainFrame->raise();
    m_pMainFrame->activateWindow();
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
        std::printf("%s (%s %s)\n%s.\n", kVersionLine, kProductName, kFileVersion,
                    kFileDescription);
        return 0;
    }
    if (HasArgument(argc, argv, "--help", "-h"))
    {
        std::fputs(kHelpText, stdout);
        return 0;
    }
    std::optional<InstanceRequest> spy;
    if (!ReadSpyOption(argc, argv, spy))
    {
        std::fputs("snipmark: --spy takes on, off or toggle\n", stderr);
        return 2;
    }
    if (!ChooseX11(argc, argv))
        return 1;
    const QString display = DisplayName(argc, argv);
    CSpyApp app(argc, argv);
    return app.Start(display, spy);
}
