#pragma once

#include "platform/Beep.h"
#include "platform/Clipboard.h"
#include "platform/HotKey.h"
#include "platform/LockKeys.h"

#include <memory>

// The backends that can serve a session.
enum class PlatformKind
{
    Qt,  // Qt's clipboard in this process alone: no hot key, no lock keys (the offscreen platform)
    X11, // Qt's xcb platform with X11 of our own
};

// Before the QGuiApplication exists: has Qt run on the platform our backends need (clipboard
// watching needs X11, under Wayland that is XWayland), unless the user chose with -platform or
// QT_QPA_PLATFORM. False, with a message, when that platform cannot be had.
bool PrepareQtPlatform(int argc, char** argv);

// The one place that picks the backend: SNIPMARK_PLATFORM (x11) when set, else by the platform
// Qt runs on. Call once the QGuiApplication exists.
PlatformKind ChoosePlatform();

// The desktop services of the session, all from one backend.
struct DesktopServices
{
    std::unique_ptr<IClipboard> pClipboard;
    std::unique_ptr<IHotKey> pHotKey;
    std::unique_ptr<IBeep> pBeep;
    std::unique_ptr<ILockKeys> pLockKeys;
};

DesktopServices CreateDesktopServices(PlatformKind kind = ChoosePlatform());
