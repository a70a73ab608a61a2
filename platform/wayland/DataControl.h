#pragma once

#include "platform/wayland/DataControlProtocol.h"

#include <chrono>
#include <cstdint>
#include <optional>

struct wl_display;
struct wl_proxy;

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

// A connection whose seat and data-control manager are bound, past its first roundtrip.
struct DataControlConnection
{
    wl_display* display = nullptr;
    DataControlGlobals globals;
};

// Connects to the Wayland display (WAYLAND_DISPLAY's when null) and binds data control; empty
// when it offers none or does not answer within the time.
std::optional<DataControlConnection> ConnectDataControl(const char* displayName,
                                                        std::chrono::milliseconds timeout);
void Disconnect(DataControlConnection& connection);
