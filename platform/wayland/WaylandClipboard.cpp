#include "platform/wayland/WaylandClipboard.h"

#include "platform/ClipboardPolicy.h"
#include "platform/wayland/PipeTransfer.h"
#include "platform/wayland/SourceServer.h"

#include <QSocketNotifier>
#include <QTimer>

#include <wayland-client.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <functional>
#include <string_view>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace
{
using namespace DataControlOpcode;

constexpr std::chrono::seconds kConnectTimeout{2};

using ClipboardPolicy::kTextTypes;
// The secret mark's value is a word.
constexpr size_t kMaxMarkBytes = 4096;

// How long an empty text right after our write waits to be read again: a manager's re-offer
// that was replaced before it was read gives one, and its replacement comes meanwhile.
constexpr int kEmptyRereadDelayMs = 100;
// How long the clipboard stays as a lagging manager left it before our write is offered again.
constexpr int kSettleMs = 300;

// The text as managers may give it back, byte by byte: CR LF, LF and CR alike as LF, without
// white space at its end. Read in place, as a copy of a large text would double its memory.
class CNormalised
{
public:
    explicit CNormalised(std::string_view text) : m_text(text)
    {
        const size_t end = text.find_last_not_of(" \t\r\n\v\f");
        m_text = text.substr(0, end == std::string_view::npos ? 0 : end + 1);
    }

    // The next byte, or -1 at the end.
    int Next()
    {
        if (m_at == m_text.size())
            return -1;
        const char c = m_text[m_at++];
        if (c != '\r')
            return static_cast<unsigned char>(c);
        if (m_at < m_text.size() && m_text[m_at] == '\n')
            ++m_at;
        return '\n';
    }

private:
    std::string_view m_text;
    size_t m_at = 0;
};

bool SameNormalised(std::string_view a, std::string_view b)
{
    CNormalised left(a), right(b);
    for (;;)
    {
        const int c = left.Next();
        if (c != right.Next())
            return false;
        if (c < 0)
            return true;
    }
}

} // namespace

struct CWaylandClipboard::Selection
{
    ~Selection()
    {
        delete pTransfer;
        if (offer)
            DestroyObject(offer, kOfferDestroy);
    }
    bool Offers(std::string_view mimeType) const
    {
        return std::find(mimeTypes.begin(), mimeTypes.end(), mimeType) != mimeTypes.end();
    }
    const char* TextMimeType() const
    {
        for (const char* mimeType : kTextTypes)
            if (Offers(mimeType))
                return mimeType;
        return nullptr;
    }

    // Null when the clipboard is empty.
    wl_proxy* offer = nullptr;
    std::vector<std::string> mimeTypes;
    // Our write, or a manager's re-offer of it.
    bool bOurs = false;
    // Read before Changed is told, to tell a re-offer of our write.
    bool bDeciding = false;
    // The secret mark's value has been read, and was not "secret".
    bool bMarkRead = false;
    CPipeTransfer* pTransfer = nullptr;
    // A finished read, until it is reported.
    std::optional<ClipboardContent> content;
};

const DataControlDeviceEvents CWaylandClipboard::kDeviceEvents{
    &CWaylandClipboard::OnDataOffer, &CWaylandClipboard::OnSelection,
    &CWaylandClipboard::OnFinished, &CWaylandClipboard::OnPrimarySelection};
const DataControlOfferEvents CWaylandClipboard::kOfferEvents{&CWaylandClipboard::OnOfferMimeType};

CWaylandClipboard::CWaylandClipboard(const char* displayName, QObject* parent)
    : CWaylandClipboard(DataControlConnection(), parent)
{
    if (std::optional<DataControlConnection> connection = ConnectDataControl(displayName, kConnectTimeout))
        Open(*connection, true);
}

CWaylandClipboard::CWaylandClipboard(DataControlConnection connection, QObject* parent)
    : CQtClipboard(parent)
{
    // A reader that goes away while we write to its pipe must not end the process.
    std::signal(SIGPIPE, SIG_IGN);
    m_clock.start();
    if (connection.display)
        Open(connection, false);
}

