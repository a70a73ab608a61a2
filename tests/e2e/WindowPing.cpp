// Pings a window as a window manager does (_NET_WM_PING), one ping at a time for DURATION_MS,
// and tells the slowest answer; fails when one took longer than LIMIT_MS or never came.
//   window_ping WINDOW DURATION_MS LIMIT_MS
#include "platform/x11/XcbCalls.h"

#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <poll.h>

namespace
{
using Clock = std::chrono::steady_clock;
// An answer later than this counts as none.
constexpr auto kGiveUp = std::chrono::seconds(2);
} // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
        return 2;
    const auto window = static_cast<xcb_window_t>(std::strtoul(argv[1], nullptr, 0));
    const auto duration = std::chrono::milliseconds(std::atoi(argv[2]));
    const auto limit = std::chrono::milliseconds(std::atoi(argv[3]));
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection))
        return 1;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    // The client sends its answer to the root window, for the window manager to hear; Qt sends
    // it to those who watch the root's structure or redirect its children.
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t protocols = InternAtom(connection, "WM_PROTOCOLS");
    const xcb_atom_t ping = InternAtom(connection, "_NET_WM_PING");

    Clock::duration slowest{};
    int nPings = 0;
    const auto end = Clock::now() + duration;
    for (uint32_t serial = 1; Clock::now() < end; ++serial)
    {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = protocols;
        message.data.data32[0] = ping;
        message.data.data32[1] = serial; // the time stamp, which the answer carries back
        message.data.data32[2] = window;
        const auto sent = Clock::now();
        xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(connection);
        bool bAnswered = false;
        while (!bAnswered && Clock::now() - sent < kGiveUp)
        {
            pollfd fd{xcb_get_file_descriptor(connection), POLLIN, 0};
            poll(&fd, 1, 10);
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection))
            {
                const auto* answer = reinterpret_cast<xcb_client_message_event_t*>(event);
                if ((event->response_type & ~0x80) == XCB_CLIENT_MESSAGE && answer->type == protocols &&
                    answer->data.data32[0] == ping && answer->data.data32[1] == serial)
                    bAnswered = true;
                std::free(event);
            }
            if (xcb_connection_has_error(connection))
                return 1;
        }
        const auto took = Clock::now() - sent;
        ++nPings;
        if (!bAnswered)
        {
            std::printf("ping %u: no answer within %lld ms\n", serial,
                        static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(kGiveUp).count()));
            return 1;
        }
        if (took > slowest)
            slowest = took;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const double slowestMs = std::chrono::duration<double, std::milli>(slowest).count();
    std::printf("%d pings, the slowest answered in %.1f ms\n", nPings, slowestMs);
    return slowest <= limit ? 0 : 1;
}
