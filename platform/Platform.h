#pragma once

#include "platform/Beep.h"
#include "platform/Clipboard.h"
#include "platform/HotKey.h"
#include "platform/LockKeys.h"
#include "platform/SessionServices.h"

#include <QString>

#include <memory>

// Before the QGuiApplication exists: has Qt run on the platform our backends need (xcb, under
// Wayland that is XWayland), unless the user chose with -platform or QT_QPA_PLATFORM. False,
// with a message, when that platform cannot be had.
bool PrepareQtPlatform(int argc, char** argv);

// The one place that picks the backend, among those registered: SNIPMARK_PLATFORM's (x11,
// wayland, qt) when set and usable; else the first usable in their order (Wayland where
// WAYLAND_DISPLAY's compositor offers data control; X11 where Qt runs on xcb, or, before the
// QGuiApplication exists, where PrepareQtPlatform has it run there; else the Qt-only base).
// Bounded in time: a compositor that does not answer within two seconds offers nothing. Gives
// the backend's SNIPMARK_PLATFORM name.
const char* ChoosePlatform();

// The clipboard that ChoosePlatform's backend would use, as --version names it ("X11",
// "Wayland ext-data-control-v1"): nothing of the desktop is built for it.
QString ChosenClipboardName();

// The desktop services of the session. The hot key is the desktop portal's under Wayland where
// it offers global shortcuts, else X11's.
struct DesktopServices
{
    std::unique_ptr<CSessionClipboard> pClipboard;
    std::unique_ptr<IHotKey> pHotKey;
    std::unique_ptr<IBeep> pBeep;
    std::unique_ptr<ILockKeys> pLockKeys;
};

// Built at once, so that the window shows without waiting for the desktop: the backend is chosen
// by its probes on a thread of their own (a compositor that does not answer within two seconds
// offers nothing), and the portal asked beside them; the services are the chosen ones' from
// then on (SessionServices.h).
DesktopServices CreateDesktopServices();

// The keeper (snipmark --serve-clipboard), once the QGuiApplication exists: serves the write
// that it reads from its standard input on the session's clipboard until another copy replaces
// it, then returns 0; 2 when its input is no such write.
int ServeKeptWrite();