void CWaylandClipboard::Open(DataControlConnection connection, bool bWait)
{
    m_pDisplay = connection.display;
    m_globals = connection.globals;
    m_pDevice = GetDataDevice(m_globals);
    wl_proxy_add_listener(m_pDevice, reinterpret_cast<void (**)()>(
                                         const_cast<DataControlDeviceEvents*>(&kDeviceEvents)),
                          this);
    // The device tells the current selection at once.
    m_pSelection = std::make_shared<Selection>();
    if (bWait && !Roundtrip(m_pDisplay, kConnectTimeout))
    {
        Close();
        return;
    }
    if (bWait)
        m_bStarted = true;
    else
    {
        // The current selection comes before the answer to this.
        static const wl_callback_listener kStartListener{&CWaylandClipboard::OnStartAnswered};
        m_pStartAnswer = wl_display_sync(m_pDisplay);
        wl_callback_add_listener(m_pStartAnswer, &kStartListener, this);
    }
    m_pServer = std::make_unique<CSourceServer>(
        m_pDisplay, m_globals,
        CSourceServer::Callbacks{
            [this] {
                QMetaObject::invokeMethod(
                    this, [this] { OnConnectionReadable(); }, Qt::QueuedConnection);
            },
            [this] { SeeOurWrite(); }});
    // A write nobody serves would leave other programs' pastes waiting and the copy lost.
    if (!m_pServer->IsServing())
    {
        Close();
        return;
    }
    m_pNotifier = new QSocketNotifier(wl_display_get_fd(m_pDisplay), QSocketNotifier::Read, this);
    connect(m_pNotifier, &QSocketNotifier::activated, this,
            &CWaylandClipboard::OnConnectionReadable);
    Flush();
}

CWaylandClipboard::~CWaylandClipboard()
{
    Close();
    if (m_pDisplay)
        wl_display_disconnect(m_pDisplay);
}

bool CWaylandClipboard::IsOpen() const
{
    return m_pDevice != nullptr;
}

QString CWaylandClipboard::ProtocolName() const
{
    return IsOpen() ? QString::fromLatin1(m_globals.protocol->pszProtocol) : QString();
}

void CWaylandClipboard::Close()
{
    delete m_pNotifier;
    m_pNotifier = nullptr;
    m_pSelection.reset();
    // A read in progress ends with the connection.
    if (std::exchange(m_pReading, nullptr))
        FinishRead(ClipboardContent{ClipboardContent::Kind::Unreadable, {}});
    for (const auto& [offer, mimeTypes] : m_introduced)
        DestroyObject(offer, kOfferDestroy);
    m_introduced.clear();
    m_pServer.reset();
    if (m_pStartAnswer)
        wl_callback_destroy(std::exchange(m_pStartAnswer, nullptr));
    if (m_pDevice)
        DestroyObject(m_pDevice, kDeviceDestroy);
    m_pDevice = nullptr;
    ReleaseDataControl(m_globals);
    if (m_pDisplay)
        wl_display_flush(m_pDisplay);
}

void CWaylandClipboard::OnConnectionReadable()
{
    DispatchWaiting();
    Flush();
}

void CWaylandClipboard::DispatchWaiting()
{
    if (!m_pNotifier)
        return;
    while (wl_display_prepare_read(m_pDisplay) != 0)
        if (wl_display_dispatch_pending(m_pDisplay) < 0)
            return Lose();
    pollfd fd{wl_display_get_fd(m_pDisplay), POLLIN, 0};
    if (poll(&fd, 1, 0) > 0)
    {
        if (wl_display_read_events(m_pDisplay) < 0)
            return Lose();
    }
    else
        wl_display_cancel_read(m_pDisplay);
    if (wl_display_dispatch_pending(m_pDisplay) < 0)
        Lose();
}

void CWaylandClipboard::Lose()
{
    Close();
    // From the event loop: this may run inside a read's own steps.
    QMetaObject::invokeMethod(this, [this] { emit Changed(); }, Qt::QueuedConnection);
}

