/*
 * Holds one constant table for each of the two protocols and hands it out by reference, so that
 * code written once can speak either. The tables last as long as the program, so a caller may keep
 * a reference or pointer to one.
 */
#include "platform/wayland/DataControlProtocol.h"

#include "platform/wayland/ext-data-control-v1-client-protocol.h"
#include "platform/wayland/wlr-data-control-unstable-v1-client-protocol.h"

namespace
{
const DataControlProtocol kExt{"ext-data-control-v1", "ext_data_control_manager_v1",
                               &ext_data_control_manager_v1_interface,
                               &ext_data_control_device_v1_interface,
                               &ext_data_control_source_v1_interface,
                               &ext_data_control_offer_v1_interface, 1};
// The global's name starts with a z that the protocol's name lacks, so neither string can be
// derived from the other.
const DataControlProtocol kWlr{"wlr-data-control-unstable-v1", "zwlr_data_control_manager_v1",
                               &zwlr_data_control_manager_v1_interface,
                               &zwlr_data_control_device_v1_interface,
                               &zwlr_data_control_source_v1_interface,
                               &zwlr_data_control_offer_v1_interface, 1};

} // namespace

const DataControlProtocol& ExtDataControl()
{
    return kExt;
}

const DataControlProtocol& WlrDataControl()
{
    return kWlr;
}

