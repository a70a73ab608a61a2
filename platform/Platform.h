#pragma once

#include "platform/Beep.h"
#include "platform/Clipboard.h"
#include "platform/HotKey.h"
#include "platform/LockKeys.h"

#include <QString>

#include <memory>

// The backends that can serve a session.
enum class PlatformKind
{
    Qt,      // Qt's clipboard in this process alone: no hot key, no lock keys (the offscreen platform)
    X11,     // Qt's xcb platform with X11 of our own
    Wayland, // the compositor's data control for the clipboard; Qt beside it on XWayland
};

// Before the QGuiApplication exists: has Qt run on the platform our backends need (xcb, under
// Wayland that is XWayland), unless the user chose with -platform or QT_QPA_PLATFORM. False,
// with a message, when that platform cannot be had.
bool PrepareQtPlatform(int argc, char** argv);

// The one place that picks the backend: SNIPMARK_PLATFORM (x11, wayland) when set; else Wayland
// where WAYLAND_DISPLAY's compositor offers data control; else by the platform Qt runs on (or,
// before the QGuiApplication exists, the one PrepareQtPlatform gives it). Bounded in time: a
// compositor that does not answer within a second offers nothing.
PlatformKind ChoosePlatform();

// The clipboard that ChoosePlatform's backend would use, as --version names it ("X11",
// "Wayland ext-data-control-v1"): nothing of the desktop is built for it.
QString ChosenClipboardName();

// The desktop services of the session. The hot key is the desktop portal's under Wayland where
// it offers global shortcuts, else X11's.
struct DesktopServices
{
    std::unique_ptr<IClipboard> pClipboard;
    std::unique_ptr<IHotKey> pHotKey;
    std::unique_ptr<IBeep> pBeep;
    std::unique_ptr<ILockKeys> pLockKeys;
    // The clipboard in use, named as ChosenClipboardName names it.
    QString strClipboard;
};

// The choice of the backend and the portal's question run together, each bounded in time.
DesktopServices CreateDesktopServices();
DesktopServices CreateDesktopServices(PlatformKind kind);

// The keeper (snipmark --serve-clipboard), once the QGuiApplication exists: serves the write
// that it reads from its standard input on the session's clipboard until another copy replaces
// it, then returns 0; 2 when its input is no such write.
int ServeKeptWrite();