void CWaylandClipboard::Flush()
{
    // A full socket takes the rest with the next request or dispatch.
    if (m_pDisplay)
        wl_display_flush(m_pDisplay);
}

void CWaylandClipboard::OnDataOffer(void* data, wl_proxy*, wl_proxy* offer)
{
    auto* self = static_cast<CWaylandClipboard*>(data);
    self->m_introduced[offer];
    wl_proxy_add_listener(offer, reinterpret_cast<void (**)()>(
                                     const_cast<DataControlOfferEvents*>(&kOfferEvents)),
                          self);
}

void CWaylandClipboard::OnOfferMimeType(void* data, wl_proxy* offer, const char* mimeType)
{
    auto* self = static_cast<CWaylandClipboard*>(data);
    const auto introduced = self->m_introduced.find(offer);
    if (introduced != self->m_introduced.end())
        introduced->second.emplace_back(mimeType);
    else if (self->m_pSelection && self->m_pSelection->offer == offer)
        self->m_pSelection->mimeTypes.emplace_back(mimeType);
}

void CWaylandClipboard::OnStartAnswered(void* data, wl_callback*, uint32_t)
{
    auto* self = static_cast<CWaylandClipboard*>(data);
    wl_callback_destroy(std::exchange(self->m_pStartAnswer, nullptr));
    self->m_bStarted = true;
}

void CWaylandClipboard::OnSelection(void* data, wl_proxy*, wl_proxy* offer)
{
    static_cast<CWaylandClipboard*>(data)->NewSelection(offer);
}

void CWaylandClipboard::OnPrimarySelection(void* data, wl_proxy*, wl_proxy* offer)
{
    // The primary selection is not ours to watch.
    auto* self = static_cast<CWaylandClipboard*>(data);
    if (!offer)
        return;
    self->m_introduced.erase(offer);
    DestroyObject(offer, kOfferDestroy);
}

void CWaylandClipboard::OnFinished(void* data, wl_proxy*)
{
    // The seat is gone: so is the clipboard.
    static_cast<CWaylandClipboard*>(data)->Lose();
}

void CWaylandClipboard::NewSelection(wl_proxy* offer)
{
    auto selection = std::make_shared<Selection>();
    selection->offer = offer;
    const auto introduced = m_introduced.find(offer);
    if (introduced != m_introduced.end())
    {
        selection->mimeTypes = std::move(introduced->second);
        m_introduced.erase(introduced);
    }
    // The compositor announces our own write too, while our source is the selection.
    selection->bOurs = m_pServer && m_pServer->IsOffering();
    m_pSelection = selection;
    if (!m_bStarted || selection->bOurs)
        return;
    const bool bMayBeReoffer = m_pText && m_clock.elapsed() - m_nWriteSeenAt <= kReofferDelayMs &&
                               !KnownContent(*selection);
    if (bMayBeReoffer)
    {
        selection->bDeciding = true;
        return Fetch(selection);
    }
    QMetaObject::invokeMethod(this, [this] { emit Changed(); }, Qt::QueuedConnection);
}

void CWaylandClipboard::OnQtDataChanged()
{
    // Qt runs on XWayland, whose clipboard follows the compositor's only while an X11 window has
    // the focus: the compositor's news is the one that counts.
}

std::optional<ClipboardContent> CWaylandClipboard::KnownContent(const Selection& selection) const
{
    using Kind = ClipboardContent::Kind;
    if (selection.bOurs && m_pText)
        return ClipboardContent{Kind::Text, *m_pText};
    // The secret mark's value is read first.
    if (!selection.TextMimeType() && !selection.Offers(ClipboardPolicy::kSecretHint))
        return ClipboardContent{Kind::NoText, {}};
    return std::nullopt;
}

