#pragma once

#include <cstdint>

struct wl_interface;

// ext-data-control-v1 and wlr-data-control-unstable-v1 have the same requests and events in the
// same order, under different names: a table of a protocol's interfaces is all that tells them
// apart: the calls of DataControl.h serve both, and so do the tests' compositor's handlers.
struct DataControlProtocol
{
    // The protocol's name, such as "ext-data-control-v1", and its manager's global, as the
    // registry names it.
    const char* pszProtocol;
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
