#include "app/SpyApp.h"

#include "app/AboutDlg.h"
#include "platform/QtClipboard.h"
#include "res/Translations.h"
#include "res/Version.h"
#include "spy/SpyCycle.h"

#include <QDeadlineTimer>
#include <QLockFile>
#include <QProcess>
#include <QSocketNotifier>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include <sys/socket.h>
#include <unistd.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace
{
const char* const kHelpText = QT_TRANSLATE_NOOP(
    "CSpyApp",
    "Usage: snipmark [--spy on|off|toggle | --convert-now | --help | --version] [Qt options]\n"
    "\n"
    "While \"Spy clipboard\" is on, every text copied in any program is converted to\n"
    "syntax-highlighted HTML and put back on the clipboard, ready to paste. Switch it from the\n"
    "Spy menu, the toolbar, the tray icon or with Ctrl+Alt+Shift+S in any program.\n"
    "\n"
    "One Snipmark runs on each display: starting it again shows the running one's window.\n"
    "  --spy on|off|toggle  switch spying in the running Snipmark (starting it first when none\n"
    "                       runs), print the new state, on or off, and exit\n"
    "  --convert-now        convert what the clipboard holds once, in the running Snipmark\n"
    "                       (starting it first when none runs), spying or not, and exit\n"
    "\n"
    "Settings are kept in $XDG_CONFIG_HOME/Snipmark/Snipmark.ini (~/.config by default), the\n"
    "named configurations in $XDG_DATA_HOME/Snipmark/Snipmark.cfg (~/.local/share by default).\n");

// How long a start waits for another start's check of the running copy, and for the copy that
// --spy starts.
constexpr int kLockMs = 10000;
constexpr int kCopyStartMs = 15000;

// Our texts go out in the desktop's language.
void Print(std::FILE* file, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), file);
}

// What a start that only prints a text of ours does, before any application exists.
int PrintTranslated(std::FILE* file, const char* pszText, int nExitCode)
{
    Print(file, Translate("CSpyApp", pszText));
    return nExitCode;
}

bool HasArgument(int argc, char** argv, const char* pszLong, const char* pszShort = nullptr)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], pszLong) == 0 || (pszShort && std::strcmp(argv[i], pszShort) == 0))
            return true;
    return false;
}

// The request a start hands to the running copy: that of "--spy VALUE" or "--spy=VALUE", else
// Show; false for a value that is none of on, off and toggle, or a missing one.
bool ReadSpyOption(int argc, char** argv, InstanceRequest& request)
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
        request = InstanceRequest::Show;
        for (const auto& [pszName, value] : kValues)
            if (std::strcmp(pszValue, pszName) == 0)
                request = value;
        if (request == InstanceRequest::Show)
            return false;
    }
    return true;
}

// The display that names the session, one copy for each: the X display of Qt's -display
// option, else the Wayland display where there is one, else $DISPLAY.
QString DisplayName(int argc, char** argv)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-display") == 0 || std::strcmp(argv[i], "--display") == 0)
            return QString::fromLocal8Bit(argv[i + 1]);
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return qEnvironmentVariable("WAYLAND_DISPLAY");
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

// What a start found of the copy that runs on its display: done with this exit code, or to
// become that copy, listening on the socket (if any) once it is ready, under the lock that keeps
// two starts from both doing so.
struct Meeting
{
    std::optional<int> exitCode;
    QString socketPath;
    std::unique_ptr<QLockFile> pLock;
};

// Hands the request to the copy that runs on the display (starting one for --spy and
// --convert-now), before anything of the desktop is built: the running copy answers a remote
// request at once.
Meeting MeetRunningCopy(const QString& display, InstanceRequest request, char* pszProgram)
{
    const bool bRemote = request != InstanceRequest::Show;
    const bool bSpy = bRemote && request != InstanceRequest::ConvertNow;
    int argc = 1;
    char* argv[] = {pszProgram, nullptr};
    const QCoreApplication finder(argc, argv);
    InstallTranslations();
    Meeting meeting;
    meeting.socketPath = InstanceSocketPath(display);
    if (meeting.socketPath.isEmpty())
    {
        Print(stderr, CSpyApp::tr("snipmark: no private runtime directory to meet the running "
                                  "Snipmark in\n"));
        if (bRemote)
            meeting.exitCode = 1;
        return meeting;
    }
    // Two starts at once: one becomes the running copy, the other then finds it.
    meeting.pLock = std::make_unique<QLockFile>(meeting.socketPath + QLatin1String(".lock"));
    if (!meeting.pLock->tryLock(kLockMs))
    {
        Print(stderr, CSpyApp::tr("snipmark: another start of Snipmark holds %1\n")
                          .arg(meeting.pLock->fileName()));
        meeting.exitCode = 1;
        return meeting;
    }
    InstanceAnswer answer = AskRunningCopy(meeting.socketPath, request);
    if (answer.outcome == InstanceAnswer::NoCopy && bRemote)
    {
        meeting.pLock.reset();
        answer = StartCopyAndAsk(meeting.socketPath, request);
        if (answer.outcome == InstanceAnswer::NoCopy)
        {
            Print(stderr, CSpyApp::tr("snipmark: Snipmark did not start\n"));
            meeting.exitCode = 1;
            return meeting;
        }
    }
    if (answer.outcome == InstanceAnswer::NoAnswer)
    {
        Print(stderr,
              CSpyApp::tr("snipmark: the Snipmark running on this display does not answer\n"));
        meeting.exitCode = 1;
    }
    else if (answer.outcome == InstanceAnswer::Answered)
    {
        // Scripts read the state: it stays "on" or "off" in every language.
        if (bSpy)
            std::puts(answer.bSpy ? "on" : "off");
        meeting.exitCode = 0;
    }
    return meeting;
}
// The termination signal's news, from its handler to the event loop.
int g_termFds[2] = {-1, -1};

