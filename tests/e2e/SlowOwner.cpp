// Owns the clipboard and answers slowly, as a hung or a sluggish program would. Prints "ready"
// once it owns the clipboard, then serves until killed.
//   slow_owner mute     never answers a request
//   slow_owner trickle  offers UTF8_STRING and sends it in steps (INCR), one byte a second
#include "platform/x11/XcbCalls.h"

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const bool bTrickle = std::strcmp(argv[1], "trickle") == 0;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection))
        return 1;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t clipboard = InternAtom(connection, "CLIPBOARD");
    const xcb_atom_t targets = InternAtom(connection, "TARGETS");
    const xcb_atom_t utf8 = InternAtom(connection, "UTF8_STRING");
    const xcb_atom_t incr = InternAtom(connection, "INCR");
    xcb_set_selection_owner(connection, window, clipboard, XCB_CURRENT_TIME);
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, clipboard), nullptr);
    if (!owner || owner->owner != window)
        return 1;
    std::free(owner);
    std::puts("ready");
    std::fflush(stdout);

    const std::string text = "int slow;";
    // The one transfer in steps: its reader's window and property, and how much went.
    xcb_window_t reader = XCB_NONE;
    xcb_atom_t readerProperty = XCB_NONE;
    size_t nSent = 0;
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection))
    {
        const int type = event->response_type & ~0x80;
        if (bTrickle && type == XCB_SELECTION_REQUEST)
        {
            const auto* request = reinterpret_cast<xcb_selection_request_event_t*>(event);
            if (request->target == targets)
            {
                const xcb_atom_t offered[] = {targets, utf8};
                xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request->requestor,
                                    request->property, XCB_ATOM_ATOM, 32, 2, offered);
                NotifySelection(connection, *request, request->property);
            }
            else if (request->target == utf8)
            {
                const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
                xcb_change_window_attributes(connection, request->requestor, XCB_CW_EVENT_MASK, &mask);
                const uint32_t size = static_cast<uint32_t>(text.size());
                xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request->requestor,
                                    request->property, incr, 32, 1, &size);
                reader = request->requestor;
                readerProperty = request->property;
                nSent = 0;
                NotifySelection(connection, *request, request->property);
            }
            else
                NotifySelection(connection, *request, XCB_ATOM_NONE);
        }
        else if (bTrickle && type == XCB_PROPERTY_NOTIFY)
        {
            const auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(event);
            // The reader took the last step: the next byte, a second later; none at the end.
            if (notify->window == reader && notify->atom == readerProperty &&
                notify->state == XCB_PROPERTY_DELETE && nSent <= text.size())
            {
                sleep(1);
                const uint32_t n = nSent < text.size() ? 1 : 0;
                xcb_change_property(connection, XCB_PROP_MODE_REPLACE, reader, readerProperty, utf8,
                                    8, n, text.data() + nSent);
                nSent += n ? 1 : text.size() + 1;
                xcb_flush(connection);
            }
        }
        std::free(event);
    }
    return 0;
}
