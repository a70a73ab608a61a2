#include "platform/Platform.h"

#include "platform/QtBeep.h"
#include "platform/QtClipboard.h"
#include "platform/wayland/DataControl.h"
#include "platform/wayland/PortalHotKey.h"
#include "platform/wayland/WaylandClipboard.h"
#include "platform/x11/X11Clipboard.h"
#include "platform/x11/X11HotKey.h"
#include "platform/x11/X11LockKeys.h"
#include "res/Translations.h"

#include <QFile>
#include <QGuiApplication>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace
{
// Where the desktop offers no global keys: the other ways still switch.
class CNoHotKey : public IHotKey
{
public:
    bool Register(int, QKeyCombination) override { return false; }
    void Unregister(int) override {}
};

class CNoLockKeys : public ILockKeys
{
public:
    LockState State() const override { return {}; }
};
} // namespace

bool PrepareQtPlatform(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return true;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || qgetenv("SNIPMARK_PLATFORM") == "x11")
        qputenv("QT_QPA_PLATFORM", "xcb");
    if (qgetenv("QT_QPA_PLATFORM") == "xcb" && qEnvironmentVariableIsEmpty("DISPLAY"))
    {
        // No application exists yet.
        std::fputs(Translate("Platform", QT_TRANSLATE_NOOP("Platform",
                                                           "snipmark: no X display (DISPLAY is not "
                                                           "set); start Snipmark from a desktop "
                                                           "session\n"))
                       .toLocal8Bit()
                       .constData(),
                   stderr);
        return false;
    }
    return true;
}

namespace
{
// How long the compositor may take to tell what it offers.
constexpr std::chrono::seconds kProbeTimeout{1};

// What the session would use: the backend, and for Wayland the data-control protocol.
struct Choice
{
    PlatformKind kind;
    const DataControlProtocol* pProtocol = nullptr;
};

const DataControlProtocol* WaylandDataControl()
{
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return nullptr;
    return OfferedDataControl(nullptr, kProbeTimeout);
}

Choice Choose()
{
    const QByteArray forced = qgetenv("SNIPMARK_PLATFORM");
    if (forced == "x11")
        return {PlatformKind::X11};
    if (forced == "wayland")
    {
        if (const DataControlProtocol* protocol = WaylandDataControl())
            return {PlatformKind::Wayland, protocol};
        std::fputs(Translate("Platform",
                             QT_TRANSLATE_NOOP("Platform", "snipmark: SNIPMARK_PLATFORM=wayland, but "
                                                           "no Wayland compositor offering data "
                                                           "control answers on WAYLAND_DISPLAY; "
                                                           "choosing by the session\n"))
                       .toLocal8Bit()
                       .constData(),
                   stderr);
    }
    else if (!forced.isEmpty())
        std::fputs(Translate("Platform",
                             QT_TRANSLATE_NOOP("Platform", "snipmark: SNIPMARK_PLATFORM=%1 is not a "
                                                           "platform of this build (x11, wayland); "
                                                           "choosing by the session\n"))
                       .arg(QString::fromLocal8Bit(forced))
                       .toLocal8Bit()
                       .constData(),
                   stderr);
    // Before the application exists, the platform that PrepareQtPlatform gives Qt.
    QString qtPlatform = QGuiApplication::platformName();
    if (qtPlatform.isEmpty())
        qtPlatform = qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("xcb"));
    const bool bDesktop = qtPlatform == QLatin1String("xcb") || qtPlatform.startsWith(QLatin1String("wayland"));
    if (forced != "wayland" && bDesktop)
        if (const DataControlProtocol* protocol = WaylandDataControl())
            return {PlatformKind::Wayland, protocol};
    return {qtPlatform == QLatin1String("xcb") ? PlatformKind::X11 : PlatformKind::Qt};
}

