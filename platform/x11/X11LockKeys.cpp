#include "platform/x11/X11LockKeys.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>

namespace
{
// The core protocol numbers the keyboard LEDs from 1: Caps Lock, Num Lock, Scroll Lock.
constexpr uint32_t kCapsLed = 1u << 0;
constexpr uint32_t kNumLed = 1u << 1;
constexpr uint32_t kScrollLed = 1u << 2;
} // namespace

LockState CX11LockKeys::State() const
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return {};
    xcb_get_keyboard_control_reply_t* reply = xcb_get_keyboard_control_reply(
        connection, xcb_get_keyboard_control(connection), nullptr);
    if (!reply)
        return {};
    const LockState state{(reply->led_mask & kCapsLed) != 0, (reply->led_mask & kNumLed) != 0,
                          (reply->led_mask & kScrollLed) != 0};
    std::free(reply);
    return state;
}
