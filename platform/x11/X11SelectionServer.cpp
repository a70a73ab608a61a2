/*
 * Answers selection requests out of a shared text. One that fits a step goes onto the requestor's
 * property at once; a longer one is announced there by its size and entered in a map under the
 * reader's window and property. From then on the reader sets the pace: the property events of this
 * connection must be passed to OnPropertyNotify, which sends one step for a deletion. Entries are
 * erased through Finish, whether completed, stalled or abandoned, because it also gives back the
 * window's event mask.
 */
#include "platform/x11/X11SelectionServer.h"

#include "platform/ClipboardPolicy.h"
#include "platform/x11/Xcb.h"

#include <algorithm>
#include <limits>

namespace
{
constexpr size_t kStep = size_t{1} << 20;
} // namespace

// The server states its limit in units of four bytes: 65535 units are 262140 bytes, less 24 is
// 262116, which is below 1 MiB and so becomes the step.
CX11SelectionServer::CX11SelectionServer(xcb_connection_t* connection)
    : m_pConnection(connection),
      // A request carries 24 bytes besides the property's value.
      m_nStep(std::min(kStep, size_t{xcb_get_maximum_request_length(connection)} * 4 - 24)),
      m_nIncr(InternAtom(connection, "INCR"))
{
}

CX11SelectionServer::~CX11SelectionServer()
{
    // Finish erases the entry it is given, so the first one is taken until none is left.
    while (!m_transfers.empty())
        Finish(m_transfers.begin());
    xcb_flush(m_pConnection);
}

void CX11SelectionServer::Answer(const xcb_selection_request_event_t& request,
                                 std::shared_ptr<const std::string> text)
{
    DropStalled();
    // A client of the old kind names no property: the target serves as one.
    const uint32_t property = request.property != XCB_ATOM_NONE ? request.property : request.target;
    if (text->size() <= m_nStep)
    {
        xcb_change_property(m_pConnection, XCB_PROP_MODE_REPLACE, request.requestor, property,
                            request.target, 8, static_cast<uint32_t>(text->size()), text->data());
    }
    else if (m_transfers.size() >= ClipboardPolicy::kMaxServedAtOnce)
    {
        // More pastes at once than any desktop makes: refused.
        NotifySelection(m_pConnection, request, XCB_ATOM_NONE);
        return;
    }
    else
    {
        // The reader deletes the property to take each step; an empty step ends the transfer.
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        // Asked for before the property is set and the reader told, so that its first deletion
        // cannot be missed.
        xcb_change_window_attributes(m_pConnection, request.requestor, XCB_CW_EVENT_MASK, &mask);
        // Only a lower bound for the reader, so a size past 32 bits may be capped: the empty step
        // marks the end, not this number.
        const auto size = static_cast<uint32_t>(
            std::min<size_t>(text->size(), std::numeric_limits<uint32_t>::max()));
        xcb_change_property(m_pConnection, XCB_PROP_MODE_REPLACE, request.requestor, property,
                            m_nIncr, 32, 1, &size);
        const auto now = std::chrono::steady_clock::now();
        m_transfers[{request.requestor, property}] = {std::move(text), 0, request.target,
                                                      now + ClipboardPolicy::kStepTimeout,
                                                      now + ClipboardPolicy::kTransferTimeout};
    }
    NotifySelection(m_pConnection, request, property);
}

bool CX11SelectionServer::OnPropertyNotify(const xcb_property_notify_event_t& notify)
{
    const auto transfer = m_transfers.find({notify.window, notify.atom});
    if (transfer == m_transfers.end())
        return false;
    // Our own change of the property is reported too; taking that for a deletion would overwrite a
    // step not yet read.
    if (notify.state != XCB_PROPERTY_DELETE)
        return true;
    Transfer& sending = transfer->second;
    // With steps of 1 MiB, a text of 2.5 MiB goes as 1, 1 and 0.5 MiB; the deletion after those
    // finds nothing left, and the empty step ends the transfer.
    const size_t step = std::min(m_nStep, sending.text->size() - sending.nSent);
    xcb_change_property(m_pConnection, XCB_PROP_MODE_REPLACE, notify.window, notify.atom,
                        sending.type, 8, static_cast<uint32_t>(step),
                        sending.text->data() + sending.nSent);
    sending.nSent += step;
    sending.deadline = std::chrono::steady_clock::now() + ClipboardPolicy::kStepTimeout;
    if (step == 0)
        Finish(transfer);
    xcb_flush(m_pConnection);
    return true;
}

void CX11SelectionServer::DropStalled()
{
    const auto now = std::chrono::steady_clock::now();
    // The iterator moves on before Finish erases the entry it stood on.
    for (auto transfer = m_transfers.begin(); transfer != m_transfers.end();)
        if (transfer->second.deadline < now || transfer->second.end < now)
            Finish(transfer++);
        else
            ++transfer;
}

void CX11SelectionServer::Finish(std::map<Key, Transfer>::iterator transfer)
{
    // Copied first, since the key goes with the entry.
    const uint32_t window = transfer->first.first;
    m_transfers.erase(transfer);
    // The reader's window tells us of its properties no longer, unless another transfer to it
    // goes on.
    const auto next = m_transfers.lower_bound({window, 0});
    // Keys sort by window first, so the search lands on the window's first remaining entry, or on
    // another window's when it has none.
    if (next == m_transfers.end() || next->first.first != window)
    {
        const uint32_t mask = XCB_EVENT_MASK_NO_EVENT;
        xcb_change_window_attributes(m_pConnection, window, XCB_CW_EVENT_MASK, &mask);
    }
}