// Has SIGTERM end the event loop as closing the window does, so that the clipboard is handed
// over before the program ends.
void QuitOnTermination(QCoreApplication& app)
{
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_termFds) != 0)
        return;
    auto* notifier = new QSocketNotifier(g_termFds[1], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app] {
        char byte;
        [[maybe_unused]] const ssize_t n = read(g_termFds[1], &byte, 1);
        app.quit();
    });
    struct sigaction action = {};
    action.sa_handler = [](int) {
        const char byte = 0;
        [[maybe_unused]] const ssize_t n = write(g_termFds[0], &byte, 1);
    };
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
}
} // namespace

CSpyApp::CSpyApp(int& argc, char** argv)
    : QApplication(argc, argv),
      m_instanceServer([this](InstanceRequest request) { return OnInstanceRequest(request); })
{
    setApplicationName(QStringLiteral("Snipmark"));
    setOrganizationName(QStringLiteral("Snipmark"));
    setApplicationVersion(QLatin1String(kVersion));
    setDesktopFileName(QStringLiteral("snipmark"));
    InstallTranslations();
}

CSpyApp::~CSpyApp() = default;

void CSpyApp::InitInstance()
{
    m_services = CreateDesktopServices();
    m_pMainFrame = std::make_unique<CMainFrame>(*m_services.pClipboard, *m_services.pLockKeys,
                                                *m_services.pHotKey, *m_services.pBeep);
    connect(m_pMainFrame.get(), &CMainFrame::AboutRequested, this, &CSpyApp::OnAbout);
    m_pMainFrame->OnCreate();
    m_pMainFrame->show();
}

int CSpyApp::Start(const QString& socketPath, std::unique_ptr<QLockFile> pLock)
{
    if (!socketPath.isEmpty() && !m_instanceServer.Listen(socketPath))
        Print(stderr, tr("snipmark: cannot listen on %1: a second Snipmark could start\n")
                          .arg(socketPath));
    // The next start finds us now.
    pLock.reset();
    InitInstance();
    QuitOnTermination(*this);
    const int nExitCode = exec();
    m_services.pClipboard->HandOver();
    return nExitCode;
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
    case InstanceRequest::ConvertNow:
        view.OnCmdMsg(kCommandConvertNow);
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
    CAboutDlg dialog(m_services.pClipboard->Name());
    dialog.exec();
}

int CSpyApp::Run(int argc, char** argv)
{
#ifdef __GLIBC__
    // The clipboard's reads and the conversions run on threads of their own. In arenas of
    // their own, glibc would keep the memory of a large copy once it is freed (it gives back
    // only the main arena's top); one arena for all gives it back.
    mallopt(M_ARENA_MAX, 1);
#endif
    if (HasArgument(argc, argv, CQtClipboard::kKeeperOption))
    {
        // Serves our last write after we quit, until replaced: no window, no second copy; and
        // holds nothing open of the process that started it (a pipe it is read through).
        close_range(3, ~0U, 0);
        if (!PrepareQtPlatform(argc, argv))
            return 1;
        const QGuiApplication keeper(argc, argv);
        return ServeKeptWrite();
    }
    if (HasArgument(argc, argv, "--version", "-v"))
    {
        // The clipboard that a start would use, found without building anything.
        std::printf("%s (%s %s)\n%s.\nclipboard: %s\n", kVersionLine, kProductName, kFileVersion,
                    kFileDescription, qPrintable(ChosenClipboardName()));
        return 0;
    }
    if (HasArgument(argc, argv, "--help", "-h"))
        return PrintTranslated(stdout, kHelpText, 0);
    InstanceRequest request = InstanceRequest::Show;
    if (!ReadSpyOption(argc, argv, request))
        return PrintTranslated(
            stderr, QT_TRANSLATE_NOOP("CSpyApp", "snipmark: --spy takes on, off or toggle\n"), 2);
    if (HasArgument(argc, argv, "--convert-now"))
    {
        if (request != InstanceRequest::Show)
            return PrintTranslated(
                stderr, QT_TRANSLATE_NOOP("CSpyApp", "snipmark: --convert-now goes without --spy\n"),
                2);
        request = InstanceRequest::ConvertNow;
    }
    if (!PrepareQtPlatform(argc, argv))
        return 1;
    Meeting meeting = MeetRunningCopy(DisplayName(argc, argv), request, argv[0]);
    if (meeting.exitCode)
        return *meeting.exitCode;
    int nExitCode = 0;
    {
        CSpyApp app(argc, argv);
        nExitCode = app.Start(meeting.socketPath, std::move(meeting.pLock));
    }
    // A conversion that still runs uses statics of the engine: the process ends under it, the
    // profile and the clipboard's hand-over to a manager done.
    if (CSpyCycle::RunningConversions() > 0)
    {
        std::fflush(nullptr);
        std::_Exit(nExitCode);
    }
    return nExitCode;
}
