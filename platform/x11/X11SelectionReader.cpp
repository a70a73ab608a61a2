#include "platform/x11/X11SelectionReader.h"

#include "platform/ClipboardPolicy.h"
#include "platform/ReadBuffer.h"

#include "platform/x11/Xcb.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace
{
// How long the owner may take over one step of a transfer: its first answer or any later part.
using ClipboardPolicy::kStepTimeout;
// How long a whole transfer may take: an owner that trickles its steps cannot hold us longer.
using ClipboardPolicy::kTransferTimeout;

// The size an INCR property announces (a 32-bit number, a lower bound of the text's); 0 when it
// holds none.
size_t AnnouncedSize(const std::string& incr)
{
    uint32_t size = 0;
    if (incr.size() < sizeof size)
        return 0;
    incr.copy(reinterpret_cast<char*>(&size), sizeof size);
    return size;
}
} // namespace

CX11SelectionReader::CX11SelectionReader()
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection))
    {
        xcb_disconnect(connection);
        return;
    }
    m_pConnection = connection;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    m_nWindow = xcb_generate_id(connection);
    // The parts of a stepwise transfer show only as property changes on this window, which the
    // server reports only if asked.
    const uint32_t eventMask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, m_nWindow, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                      &eventMask);
    m_nClipboard = InternAtom(connection, "CLIPBOARD");
    for (size_t i = 0; i < m_properties.size(); ++i)
        m_properties[i] = InternAtom(connection, "SNIPMARK_SELECTION_" + std::to_string(i));
    m_nProperty = m_properties[0];
    m_nWakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_nIncr = InternAtom(connection, "INCR");
    m_nTargets = InternAtom(connection, "TARGETS");
}

CX11SelectionReader::~CX11SelectionReader()
{
    if (m_pConnection)
        xcb_disconnect(m_pConnection);
    if (m_nWakeFd >= 0)
        close(m_nWakeFd);
}

// Each content takes the next property in turn, so that a late answer to the content before names
// another one and WaitFor passes it over.
void CX11SelectionReader::BeginContent(std::function<bool()> stillWanted)
{
    m_stillWanted = std::move(stillWanted);
    m_nProperty = m_properties[++m_nContent % m_properties.size()];
}

// The caller must change what stillWanted tests before it wakes: the other way round, WaitFor
// could test too early and sleep on. A wake that comes before the poll stays in the eventfd's
// count.
void CX11SelectionReader::Wake()
{
    if (m_nWakeFd >= 0)
    {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(m_nWakeFd, &one, sizeof one);
    }
}

uint32_t CX11SelectionReader::Atom(const char* pszName) const
{
    return m_pConnection ? InternAtom(m_pConnection, pszName) : uint32_t{XCB_ATOM_NONE};
}

std::optional<std::vector<uint32_t>> CX11SelectionReader::Targets()
{
    const std::optional<std::string> bytes = Read(m_nTargets);
    if (!bytes)
        return std::nullopt;
    // Ten bytes would give two atoms and drop the rest; an empty value gives an empty list.
    std::vector<uint32_t> targets(bytes->size() / sizeof(uint32_t));
    bytes->copy(reinterpret_cast<char*>(targets.data()), targets.size() * sizeof(uint32_t));
    return targets;
}

std::optional<std::string> CX11SelectionReader::Read(uint32_t target)
{
    if (!m_pConnection)
        return std::nullopt;
    m_transferDeadline = std::chrono::steady_clock::now() + kTransferTimeout;
    if (!Convert(target))
        return std::nullopt;
    std::string content;
    uint32_t type = XCB_ATOM_NONE;
    if (!TakeProperty(content, &type))
        return std::nullopt;
    if (type != m_nIncr)
    {
        if (content.size() > ClipboardPolicy::kMaxTextBytes)
            return std::nullopt;
        return content;
    }
    // In steps: each new value of the property is the next part, an empty one the end. The
    // sender tells the size beforehand, at least roughly: room for it is made once rather than
    // grown by doubling, which would leave up to twice the text in buffers.
    const size_t announced = AnnouncedSize(content);
    content = std::string();
    content.reserve(std::min(announced, ClipboardPolicy::kMaxTextBytes));
    for (;;)
    {
        if (!WaitFor(XCB_PROPERTY_NOTIFY, target))
            return std::nullopt;
        const size_t before = content.size();
        if (!TakeProperty(content, &type) || content.size() > ClipboardPolicy::kMaxTextBytes)
            return std::nullopt;
        if (content.size() == before)
            return content;
    }
}

