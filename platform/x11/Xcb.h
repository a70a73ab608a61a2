#pragma once

#include "platform/x11/XcbCalls.h"

#include <QGuiApplication>

// Qt's own X connection; null on another platform, or before the application exists.
inline xcb_connection_t* QtConnection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}