QString ClipboardName(PlatformKind kind, const char* pszProtocol)
{
    switch (kind)
    {
    case PlatformKind::Wayland:
        return QStringLiteral("Wayland %1").arg(QLatin1String(pszProtocol));
    case PlatformKind::X11:
        return QStringLiteral("X11");
    case PlatformKind::Qt:
        break;
    }
    return QStringLiteral("Qt, this program alone");
}

// Under Wayland, the desktop portal's global shortcuts where it offers them (KDE, GNOME from
// 48); else X11's grab, which there hears the keys only while an X11 window has the focus.
std::unique_ptr<IHotKey> SessionHotKey(CPortalProbe* pPortal)
{
    if (pPortal && pPortal->Offers())
        return std::make_unique<CPortalHotKey>(Translate("CTrayIcon", "Toggle spy"));
    return std::make_unique<CX11HotKey>();
}

// The portal is asked only under Wayland.
std::unique_ptr<CPortalProbe> AskPortal()
{
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qgetenv("SNIPMARK_PLATFORM") == "x11")
        return nullptr;
    return std::make_unique<CPortalProbe>();
}
} // namespace

PlatformKind ChoosePlatform()
{
    return Choose().kind;
}

QString ChosenClipboardName()
{
    const Choice choice = Choose();
    return ClipboardName(choice.kind, choice.pProtocol ? choice.pProtocol->pszProtocol : nullptr);
}

namespace
{
// The session's clipboard of the backend, and its name; under Wayland, when the compositor went
// between the choice and now, XWayland's (X11) if any.
std::unique_ptr<IClipboard> CreateClipboard(PlatformKind& kind, QString& name)
{
    if (kind == PlatformKind::Wayland)
    {
        auto pClipboard = std::make_unique<CWaylandClipboard>();
        if (pClipboard->IsOpen())
        {
            name = ClipboardName(kind, pClipboard->ProtocolName().toLatin1());
            return pClipboard;
        }
        kind = QGuiApplication::platformName() == QLatin1String("xcb") ? PlatformKind::X11
                                                                        : PlatformKind::Qt;
    }
    name = ClipboardName(kind, nullptr);
    if (kind == PlatformKind::Qt)
        return std::make_unique<CQtClipboard>();
    return std::make_unique<CX11Clipboard>();
}
} // namespace

int ServeKeptWrite()
{
    // Our own write, of whatever size it was.
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        return 2;
    const QByteArray bytes = input.readAll();
    std::optional<WrittenContent> kept = CQtClipboard::ReadKept(bytes.toStdString());
    if (!kept)
        return 2;
    PlatformKind kind = ChoosePlatform();
    QString name;
    const std::unique_ptr<IClipboard> pClipboard = CreateClipboard(kind, name);
    pClipboard->Write(std::move(*kept));
    // The Changed of our own write came inside Write: the next is another copy's.
    QObject::connect(pClipboard.get(), &IClipboard::Changed, QCoreApplication::instance(),
                     &QCoreApplication::quit);
    return QCoreApplication::exec();
}

namespace
{
DesktopServices BuildServices(PlatformKind kind, CPortalProbe* pPortal)
{
    DesktopServices services;
    services.pBeep = std::make_unique<CQtBeep>();
    services.pClipboard = CreateClipboard(kind, services.strClipboard);
    if (kind == PlatformKind::Qt)
    {
        services.pHotKey = std::make_unique<CNoHotKey>();
        services.pLockKeys = std::make_unique<CNoLockKeys>();
        return services;
    }
    // Qt runs on X11 (XWayland under Wayland) beside either clipboard.
    services.pHotKey = SessionHotKey(pPortal);
    services.pLockKeys = std::make_unique<CX11LockKeys>();
    return services;
}
} // namespace

DesktopServices CreateDesktopServices()
{
    // Asked first, it answers while the compositor is asked.
    const std::unique_ptr<CPortalProbe> pPortal = AskPortal();
    return BuildServices(ChoosePlatform(), pPortal.get());
}

DesktopServices CreateDesktopServices(PlatformKind kind)
{
    return BuildServices(kind, AskPortal().get());
}

