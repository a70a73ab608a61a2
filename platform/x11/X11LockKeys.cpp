#include "platform/x11/X11LockKeys.h"

#include "platform/x11/Xcb.h"

namespace
{
// The core protocol numbers the keyboard LEDs from 1: Caps Lock, Num Lock, Scroll Lock.
constexpr uint32_t kCapsLed = 1u << 0;
constexpr uint32_t kNumLed = 1u << 1;
constexpr uint32_t kScrollLed = 1u << 2;
} // namespace

LockState CX11LockKeys::State() const
{
    xcb_connection_t* connection = QtConnection();
    if (!connection)
        return {};
    const ReplyPtr<xcb_get_keyboard_control_reply_t> reply(
        xcb_get_keyboard_control_reply(connection, xcb_get_keyboard_control(connection), nullptr),
        &free);
    if (!reply)
        return {};
    return {(reply->led_mask & kCapsLed) != 0, (reply->led_mask & kNumLed) != 0,
            (reply->led_mask & kScrollLed) != 0};
}