bool CX11SelectionReader::Convert(uint32_t target)
{
    // A value left by a read that was given up must not be taken for this answer.
    xcb_delete_property(m_pConnection, m_nWindow, m_nProperty);
    xcb_convert_selection(m_pConnection, m_nWindow, m_nClipboard, target, m_nProperty,
                          XCB_CURRENT_TIME);
    return WaitFor(XCB_SELECTION_NOTIFY, target);
}

bool CX11SelectionReader::TakeProperty(std::string& out, uint32_t* pType)
{
    // The whole value in one reply; deleting it tells a stepwise sender to send the next part.
    const ReplyPtr<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(m_pConnection,
                               xcb_get_property(m_pConnection, 1, m_nWindow, m_nProperty,
                                                XCB_GET_PROPERTY_TYPE_ANY, 0, UINT32_MAX / 4),
                               nullptr),
        &free);
    if (!reply || reply->type == XCB_ATOM_NONE)
        return false;
    *pType = reply->type;
    AppendRead(out, {static_cast<const char*>(xcb_get_property_value(reply.get())),
                     static_cast<size_t>(xcb_get_property_value_length(reply.get()))});
    xcb_flush(m_pConnection);
    return true;
}

bool CX11SelectionReader::WaitFor(int type, uint32_t target)
{
    xcb_flush(m_pConnection);
    // Fixed once per wait, so wakes do not lengthen it: 9 s into a transfer, a step gets 1 s and
    // not 2.
    const auto deadline = std::min(std::chrono::steady_clock::now() + kStepTimeout,
                                   m_transferDeadline);
    for (;;)
    {
        // Emptied before each poll: xcb may have queued events while it read a reply, and the
        // socket does not signal those again.
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_pConnection))
        {
            const std::unique_ptr<xcb_generic_event_t, decltype(&free)> owned(event, &free);
            const int eventType = event->response_type & ~0x80;
            // This also drops the news of the owner's first write, which comes before its
            // SelectionNotify and is no later part.
            if (eventType != type)
                continue;
            if (type == XCB_SELECTION_NOTIFY)
            {
                const auto* notify = reinterpret_cast<xcb_selection_notify_event_t*>(event);
                // An answer to an earlier request that timed out or was given up is passed
                // over; a refused conversion names no property.
                if (notify->requestor != m_nWindow || notify->target != target ||
                    (notify->property != XCB_ATOM_NONE && notify->property != m_nProperty))
                    continue;
                return notify->property == m_nProperty;
            }
            const auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(event);
            if (notify->window == m_nWindow && notify->atom == m_nProperty &&
                notify->state == XCB_PROPERTY_NEW_VALUE)
                return true;
        }
        if (xcb_connection_has_error(m_pConnection) || !m_stillWanted())
            return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // Less than 1 ms is cut to 0 and ends the wait; a negative time would make poll wait
        // without limit.
        if (left.count() <= 0)
            return false;
        pollfd fds[] = {{xcb_get_file_descriptor(m_pConnection), POLLIN, 0}, {m_nWakeFd, POLLIN, 0}};
        poll(fds, m_nWakeFd >= 0 ? 2 : 1, static_cast<int>(left.count()));
        if (fds[1].revents & POLLIN)
        {
            uint64_t count = 0;
            // One read clears the count of however many wakes; left standing, it would make every
            // poll return at once.
            [[maybe_unused]] const ssize_t taken = read(m_nWakeFd, &count, sizeof count);
        }
    }
}
