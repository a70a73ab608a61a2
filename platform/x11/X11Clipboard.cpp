#include "platform/x11/X11Clipboard.h"

#include "platform/ClipboardPolicy.h"
#include "platform/x11/Xcb.h"

#include <QClipboard>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QThread>

#include <xcb/res.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

namespace
{
// A client that takes the clipboard over this soon after its last read of our write offers
// that write again: a clipboard manager. A user's own copy right after pasting ours is slower.
constexpr qint64 kReofferDelayMs = 2000;
// Once a client has done that, it is known as a manager and given longer, so that a slow one
// cannot keep us converting either.
constexpr qint64 kKnownManagerDelayMs = 30000;
// How long a clipboard manager may take to save our write at quitting.
constexpr int kManagerSaveMs = 2000;

// XFixes' news of a selection's new owner, as the X protocol lays it out.
struct XFixesSelectionNotify
{
    uint8_t response_type;
    uint8_t subtype;
    uint16_t sequence;
    uint32_t window;
    uint32_t owner;
    uint32_t selection;
    uint32_t timestamp;
    uint32_t selection_timestamp;
};

bool Offers(const std::vector<uint32_t>& targets, uint32_t target)
{
    return std::find(targets.begin(), targets.end(), target) != targets.end();
}

// Another program's whole content: its formats, the secret mark, its text in the first text
// format it offers.
ClipboardContent ReadForeignContent(CX11SelectionReader& reader)
{
    using Kind = ClipboardContent::Kind;
    const std::optional<std::vector<uint32_t>> targets = reader.Targets();
    if (!targets)
        return {Kind::Unreadable, {}};
    const uint32_t hint = reader.Atom(ClipboardPolicy::kSecretHint);
    if (Offers(*targets, hint) && ClipboardPolicy::IsSecretMark(reader.Read(hint).value_or("")))
        return {Kind::Secret, {}};
    for (const char* pszName : ClipboardPolicy::kTextTypes)
        if (const uint32_t target = reader.Atom(pszName); Offers(*targets, target))
        {
            std::optional<std::string> text = reader.Read(target);
            if (!text)
                return {Kind::Unreadable, {}};
            return {Kind::Text, std::move(*text)};
        }
    return {Kind::NoText, {}};
}
} // namespace

CX11Clipboard::CX11Clipboard(QObject* parent) : CQtClipboard(parent)
{
    xcb_connection_t* connection = QtConnection();
    if (!connection)
        return;
    m_pConnection = connection;
    const xcb_setup_t* setup = xcb_get_setup(connection);
    m_nClientMask = ~setup->resource_id_mask;
    m_nOurWindows = setup->resource_id_base;
    m_nClipboardAtom = InternAtom(connection, "CLIPBOARD");
    m_nTargetsAtom = InternAtom(connection, "TARGETS");
    m_nTimestampAtom = InternAtom(connection, "TIMESTAMP");
    const char xfixes[] = "XFIXES";
    const ReplyPtr<xcb_query_extension_reply_t> extension(
        xcb_query_extension_reply(
            connection, xcb_query_extension(connection, sizeof xfixes - 1, xfixes), nullptr),
        &free);
    m_nOwnerNotifyEvent = extension && extension->present ? extension->first_event : 0;
    m_clock.start();
    QCoreApplication::instance()->installNativeEventFilter(this);
    // The text's bytes as they stand, as Qt gives them in these formats.
    m_pServer = std::make_unique<CX11SelectionServer>(connection);
    m_servedTargets = {InternAtom(connection, "UTF8_STRING"),
                       InternAtom(connection, kTextFormat.toStdString()),
                       InternAtom(connection, kUtf8TextFormat.toStdString())};
    m_pReader = std::make_unique<CX11SelectionReader>();
    if (!m_pReader->IsOpen())
    {
        m_pReader.reset();
        return;
    }
    m_reading = std::thread([this] { ReadLoop(); });
}

