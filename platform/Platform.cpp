#include "platform/Platform.h"

#include "platform/QtBeep.h"
#include "platform/QtClipboard.h"
#include "platform/x11/X11Clipboard.h"
#include "platform/x11/X11HotKey.h"
#include "platform/x11/X11LockKeys.h"
#include "res/Translations.h"

#include <QGuiApplication>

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

PlatformKind ChoosePlatform()
{
    const QByteArray forced = qgetenv("SNIPMARK_PLATFORM");
    if (forced == "x11")
        return PlatformKind::X11;
    if (!forced.isEmpty())
        std::fputs(QCoreApplication::translate("Platform",
                                               "snipmark: SNIPMARK_PLATFORM=%1 is not a platform "
                                               "of this build (x11); choosing by Qt's platform\n")
                       .arg(QString::fromLocal8Bit(forced))
                       .toLocal8Bit()
                       .constData(),
                   stderr);
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return PlatformKind::X11;
    return PlatformKind::Qt;
}

DesktopServices CreateDesktopServices(PlatformKind kind)
{
    DesktopServices services;
    services.pBeep = std::make_unique<CQtBeep>();
    switch (kind)
    {
    case PlatformKind::X11:
        services.pClipboard = std::make_unique<CX11Clipboard>();
        services.pHotKey = std::make_unique<CX11HotKey>();
        services.pLockKeys = std::make_unique<CX11LockKeys>();
        break;
    case PlatformKind::Qt:
        services.pClipboard = std::make_unique<CQtClipboard>();
        services.pHotKey = std::make_unique<CNoHotKey>();
        services.pLockKeys = std::make_unique<CNoLockKeys>();
        break;
    }
    return services;
}