void CWaylandClipboard::Fetch(const std::shared_ptr<Selection>& selection)
{
    if (selection->pTransfer)
        return;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
    {
        selection->content = ClipboardContent{ClipboardContent::Kind::Unreadable, {}};
        QMetaObject::invokeMethod(
            this, [this, selection] { OnFetched(selection); }, Qt::QueuedConnection);
        return;
    }
    // The secret mark first, where there is one; then the text.
    const bool bMark = selection->Offers(ClipboardPolicy::kSecretHint) && !selection->bMarkRead;
    Receive(selection->offer, bMark ? ClipboardPolicy::kSecretHint : selection->TextMimeType(),
            fds[1]);
    Flush();
    // Our copy of the writing end is passed on; the owner's closes it at the end.
    close(fds[1]);
    selection->pTransfer = new CPipeTransfer(
        fds[0],
        [this, bMark, weak = std::weak_ptr<Selection>(selection)](std::optional<std::string> bytes) {
            const std::shared_ptr<Selection> read = weak.lock();
            if (!read)
                return;
            read->pTransfer->deleteLater();
            read->pTransfer = nullptr;
            using Kind = ClipboardContent::Kind;
            if (bMark)
            {
                read->bMarkRead = true;
                if (bytes && ClipboardPolicy::IsSecretMark(*bytes))
                    read->content = ClipboardContent{Kind::Secret, {}};
                else if (!read->TextMimeType())
                    read->content = ClipboardContent{Kind::NoText, {}};
                else
                    return Fetch(read);
            }
            else
                read->content = bytes ? ClipboardContent{Kind::Text, std::move(*bytes)}
                                      : ClipboardContent{Kind::Unreadable, {}};
            OnFetched(read);
        },
        this, bMark ? kMaxMarkBytes : ClipboardPolicy::kMaxTextBytes);
}

void CWaylandClipboard::OnFetched(const std::shared_ptr<Selection>& selection)
{
    // A manager's re-offer that was replaced before it was read gives an empty text; the
    // compositor's news of its replacement is then often waiting already.
    if (selection->bDeciding)
        DispatchWaiting();
    // The first empty text after our write is read again, or its replacement decides.
    if (selection->bDeciding && IsEmptyText(*selection->content) && !std::exchange(m_bEmptySeen, true))
        return RereadLater(selection);
    if (std::exchange(selection->bDeciding, false) && selection == m_pSelection)
        Decide(*selection);
    // Held until it is reported, or while a Read() is still to come after Changed.
    if (selection == m_pReading)
    {
        m_pReading.reset();
        FinishRead(*std::exchange(selection->content, std::nullopt));
    }
    else if (selection->bOurs || selection != m_pSelection)
        selection->content.reset();
}

bool CWaylandClipboard::IsEmptyText(const ClipboardContent& content)
{
    return content.kind == ClipboardContent::Kind::Text && content.text.empty();
}

void CWaylandClipboard::RereadLater(const std::shared_ptr<Selection>& selection)
{
    selection->content.reset();
    QTimer::singleShot(kEmptyRereadDelayMs, this, [this, weak = std::weak_ptr<Selection>(selection)] {
        const std::shared_ptr<Selection> read = weak.lock();
        // A newer selection is decided by itself; a read of this one still waits for it.
        if (read && (read == m_pSelection || read == m_pReading))
            Fetch(read);
    });
}

void CWaylandClipboard::OfferOurWriteOnceSettled(const Selection& selection)
{
    // At once, it would race the manager, which is still reading the selection before and
    // would put its stale copy back again.
    QTimer::singleShot(kSettleMs, this, [this, offer = selection.offer] {
        if (m_pSelection && m_pSelection->offer == offer)
            OfferOurWrite();
    });
}

