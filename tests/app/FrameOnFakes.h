#pragma once

#include "app/MainFrame.h"
#include "tests/spy/FakePlatform.h"

#include <memory>

// A main window on fake desktop services, created as the application creates its own.
inline std::unique_ptr<CMainFrame> CreateFrame(CFakeDesktop& desktop)
{
    auto frame = std::make_unique<CMainFrame>(desktop.clipboard, desktop.lockKeys, desktop.hotKey,
                                              desktop.beep);
    frame->OnCreate();
    return frame;
}
