// A compositor for the tests: no outputs, no input, only a seat and the clipboard through the
// data-control protocols, as wlroots keeps it (the selection announced to every device, the
// one that set it included). Usage: fake_compositor SOCKET ext|wlr|both [[after-first] held |
// late-cancel]. It says "ready" once clients can connect, and runs until it is ended; held, it
// answers nobody (a client's connection waits, unanswered) until a line comes on its standard
// input; after first, it holds so from the moment its first client has gone. With late-cancel, a
// replaced source is told it is cancelled only at each line on its standard input, and until
// then a paste of its offers still reaches it, as one already on its way does.

#include "platform/wayland/DataControl.h"

#include <wayland-server.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace
{
using namespace DataControlOpcode;

struct Source
{
    wl_resource* resource;
    std::vector<std::string> mimeTypes;
    uint64_t nSerial;
};

struct Device
{
    wl_resource* resource;
    const DataControlProtocol* protocol;
};

// The request handlers, laid out as both protocols' generated server interfaces are.
struct ManagerRequests
{
    void (*createDataSource)(wl_client*, wl_resource*, uint32_t id);
    void (*getDataDevice)(wl_client*, wl_resource*, uint32_t id, wl_resource* seat);
    void (*destroy)(wl_client*, wl_resource*);
};
struct DeviceRequests
{
    void (*setSelection)(wl_client*, wl_resource*, wl_resource* source);
    void (*destroy)(wl_client*, wl_resource*);
};
struct SourceRequests
{
    void (*offer)(wl_client*, wl_resource*, const char* mimeType);
    void (*destroy)(wl_client*, wl_resource*);
};
struct OfferRequests
{
    void (*receive)(wl_client*, wl_resource*, const char* mimeType, int32_t fd);
    void (*destroy)(wl_client*, wl_resource*);
};

std::vector<Device*> g_devices;
Source* g_pSelection = nullptr;
uint64_t g_nSources = 0;
// The sources alive and not cancelled, by serial, and those replaced whose cancel is held back.
std::map<uint64_t, Source*> g_sources;
bool g_bLateCancel = false;
std::vector<Source*> g_replaced;

void DestroyResource(wl_client*, wl_resource* resource)
{
    wl_resource_destroy(resource);
}

const DataControlProtocol* ProtocolOf(wl_resource* resource)
{
    return static_cast<const DataControlProtocol*>(wl_resource_get_user_data(resource));
}

void Announce(const Device& device)
{
    if (!g_pSelection)
        return wl_resource_post_event(device.resource, kDeviceSelection, nullptr);
    wl_resource* offer =
        wl_resource_create(wl_resource_get_client(device.resource), device.protocol->offer,
                           wl_resource_get_version(device.resource), 0);
    static const OfferRequests requests{
        [](wl_client*, wl_resource* resource, const char* mimeType, int32_t fd) {
            const auto nSerial = reinterpret_cast<uintptr_t>(wl_resource_get_user_data(resource));
            const auto source = g_sources.find(nSerial);
            if (source != g_sources.end())
                wl_resource_post_event(source->second->resource, kSourceSend, mimeType, fd);
            close(fd);
        },
        DestroyResource};
    wl_resource_set_implementation(offer, &requests,
                                   reinterpret_cast<void*>(uintptr_t{g_pSelection->nSerial}),
                                   nullptr);
    wl_resource_post_event(device.resource, kDeviceDataOffer, offer);
    for (const std::string& mimeType : g_pSelection->mimeTypes)
        wl_resource_post_event(offer, kOfferOffer, mimeType.c_str());
    wl_resource_post_event(device.resource, kDeviceSelection, offer);
}

void Cancel(Source* source)
{
    g_sources.erase(source->nSerial);
    wl_resource_post_event(source->resource, kSourceCancelled);
}

void CancelReplaced()
{
    for (Source* source : std::exchange(g_replaced, {}))
        Cancel(source);
}

void SetSelection(Source* source)
{
    if (g_pSelection == source)
        return;
    if (g_pSelection && g_bLateCancel)
        g_replaced.push_back(g_pSelection);
    else if (g_pSelection)
        Cancel(g_pSelection);
    g_pSelection = source;
    for (const Device* device : g_devices)
        Announce(*device);
}

void CreateDataSource(wl_client* client, wl_resource* manager, uint32_t id)
{
    wl_resource* resource = wl_resource_create(client, ProtocolOf(manager)->source,
                                               wl_resource_get_version(manager), id);
    auto* source = new Source{resource, {}, ++g_nSources};
    g_sources[source->nSerial] = source;
    static const SourceRequests requests{
        [](wl_client*, wl_resource* offering, const char* mimeType) {
            static_cast<Source*>(wl_resource_get_user_data(offering))->mimeTypes.emplace_back(mimeType);
        },
        DestroyResource};
    wl_resource_set_implementation(resource, &requests, source, [](wl_resource* destroyed) {
        auto* gone = static_cast<Source*>(wl_resource_get_user_data(destroyed));
        g_sources.erase(gone->nSerial);
        std::erase(g_replaced, gone);
        // A source that goes away empties the clipboard, unless it was replaced.
        if (g_pSelection == gone)
        {
            g_pSelection = nullptr;
            for (const Device* device : g_devices)
                Announce(*device);
        }
        delete gone;
    });
}

void GetDataDevice(wl_client* client, wl_resource* manager, uint32_t id, wl_resource*)
{
    const DataControlProtocol* protocol = ProtocolOf(manager);
    wl_resource* resource =
        wl_resource_create(client, protocol->device, wl_resource_get_version(manager), id);
    auto* device = new Device{resource, protocol};
    static const DeviceRequests requests{
        [](wl_client*, wl_resource*, wl_resource* source) {
            SetSelection(source ? static_cast<Source*>(wl_resource_get_user_data(source))
                                : nullptr);
        },
        DestroyResource};
    wl_resource_set_implementation(resource, &requests, device, [](wl_resource* destroyed) {
        auto* gone = static_cast<Device*>(wl_resource_get_user_data(destroyed));
        std::erase(g_devices, gone);
        delete gone;
    });
    g_devices.push_back(device);
    Announce(*device);
}

void BindManager(wl_client* client, void* data, uint32_t version, uint32_t id)
{
    const auto* protocol = static_cast<const DataControlProtocol*>(data);
    wl_resource* resource = wl_resource_create(client, protocol->manager, version, id);
    static const ManagerRequests requests{CreateDataSource, GetDataDevice, DestroyResource};
    wl_resource_set_implementation(resource, &requests, const_cast<DataControlProtocol*>(protocol),
                                   nullptr);
}

void BindSeat(wl_client* client, void*, uint32_t version, uint32_t id)
{
    wl_resource* resource = wl_resource_create(client, &wl_seat_interface, version, id);
    // A seat without devices: no request of it is needed.
    wl_resource_set_implementation(resource, nullptr, nullptr, nullptr);
    wl_resource_post_event(resource, WL_SEAT_CAPABILITIES, 0u);
}

// Ends the display's loop once its first client has gone.
struct FirstClientWatch
{
    wl_display* display;
    wl_listener created;
    wl_listener gone;
};

void OnClientGone(wl_listener* listener, void*)
{
    FirstClientWatch* watch = wl_container_of(listener, watch, gone);
    wl_display_terminate(watch->display);
}

void OnClientCreated(wl_listener* listener, void* data)
{
    FirstClientWatch* watch = wl_container_of(listener, watch, created);
    wl_list_remove(&watch->created.link);
    watch->gone.notify = OnClientGone;
    wl_client_add_destroy_listener(static_cast<wl_client*>(data), &watch->gone);
}

bool WaitForLine()
{
    char line[64];
    return std::fgets(line, sizeof line, stdin) != nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    const bool bAfterFirst = argc >= 4 && std::strcmp(argv[3], "after-first") == 0;
    const char* mode = argc == 4 + bAfterFirst ? argv[argc - 1] : "";
    const bool bHeld = std::strcmp(mode, "held") == 0;
    g_bLateCancel = !bAfterFirst && std::strcmp(mode, "late-cancel") == 0;
    if (argc != 3 + bAfterFirst + (bHeld || g_bLateCancel))
    {
        std::fprintf(stderr, "usage: fake_compositor SOCKET ext|wlr|both "
                             "[[after-first] held | late-cancel]\n");
        return 2;
    }
    const std::string protocols = argv[2];
    wl_display* display = wl_display_create();
    if (wl_display_add_socket(display, argv[1]) != 0)
    {
        std::fprintf(stderr, "cannot listen on %s\n", argv[1]);
        return 1;
    }
    wl_global_create(display, &wl_seat_interface, 1, nullptr, BindSeat);
    if (protocols == "ext" || protocols == "both")
        wl_global_create(display, ExtDataControl().manager, 1,
                         const_cast<DataControlProtocol*>(&ExtDataControl()), BindManager);
    if (protocols == "wlr" || protocols == "both")
        wl_global_create(display, WlrDataControl().manager, 1,
                         const_cast<DataControlProtocol*>(&WlrDataControl()), BindManager);
    FirstClientWatch watch{display, {}, {}};
    const bool bHeldAfterFirst = bHeld && bAfterFirst;
    if (bHeldAfterFirst)
    {
        watch.created.notify = OnClientCreated;
        wl_display_add_client_created_listener(display, &watch.created);
    }
    std::printf("ready\n");
    std::fflush(stdout);
    if (bHeld && !bAfterFirst && !WaitForLine())
        return 0;
    if (g_bLateCancel)
        wl_event_loop_add_fd(
            wl_display_get_event_loop(display), STDIN_FILENO, WL_EVENT_READABLE,
            [](int fd, uint32_t, void* data) {
                char lines[64];
                if (read(fd, lines, sizeof lines) <= 0)
                    wl_display_terminate(static_cast<wl_display*>(data));
                CancelReplaced();
                wl_display_flush_clients(static_cast<wl_display*>(data));
                return 0;
            },
            display);
    wl_display_run(display);
    if (bHeldAfterFirst && WaitForLine())
        wl_display_run(display);
    wl_display_destroy(display);
}
