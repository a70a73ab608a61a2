// Prints "listening" once it listens, then "bell" for each bell that rings on the X display, as
// XKB reports it to every client that asks: the core protocol's bell included.
#include <xcb/xcb.h>
// The XKB header names a field "explicit".
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <cstdio>
#include <cstdlib>

int main()
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection))
        return 1;
    std::free(xcb_xkb_use_extension_reply(connection, xcb_xkb_use_extension(connection, 1, 0), nullptr));
    const xcb_query_extension_reply_t* xkb = xcb_get_extension_data(connection, &xcb_xkb_id);
    if (!xkb || !xkb->present)
        return 1;
    const xcb_void_cookie_t select = xcb_xkb_select_events_checked(
        connection, XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_EVENT_TYPE_BELL_NOTIFY, 0,
        XCB_XKB_EVENT_TYPE_BELL_NOTIFY, 0, 0, nullptr);
    if (xcb_generic_error_t* error = xcb_request_check(connection, select))
    {
        std::free(error);
        return 1;
    }
    std::puts("listening");
    std::fflush(stdout);
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection))
    {
        // Every XKB event has its own type in the second byte.
        if ((event->response_type & 0x7f) == xkb->first_event && event->pad0 == XCB_XKB_BELL_NOTIFY)
        {
            std::puts("bell");
            std::fflush(stdout);
        }
        std::free(event);
    }
    return 0;
}