void CWaylandClipboard::Decide(Selection& selection)
{
    const ClipboardContent& content = *selection.content;
    const bool bText = content.kind == ClipboardContent::Kind::Text;
    if (bText && IsOurWrite(content.text))
    {
        selection.bOurs = true;
        SeeOurWrite();
    }
    else if (bText && (content.text.empty() ||
                       std::find(m_earlierWrites.begin(), m_earlierWrites.end(),
                                 HashOf(content.text)) != m_earlierWrites.end()))
    {
        // An empty text, read twice, took our write's place; or a manager that lags behind put
        // an earlier write of ours, or the copy that our write converted, back over it. Neither
        // is a copy to convert once more: our write is offered again, a few times at most, so
        // that a manager that re-offers without end is not fought.
        SeeOurWrite();
        if (m_nReoffersBehind < kMaxReoffersBehind)
        {
            ++m_nReoffersBehind;
            OfferOurWriteOnceSettled(selection);
        }
    }
    else
        emit Changed();
}

void CWaylandClipboard::Read()
{
    m_pReading = m_pSelection;
    m_nReading = BeginRead();
    if (!m_pSelection)
        return FinishRead(ClipboardContent{ClipboardContent::Kind::Unreadable, {}});
    std::optional<ClipboardContent> content = std::exchange(m_pSelection->content, std::nullopt);
    if (!content)
        content = KnownContent(*m_pSelection);
    if (!content)
        return Fetch(m_pSelection);
    m_pReading.reset();
    FinishRead(std::move(*content));
}

void CWaylandClipboard::FinishRead(ClipboardContent content)
{
    if (content.kind == ClipboardContent::Kind::Text)
        m_nLastRead = HashOf(content.text);
    Report(std::exchange(m_nReading, 0), std::move(content));
}

void CWaylandClipboard::RememberEarlier(size_t nHash)
{
    m_earlierWrites.push_front(nHash);
    if (m_earlierWrites.size() > kEarlierWrites)
        m_earlierWrites.pop_back();
}

bool CWaylandClipboard::IsOurWrite(const std::string& text) const
{
    return m_pText && SameNormalised(text, *m_pText);
}

size_t CWaylandClipboard::HashOf(const std::string& text)
{
    // FNV-1a of the normalised bytes.
    uint64_t hash = 14695981039346656037u;
    CNormalised normal(text);
    for (int c = normal.Next(); c >= 0; c = normal.Next())
        hash = (hash ^ static_cast<uint64_t>(c)) * 1099511628211u;
    return static_cast<size_t>(hash);
}

void CWaylandClipboard::SeeOurWrite()
{
    m_nWriteSeenAt = m_clock.elapsed();
}

void CWaylandClipboard::Write(WrittenContent content)
{
    // Of the earlier writes, and of the copy this one replaces, only their hashes are kept.
    if (m_pText)
        RememberEarlier(HashOf(*m_pText));
    if (m_nLastRead)
        RememberEarlier(std::exchange(m_nLastRead, 0));
    m_nReoffersBehind = 0;
    m_bEmptySeen = false;
    // Offered through data control alone: a write to XWayland's clipboard too would make two
    // owners, which the compositor's bridge between them copies into each other.
    KeepWrite(std::move(content));
    m_pText = WrittenBytes(kTextFormat);
    SeeOurWrite();
    OfferOurWrite();
    // As on X11, the change that our write causes is told at once, while the caller's cycle
    // still runs; the compositor's later news of it is not.
    emit Changed();
}

void CWaylandClipboard::OfferOurWrite()
{
    if (IsOpen())
    {
        // The text in each of its types, the other formats as they are named.
        CSourceServer::Formats formats;
        for (const char* mimeType : kTextTypes)
            formats.emplace_back(mimeType, Written().text);
        formats.insert(formats.end(), Written().formats.begin(), Written().formats.end());
        m_pServer->Offer(m_pDevice, std::move(formats));
        Flush();
        // Ours from now on, before the compositor's news of it.
        m_pSelection = std::make_shared<Selection>();
        m_pSelection->bOurs = true;
    }
}

void CWaylandClipboard::HandOver()
{
    // Our source is the selection still: a manager that re-offered it keeps it by itself.
    const auto offering = [this] {
        DispatchWaiting();
        return IsOpen() && m_pServer->IsOffering();
    };
    if (m_pText && offering())
        StartKeeper(offering);
}
