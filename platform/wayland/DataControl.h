#pragma once

#include <chrono>
#include <cstdint>

struct wl_display;
struct wl_interface;
struct wl_proxy;

// ext-data-control-v1 and wlr-data-control-unstable-v1 have the same requests and events in the
// same order, under different names: a table of a protocol's interfaces is all that tells them
// apart, and the calls below serve both. The compositor side of the tests uses the tables too.
struct DataControlProtocol
{
    // The manager's global, as the registry names it.
    const char* name;
    const wl_interface* manager;
    const wl_interface* device;
    const wl_interface* source;
    const wl_interface* offer;
    // The highest manager version we know.
    uint32_t nVersion;
};

const DataControlProtocol& ExtDataControl();
const DataControlProtocol& WlrDataControl();

// The opcodes both protocols share.
namespace DataControlOpcode
{
enum : uint32_t
{
    kManagerCreateDataSource = 0,
    kManagerGetDataDevice = 1,
    kManagerDestroy = 2,
    kDeviceSetSelection = 0,
    kDeviceDestroy = 1,
    kDeviceDataOffer = 0,
    kDeviceSelection = 1,
    kDeviceFinished = 2,
    kDevicePrimarySelection = 3,
    kSourceOffer = 0,
    kSourceDestroy = 1,
    kSourceSend = 0,
    kSourceCancelled = 1,
    kOfferReceive = 0,
    kOfferDestroy = 1,
    kOfferOffer = 0,
};
} // namespace DataControlOpcode

// The events, laid out as the generated listeners of both protocols are.
struct DataControlDeviceEvents
{
    void (*dataOffer)(void* data, wl_proxy* device, wl_proxy* offer);
    void (*selection)(void* data, wl_proxy* device, wl_proxy* offer);
    void (*finished)(void* data, wl_proxy* device);
    void (*primarySelection)(void* data, wl_proxy* device, wl_proxy* offer);
};
struct DataControlSourceEvents
{
    void (*send)(void* data, wl_proxy* source, const char* mimeType, int32_t fd);
    void (*cancelled)(void* data, wl_proxy* source);
};
struct DataControlOfferEvents
{
    void (*offer)(void* data, wl_proxy* offer, const char* mimeType);
};

// A client's seat and the data-control manager it prefers: ext where the compositor offers
// both. Null members where the compositor offers none.
struct DataControlGlobals
{
    wl_proxy* seat = nullptr;
    wl_proxy* manager = nullptr;
    const DataControlProtocol* protocol = nullptr;
};

// Waits for the compositor to handle every request so far, within the time; false on timeout
// or a broken connection. Events that come meanwhile are dispatched.
bool Roundtrip(wl_display* display, std::chrono::milliseconds timeout);
// Binds the seat and the manager; false when the compositor does not answer in time.
bool BindDataControl(wl_display* display, DataControlGlobals& globals,
                     std::chrono::milliseconds timeout);
void ReleaseDataControl(DataControlGlobals& globals);

// The requests, for either protocol.
wl_proxy* CreateDataSource(const DataControlGlobals& globals);
wl_proxy* GetDataDevice(const DataControlGlobals& globals);
void SetSelection(wl_proxy* device, wl_proxy* source);
void OfferMimeType(wl_proxy* source, const char* mimeType);
void Receive(wl_proxy* offer, const char* mimeType, int fd);
// Sends the object's destructor request, whose opcode is one of the above.
void DestroyObject(wl_proxy* object, uint32_t opcode);

// True when the Wayland display (WAYLAND_DISPLAY's when null) answers in time and offers a
// data-control protocol.
bool OffersDataControl(const char* displayName = nullptr);
