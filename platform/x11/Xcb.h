#pragma once

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

// Qt's own X connection; null on another platform, or before the application exists.
inline xcb_connection_t* QtConnection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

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
