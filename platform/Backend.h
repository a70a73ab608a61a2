#pragma once

#include "platform/Clipboard.h"

#include <QString>

#include <memory>
#include <optional>

// One backend of the session's clipboard, as its folder registers it (Platform.cpp lists them,
// one line each, in the order they are tried).
struct ClipboardBackend
{
    // Its SNIPMARK_PLATFORM value.
    const char* pszName;
    // Whether it may serve this session, by what the environment says alone, at once. bForced:
    // SNIPMARK_PLATFORM names it.
    bool (*pMayServe)(bool bForced);
    // Where it may: whether it can, asking the desktop; then the clipboard's name as --version
    // gives it. Bounded in time; at start-up it runs on a thread of its own, beside the window.
    std::optional<QString> (*pProbe)();
    // Where it may: its clipboard and the clipboard's name; null when it cannot serve. At
    // start-up, on the window's thread once its probe said it can, so it must not wait on the
    // desktop: a probe may keep its connection for it. The keeper's connection is its probe.
    std::unique_ptr<IClipboard> (*pCreate)(QString& name);
    // Whether the hot key and the lock keys are the desktop's; else there are none.
    bool bDesktopKeys;
    // What is told when SNIPMARK_PLATFORM names it and it cannot serve (a text of the
    // "Platform" context, marked with QT_TRANSLATE_NOOP); null when it always can.
    const char* pszNotUsable = nullptr;
};
