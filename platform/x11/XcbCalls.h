#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

// The xcb helpers that need no Qt, shared with the tests' small X clients.

// An xcb reply, freed as xcb asks.
template <class Reply> using ReplyPtr = std::unique_ptr<Reply, decltype(&free)>;

// The atom of this name, made if there is none yet; none when the server does not answer.
inline uint32_t InternAtom(xcb_connection_t* connection, std::string_view name)
{
    const ReplyPtr<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(
            connection,
            xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.data()),
            nullptr),
        &free);
    return atom ? atom->atom : uint32_t{XCB_ATOM_NONE};
}

// Tells the requestor of a selection that its answer is in property (none: refused).
inline void NotifySelection(xcb_connection_t* connection,
                            const xcb_selection_request_event_t& request, xcb_atom_t property)
{
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request.time;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.property = property;
    xcb_send_event(connection, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&notify));
    xcb_flush(connection);
}
