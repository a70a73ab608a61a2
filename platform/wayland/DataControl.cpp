/*
 * Talks to a Wayland compositor's data-control manager through raw proxies, so that one set of
 * functions serves the ext and the wlr protocol. ConnectDataControl() opens the display, and
 * BindDataControl() collects the registry's globals in one bounded roundtrip and binds the seat
 * and the manager. The request functions then send opcodes on those proxies; libwayland queues
 * them until the display is flushed, as Roundtrip() does. Disconnect() releases the globals before
 * the display.
 */
#include "platform/wayland/DataControl.h"

#include "platform/wayland/ext-data-control-v1-client-protocol.h"
#include "platform/wayland/wlr-data-control-unstable-v1-client-protocol.h"

#include <wayland-client.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include <poll.h>

namespace
{
using namespace DataControlOpcode;

// Holds the shared opcodes to both generated headers at build time. wl_proxy_marshal_flags() takes
// a bare number, so one that differed would compile and send another request.
static_assert(kManagerCreateDataSource == EXT_DATA_CONTROL_MANAGER_V1_CREATE_DATA_SOURCE &&
              kManagerCreateDataSource == ZWLR_DATA_CONTROL_MANAGER_V1_CREATE_DATA_SOURCE);
static_assert(kManagerGetDataDevice == EXT_DATA_CONTROL_MANAGER_V1_GET_DATA_DEVICE &&
              kManagerGetDataDevice == ZWLR_DATA_CONTROL_MANAGER_V1_GET_DATA_DEVICE);
static_assert(kManagerDestroy == EXT_DATA_CONTROL_MANAGER_V1_DESTROY &&
              kManagerDestroy == ZWLR_DATA_CONTROL_MANAGER_V1_DESTROY);
static_assert(kDeviceSetSelection == EXT_DATA_CONTROL_DEVICE_V1_SET_SELECTION &&
              kDeviceSetSelection == ZWLR_DATA_CONTROL_DEVICE_V1_SET_SELECTION);
static_assert(kDeviceDestroy == EXT_DATA_CONTROL_DEVICE_V1_DESTROY &&
              kDeviceDestroy == ZWLR_DATA_CONTROL_DEVICE_V1_DESTROY);
static_assert(kSourceOffer == EXT_DATA_CONTROL_SOURCE_V1_OFFER &&
              kSourceOffer == ZWLR_DATA_CONTROL_SOURCE_V1_OFFER);
static_assert(kSourceDestroy == EXT_DATA_CONTROL_SOURCE_V1_DESTROY &&
              kSourceDestroy == ZWLR_DATA_CONTROL_SOURCE_V1_DESTROY);
static_assert(kOfferReceive == EXT_DATA_CONTROL_OFFER_V1_RECEIVE &&
              kOfferReceive == ZWLR_DATA_CONTROL_OFFER_V1_RECEIVE);
static_assert(kOfferDestroy == EXT_DATA_CONTROL_OFFER_V1_DESTROY &&
              kOfferDestroy == ZWLR_DATA_CONTROL_OFFER_V1_DESTROY);
// libwayland calls a listener as an array of function pointers, so equal sizes mean equally many
// events. Their order is not checked by this.
static_assert(sizeof(DataControlDeviceEvents) == sizeof(ext_data_control_device_v1_listener) &&
              sizeof(DataControlDeviceEvents) == sizeof(zwlr_data_control_device_v1_listener));
static_assert(sizeof(DataControlSourceEvents) == sizeof(ext_data_control_source_v1_listener) &&
              sizeof(DataControlSourceEvents) == sizeof(zwlr_data_control_source_v1_listener));
static_assert(sizeof(DataControlOfferEvents) == sizeof(ext_data_control_offer_v1_listener) &&
              sizeof(DataControlOfferEvents) == sizeof(zwlr_data_control_offer_v1_listener));

// What the registry offered, before we bind.
struct Offered
{
    // Registry names; zero means that the global was not seen.
    uint32_t nSeat = 0;
    uint32_t nExt = 0, nExtVersion = 0;
    uint32_t nWlr = 0, nWlrVersion = 0;
};

void OnGlobal(void* data, wl_registry*, uint32_t name, const char* interface, uint32_t version)
{
    auto* offered = static_cast<Offered*>(data);
    const std::string_view global(interface);
    // The first seat is kept, while a later manager global of the same name replaces the earlier
    // one.
    if (global == wl_seat_interface.name && !offered->nSeat)
        offered->nSeat = name;
    else if (global == ExtDataControl().name)
        offered->nExt = name, offered->nExtVersion = version;
    else if (global == WlrDataControl().name)
        offered->nWlr = name, offered->nWlrVersion = version;
}

// Must exist although it does nothing: libwayland aborts on an event whose listener entry is null.
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistryListener{OnGlobal, OnGlobalRemove};

void OnSyncDone(void* data, wl_callback*, uint32_t)
{
    *static_cast<bool*>(data) = true;
}

const wl_callback_listener kSyncListener{OnSyncDone};

uint32_t VersionOf(wl_proxy* proxy)
{
    return wl_proxy_get_version(proxy);
}

} // namespace

