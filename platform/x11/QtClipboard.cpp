#include "platform/x11/QtClipboard.h"

#include "platform/x11/Xcb.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <xcb/res.h>

#include <algorithm>
#include <memory>
#include <string_view>

namespace
{
const QString kTextFormat = QStringLiteral("text/plain");
// In this process, Qt passes X11's UTF8_STRING through QString, which replaces invalid UTF-8; a
// format named with its charset comes unconverted.
const QString kUtf8TextFormat = QStringLiteral("text/plain;charset=utf-8");
const QString kHtmlFormat = QStringLiteral("text/html");
// How password managers (KeePassXC, KDE's) mark what the clipboard's history must not keep.
const QString kPasswordManagerHint = QStringLiteral("x-kde-passwordManagerHint");

// A client that takes the clipboard over this soon after its last read of our write offers
// that write again: a clipboard manager. A user's own copy right after pasting ours is slower.
constexpr qint64 kReofferDelayMs = 2000;
// Once a client has done that, it is known as a manager and given longer, so that a slow one
// cannot keep us converting either.
constexpr qint64 kKnownManagerDelayMs = 30000;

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

const QMimeData* Content()
{
    return QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
}

} // namespace

// Our write: the bytes of each format once. Qt asks for a copy of them only where it serves
// them itself: to this process, and on X11 in the formats that it converts.
class CWrittenText : public QMimeData
{
public:
    void Add(const QString& format, std::string bytes)
    {
        m_formats.append(format);
        m_bytes.push_back(std::make_shared<const std::string>(std::move(bytes)));
    }

    QStringList formats() const override { return m_formats; }
    bool hasFormat(const QString& format) const override { return m_formats.contains(format); }
    // Null when the format is not offered.
    std::shared_ptr<const std::string> Bytes(const QString& format) const
    {
        const qsizetype index = m_formats.indexOf(format);
        return index < 0 ? nullptr : m_bytes[static_cast<size_t>(index)];
    }

protected:
    QVariant retrieveData(const QString& format, QMetaType) const override
    {
        const std::shared_ptr<const std::string> bytes = Bytes(format);
        if (!bytes)
            return {};
        return QByteArray(bytes->data(), static_cast<qsizetype>(bytes->size()));
    }

private:
    QStringList m_formats;
    std::vector<std::shared_ptr<const std::string>> m_bytes;
};

CQtClipboard::CQtClipboard(QObject* parent) : IClipboard(parent)
{
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            &CQtClipboard::OnQtDataChanged);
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
                       InternAtom(connection, kTextFormat.toStdString())};
    m_pReader = std::make_unique<CX11SelectionReader>();
    if (!m_pReader->IsOpen())
    {
        m_pReader.reset();
        return;
    }
    // Raw bytes first: Qt's text/plain passes the text through QString.
    for (const char* name : {"UTF8_STRING", "text/plain;charset=utf-8", "STRING", "text/plain"})
        m_textTargets.push_back(InternAtom(connection, name));
    m_nHintTarget = InternAtom(connection, kPasswordManagerHint.toStdString());
}

