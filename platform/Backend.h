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
    // Whether it can serve this session: then the clipboard's name as --version gives it.
    // bForced: SNIPMARK_PLATFORM names it. Bounded in time.
    std::optional<QString> (*pProbe)(bool bForced);
    // Its clipboard and the clipboard's name; null when the desktop went since the probe.
    std::unique_ptr<IClipboard> (*pCreate)(QString& name);
    // Whether the hot key and the lock keys are the desktop's; else there are none.
    bool bDesktopKeys;
    // What is told when SNIPMARK_PLATFORM names it and it cannot serve (a text of the
    // "Platform" context, marked with QT_TRANSLATE_NOOP); null when it always can.
    const char* pszNotUsable = nullptr;
};