CX11Clipboard::~CX11Clipboard()
{
    if (m_reading.joinable())
    {
        {
            const std::lock_guard lock(m_mutex);
            m_bStopping = true;
            m_nWanted = 0;
        }
        m_wanted.notify_one();
        m_pReader->Wake();
        m_reading.join();
    }
    if (m_pConnection)
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

void CX11Clipboard::Read()
{
    // Qt serves our own content, and the in-process copies, without another program.
    const bool bOurs = QGuiApplication::clipboard()->ownsClipboard();
    if (!m_pReader)
    {
        CQtClipboard::Read();
        return;
    }
    const uint64_t nRead = bOurs ? 0 : BeginRead();
    {
        const std::lock_guard lock(m_mutex);
        m_nWanted = nRead;
    }
    m_wanted.notify_one();
    // A read of an older content that still waits gives up.
    m_pReader->Wake();
    if (bOurs)
        CQtClipboard::Read();
}

void CX11Clipboard::ReadLoop()
{
    uint64_t nDone = 0;
    for (;;)
    {
        uint64_t nRead = 0;
        {
            std::unique_lock lock(m_mutex);
            m_wanted.wait(lock, [&] { return m_bStopping || (m_nWanted != 0 && m_nWanted != nDone); });
            if (m_bStopping)
                return;
            nRead = m_nWanted;
        }
        m_pReader->BeginContent([this, nRead] { return m_nWanted == nRead; });
        ClipboardContent content;
        try
        {
            content = ReadForeignContent(*m_pReader);
        }
        catch (const std::bad_alloc&)
        {
            // A text too large to hold stays on the clipboard as it is.
            content = {ClipboardContent::Kind::Unreadable, {}};
        }
        nDone = nRead;
        if (m_nWanted == nRead)
            Report(nRead, std::move(content));
    }
}

void CX11Clipboard::OnQtDataChanged()
{
    // Qt tells of another program's copy only when its time stamp is later than our last
    // write's, and managers often use the same: XFixes tells of those.
    const uint32_t owner = OwnerWindow(m_nClipboardAtom);
    if (m_nOwnerNotifyEvent && (owner & m_nClientMask) != m_nOurWindows)
        return;
    OnOwnerChanged(owner);
}

void CX11Clipboard::OnOwnerChanged(uint32_t owner)
{
    // X11 also tells when the owner before us went away, after our write replaced its copy:
    // that leaves our own text in place and is no new copy.
    if (HoldsOurWrite())
        return;
    // An owner that quits leaves nothing to read: no new copy, and no reason to give up the
    // read of its copy that may be under way.
    if (owner == XCB_NONE)
        return;
    if ((owner & m_nClientMask) == m_nOurWindows)
        m_nReofferer = 0;
    else if (IsReofferOfOurWrite(ClientOf(owner)))
        return;
    else
        ReleaseWrite();
    emit Changed();
}

bool CX11Clipboard::IsReofferOfOurWrite(uint64_t client)
{
    const qint64 now = m_clock.elapsed();
    const auto reader = m_readers.find(client);
    const bool bKnownManager = m_managers.count(client) != 0;
    // A manager that holds our write may take the clipboard again with it.
    const bool bReoffer =
        (client == m_nReofferer && now - m_nReofferedAt <= kKnownManagerDelayMs) ||
        (reader != m_readers.end() &&
         now - reader->second <= (bKnownManager ? kKnownManagerDelayMs : kReofferDelayMs));
    // Whatever comes next is read from this owner, not from us.
    m_readers.clear();
    m_nReofferer = bReoffer ? client : 0;
    m_nReofferedAt = now;
    if (bReoffer)
        m_managers.insert(client);
    return bReoffer;
}

uint64_t CX11Clipboard::ClientOf(uint32_t window) const
{
    // X11 gives a quitting client's window numbers to the next client, so its process tells
    // clients apart too.
    auto* connection = static_cast<xcb_connection_t*>(m_pConnection);
    xcb_res_client_id_spec_t spec{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    const ReplyPtr<xcb_res_query_client_ids_reply_t> reply(
        xcb_res_query_client_ids_reply(connection,
                                       xcb_res_query_client_ids(connection, 1, &spec), nullptr),
        &free);
    uint32_t pid = 0;
    if (reply && reply->num_ids > 0)
    {
        xcb_res_client_id_value_t* id = xcb_res_query_client_ids_ids_iterator(reply.get()).data;
        if (xcb_res_client_id_value_value_length(id) > 0)
            pid = *xcb_res_client_id_value_value(id);
    }
    return uint64_t{pid} << 32 | (window & m_nClientMask);
}

uint32_t CX11Clipboard::OwnerWindow(uint32_t selection) const
{
    auto* connection = static_cast<xcb_connection_t*>(m_pConnection);
    if (!connection || selection == XCB_ATOM_NONE)
        return XCB_NONE;
    const ReplyPtr<xcb_get_selection_owner_reply_t> reply(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection),
                                      nullptr),
        &free);
    return reply ? reply->owner : uint32_t{XCB_NONE};
}