CQtClipboard::~CQtClipboard()
{
    if (m_pConnection)
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

void CQtClipboard::OnQtDataChanged()
{
    // Qt tells of another program's copy only when its time stamp is later than our last
    // write's, and managers often use the same: XFixes tells of those.
    if (m_nOwnerNotifyEvent && (OwnerWindow() & m_nClientMask) != m_nOurWindows)
        return;
    OnOwnerChanged();
}

void CQtClipboard::OnOwnerChanged()
{
    m_targets.reset();
    // X11 also tells when the owner before us went away, after our write replaced its copy:
    // that leaves our own text in place and is no new copy.
    if (m_pWritten && Content() == m_pWritten)
        return;
    const uint32_t owner = OwnerWindow();
    if ((owner & m_nClientMask) == m_nOurWindows)
        m_nReofferer = 0;
    else if (owner != XCB_NONE && IsReofferOfOurWrite(ClientOf(owner)))
        return;
    emit Changed();
}

bool CQtClipboard::IsReofferOfOurWrite(uint64_t client)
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

uint64_t CQtClipboard::ClientOf(uint32_t window) const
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

uint32_t CQtClipboard::OwnerWindow() const
{
    auto* connection = static_cast<xcb_connection_t*>(m_pConnection);
    if (!connection || m_nClipboardAtom == XCB_ATOM_NONE)
        return XCB_NONE;
    const ReplyPtr<xcb_get_selection_owner_reply_t> reply(
        xcb_get_selection_owner_reply(
            connection, xcb_get_selection_owner(connection, m_nClipboardAtom), nullptr),
        &free);
    return reply ? reply->owner : uint32_t{XCB_NONE};
}

bool CQtClipboard::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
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
            QMetaObject::invokeMethod(this, &CQtClipboard::OnOwnerChanged, Qt::QueuedConnection);
        return false;
    }
    if (type == XCB_SELECTION_REQUEST)
    {
        const auto* request = static_cast<const xcb_selection_request_event_t*>(message);
        if (request->selection != m_nClipboardAtom || !m_pWritten || Content() != m_pWritten)
            return false;
        // Asking which formats there are reads nothing of our write yet.
        if (request->target != m_nTargetsAtom && request->target != m_nTimestampAtom)
            m_readers[ClientOf(request->requestor)] = m_clock.elapsed();
        if (std::find(m_servedTargets.begin(), m_servedTargets.end(), request->target) ==
            m_servedTargets.end())
            return false;
        m_pServer->Answer(*request, m_pWritten->Bytes(kTextFormat));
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

bool CQtClipboard::ReadsForeignContent() const
{
    return m_pReader && !QGuiApplication::clipboard()->ownsClipboard();
}

const std::vector<uint32_t>& CQtClipboard::ForeignTargets() const
{
    if (!m_targets)
        m_targets = m_pReader->Targets().value_or(std::vector<uint32_t>());
    return *m_targets;
}

uint32_t CQtClipboard::ForeignTextTarget() const
{
    const std::vector<uint32_t>& targets = ForeignTargets();
    for (const uint32_t target : m_textTargets)
        if (std::find(targets.begin(), targets.end(), target) != targets.end())
            return target;
    return XCB_ATOM_NONE;
}

bool CQtClipboard::HasText() const
{
    if (ReadsForeignContent())
        return ForeignTextTarget() != XCB_ATOM_NONE;
    const QMimeData* content = Content();
    return content && (content->hasText() || content->hasFormat(kUtf8TextFormat));
}

bool CQtClipboard::IsSecret() const
{
    if (ReadsForeignContent())
    {
        const std::vector<uint32_t>& targets = ForeignTargets();
        if (std::find(targets.begin(), targets.end(), m_nHintTarget) == targets.end())
            return false;
        return QByteArray::fromStdString(m_pReader->Read(m_nHintTarget).value_or("")).trimmed() ==
               "secret";
    }
    const QMimeData* content = Content();
    return content && content->hasFormat(kPasswordManagerHint) &&
           content->data(kPasswordManagerHint).trimmed() == "secret";
}

std::optional<std::string> CQtClipboard::ReadText() const
{
    if (ReadsForeignContent())
    {
        const uint32_t target = ForeignTextTarget();
        if (target == XCB_ATOM_NONE)
            return std::nullopt;
        return m_pReader->Read(target);
    }
    const QMimeData* content = Content();
    if (!content)
        return std::nullopt;
    const QByteArray bytes =
        content->data(content->hasFormat(kUtf8TextFormat) ? kUtf8TextFormat : kTextFormat);
    // Qt gives an empty text as an empty array, a failed transfer as a null one.
    if (bytes.isNull())
        return std::nullopt;
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

void CQtClipboard::WriteText(std::string text, std::string html)
{
    auto* content = new CWrittenText;
    content->Add(kTextFormat, std::move(text));
    if (!html.empty())
        content->Add(kHtmlFormat, std::move(html));
    if (m_pServer)
        m_pServer->DropStalled();
    m_readers.clear();
    m_nReofferer = 0;
    QGuiApplication::clipboard()->setMimeData(content, QClipboard::Clipboard);
    m_pWritten = content;
}