// Does what wl_display_roundtrip() does, but with a deadline: asks for a sync and dispatches
// events until its callback sets bDone.
bool Roundtrip(wl_display* display, std::chrono::milliseconds timeout)
{
    bool bDone = false;
    wl_callback* callback = wl_display_sync(display);
    wl_callback_add_listener(callback, &kSyncListener, &bDone);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    bool bFailed = false;
    while (!bDone && !bFailed)
    {
        // Nonzero means that events are already queued; they must be dispatched before a read can
        // be prepared.
        if (wl_display_prepare_read(display) != 0)
        {
            bFailed = wl_display_dispatch_pending(display) < 0;
            continue;
        }
        // Sends the sync itself too; unsent, it would never be answered and poll() could wait out
        // the whole time.
        wl_display_flush(display);
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd fd{wl_display_get_fd(display), POLLIN, 0};
        // A prepared read must end in a read or a cancel, or other readers of the display would
        // block. When a signal cuts poll() short, the loop goes round again. So it does with 0.4
        // ms left, which counts as 0 here, until the deadline has passed.
        if (left.count() > 0 && poll(&fd, 1, static_cast<int>(left.count())) > 0)
            bFailed = wl_display_read_events(display) < 0;
        else
        {
            wl_display_cancel_read(display);
            bFailed = std::chrono::steady_clock::now() >= deadline;
        }
        // Dispatches even after a failure: a sync answer already queued still sets bDone, and that
        // is what gets returned.
        bFailed = wl_display_dispatch_pending(display) < 0 || bFailed;
    }
    // Needed on a timeout too: a late answer would otherwise write to bDone after this stack frame
    // is gone.
    wl_callback_destroy(callback);
    return bDone;
}

bool BindDataControl(wl_display* display, DataControlGlobals& globals,
                     std::chrono::milliseconds timeout)
{
    Offered offered;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, &offered);
    const bool bAnswered = Roundtrip(display, timeout);
    if (bAnswered && offered.nSeat && (offered.nExt || offered.nWlr))
    {
        const bool bExt = offered.nExt != 0;
        globals.protocol = bExt ? &ExtDataControl() : &WlrDataControl();
        globals.seat = static_cast<wl_proxy*>(
            wl_registry_bind(registry, offered.nSeat, &wl_seat_interface, 1));
        // Binding above the offered version is a protocol error, so the lower one is taken:
        // offered 1 and known 2 binds 1.
        globals.manager = static_cast<wl_proxy*>(wl_registry_bind(
            registry, bExt ? offered.nExt : offered.nWlr, globals.protocol->manager,
            std::min(bExt ? offered.nExtVersion : offered.nWlrVersion,
                     globals.protocol->nVersion)));
    }
    // Later globals are not looked at: the listener's data lives on this stack.
    wl_registry_destroy(registry);
    // True also when the seat or the manager is missing; globals is then left as it was, so
    // callers must check the manager themselves.
    return bAnswered;
}

void ReleaseDataControl(DataControlGlobals& globals)
{
    if (globals.manager)
        DestroyObject(globals.manager, kManagerDestroy);
    // Bound at version 1, the seat has no release request, so only the local proxy is destroyed.
    if (globals.seat)
        wl_proxy_destroy(globals.seat);
    globals = DataControlGlobals();
}

wl_proxy* CreateDataSource(const DataControlGlobals& globals)
{
    // The nullptr holds the place of the new object's id, which libwayland fills in. The source
    // gets the manager's version.
    return wl_proxy_marshal_flags(globals.manager, kManagerCreateDataSource,
                                  globals.protocol->source, VersionOf(globals.manager), 0,
                                  nullptr);
}

wl_proxy* GetDataDevice(const DataControlGlobals& globals)
{
    return wl_proxy_marshal_flags(globals.manager, kManagerGetDataDevice,
                                  globals.protocol->device, VersionOf(globals.manager), 0,
                                  nullptr, globals.seat);
}

// A null source unsets the selection.
void SetSelection(wl_proxy* device, wl_proxy* source)
{
    wl_proxy_marshal_flags(device, kDeviceSetSelection, nullptr, VersionOf(device), 0, source);
}

void OfferMimeType(wl_proxy* source, const char* mimeType)
{
    wl_proxy_marshal_flags(source, kSourceOffer, nullptr, VersionOf(source), 0, mimeType);
}

void Receive(wl_proxy* offer, const char* mimeType, int fd)
{
    // libwayland sends a duplicate of fd. The caller's own copy stays open and is its to close, or
    // a reader of the pipe would not see the end.
    wl_proxy_marshal_flags(offer, kOfferReceive, nullptr, VersionOf(offer), 0, mimeType, fd);
}

void DestroyObject(wl_proxy* object, uint32_t opcode)
{
    // The flag frees the proxy along with the request, so the object must not be used afterwards.
    wl_proxy_marshal_flags(object, opcode, nullptr, VersionOf(object), WL_MARSHAL_FLAG_DESTROY);
}

std::optional<DataControlConnection> ConnectDataControl(const char* displayName,
                                                        std::chrono::milliseconds timeout)
{
    DataControlConnection connection{wl_display_connect(displayName), {}};
    if (!connection.display)
        return std::nullopt;
    if (BindDataControl(connection.display, connection.globals, timeout) && connection.globals.manager)
        return connection;
    Disconnect(connection);
    return std::nullopt;
}

void Disconnect(DataControlConnection& connection)
{
    // Comes first, since the proxies need their display for the destructor request and must not
    // outlive it.
    ReleaseDataControl(connection.globals);
    wl_display_disconnect(connection.display);
    connection.display = nullptr;
}