bool CX11Clipboard::WeOwn() const
{
    const uint32_t owner = OwnerWindow(m_nClipboardAtom);
    return owner != XCB_NONE && (owner & m_nClientMask) == m_nOurWindows;
}

void CX11Clipboard::HandOver()
{
    if (!m_pConnection || !HoldsOurWrite() || !WeOwn())
        return;
    // A clipboard manager is asked to take our write over; where none runs, or it does not say
    // in time that it has, the keeper serves it.
    if (!ManagerSaved())
        StartKeeper([this] { return WeOwn(); });
}

bool CX11Clipboard::ManagerSaved()
{
    auto* connection = static_cast<xcb_connection_t*>(m_pConnection);
    const uint32_t manager = InternAtom(connection, "CLIPBOARD_MANAGER");
    if (OwnerWindow(manager) == XCB_NONE)
        return false;
    // The standard handshake: SAVE_TARGETS of CLIPBOARD_MANAGER, answered to a window of ours
    // once the manager has read every format (Qt's clipboard and we serve them meanwhile).
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    m_nSaveWindow = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, m_nSaveWindow, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    m_saved = SaveAnswer::Waiting;
    xcb_convert_selection(connection, m_nSaveWindow, manager, InternAtom(connection, "SAVE_TARGETS"),
                          InternAtom(connection, "_SNIPMARK_SAVED"), XCB_CURRENT_TIME);
    xcb_flush(connection);
    const QDeadlineTimer deadline(kManagerSaveMs);
    while (m_saved == SaveAnswer::Waiting && !deadline.hasExpired())
    {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    xcb_destroy_window(connection, m_nSaveWindow);
    xcb_flush(connection);
    m_nSaveWindow = XCB_NONE;
    return m_saved == SaveAnswer::Saved;
}

bool CX11Clipboard::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const int type = event->response_type & ~0x80;
    if (m_nOwnerNotifyEvent && type == m_nOwnerNotifyEvent)
    {
        const auto* notify = static_cast<const XFixesSelectionNotify*>(message);
        // After Qt has handled it too, so that its view of the clipboard is new.
        if (notify->selection == m_nClipboardAtom && (notify->owner & m_nClientMask) != m_nOurWindows)
        {
            // The owner that the news names: by the time it is handled, a clipboard manager
            // may have taken the copy over already, and must not be taken for the copy's owner.
            const uint32_t owner = notify->owner;
            QMetaObject::invokeMethod(
                this, [this, owner] { OnOwnerChanged(owner); }, Qt::QueuedConnection);
        }
        return false;
    }
    if (type == XCB_SELECTION_NOTIFY && m_nSaveWindow != XCB_NONE)
    {
        const auto* notify = static_cast<const xcb_selection_notify_event_t*>(message);
        if (notify->requestor != m_nSaveWindow)
            return false;
        m_saved = notify->property != XCB_ATOM_NONE ? SaveAnswer::Saved : SaveAnswer::Refused;
        return true;
    }
    if (type == XCB_SELECTION_REQUEST)
    {
        const auto* request = static_cast<const xcb_selection_request_event_t*>(message);
        if (request->selection != m_nClipboardAtom || !HoldsOurWrite())
            return false;
        // Asking which formats there are reads nothing of our write yet.
        if (request->target != m_nTargetsAtom && request->target != m_nTimestampAtom)
            m_readers[ClientOf(request->requestor)] = m_clock.elapsed();
        if (std::find(m_servedTargets.begin(), m_servedTargets.end(), request->target) ==
            m_servedTargets.end())
            return false;
        m_pServer->Answer(*request, OurText());
        return true;
    }
    if (type == XCB_PROPERTY_NOTIFY)
    {
        const auto* notify = static_cast<const xcb_property_notify_event_t*>(message);
        // A large text goes out in steps, each taken by the reader deleting a property of its
        // window: the read lasts until the last step.
        if (notify->state == XCB_PROPERTY_DELETE && !m_readers.empty())
        {
            const auto reader = m_readers.find(ClientOf(notify->window));
            if (reader != m_readers.end())
                reader->second = m_clock.elapsed();
        }
        return m_pServer && m_pServer->OnPropertyNotify(*notify);
    }
    return false;
}

void CX11Clipboard::Write(WrittenContent content)
{
    if (m_pServer)
        m_pServer->DropStalled();
    m_readers.clear();
    m_nReofferer = 0;
    CQtClipboard::Write(std::move(content));
}
