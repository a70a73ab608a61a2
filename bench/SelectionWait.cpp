// Reads the clipboard whole over X, as another program pasting it would.
//   selection_wait                read the current content; print its size
//   selection_wait --result BYTES started while Snipmark owns the clipboard: print "ready",
//                                 wait until another program takes it and Snipmark takes it
//                                 back, read its text and check its size; print the time of
//                                 day in microseconds
#include "platform/x11/X11SelectionReader.h"
#include "platform/x11/Xcb.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
long long MicrosecondsOfDay()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

uint32_t Owner(xcb_connection_t* connection, uint32_t clipboard)
{
    const ReplyPtr<xcb_get_selection_owner_reply_t> reply(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, clipboard),
                                      nullptr),
        &free);
    return reply ? reply->owner : uint32_t{XCB_NONE};
}
} // namespace

int main(int argc, char** argv)
{
    CX11SelectionReader reader;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (!reader.IsOpen() || xcb_connection_has_error(connection))
        return 2;
    const uint32_t text = InternAtom(connection, "UTF8_STRING");
    if (argc < 3 || std::strcmp(argv[1], "--result") != 0)
    {
        const auto content = reader.Read(text);
        if (!content)
            return 1;
        std::printf("%zu\n", content->size());
        return 0;
    }
    const size_t expected = std::stoull(argv[2]);
    const uint32_t clipboard = InternAtom(connection, "CLIPBOARD");
    // Snipmark's window for its clipboard stays the same while it runs; the owner is polled, so
    // that no other owner is asked anything while it hands its copy to Snipmark.
    const uint32_t snipmark = Owner(connection, clipboard);
    std::puts("ready");
    std::fflush(stdout);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool bCopied = false;
    while (std::chrono::steady_clock::now() < deadline)
    {
        const uint32_t owner = Owner(connection, clipboard);
        bCopied = bCopied || owner != snipmark;
        if (!bCopied || owner != snipmark)
            continue;
        const auto content = reader.Read(text);
        const long long now = MicrosecondsOfDay();
        if (!content || content->size() != expected)
        {
            std::fprintf(stderr, "selection_wait: %zu bytes, not %zu\n",
                         content ? content->size() : 0, expected);
            return 1;
        }
        std::printf("%lld\n", now);
        return 0;
    }
    std::fputs("selection_wait: no result within 60 s\n", stderr);
    return 1;
}
