#include "platform/wayland/SourceServer.h"

#include "platform/ClipboardPolicy.h"

#include "platform/wayland/PipeTransfer.h"

#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <string_view>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace
{
using namespace DataControlOpcode;

// The longest IsOffering waits for the thread, which answers at once unless it is starved.
constexpr std::chrono::seconds kSyncTimeout{1};
// The most one write gives a reader, so that none holds up the others: a pipe takes less, a
// file would take all.
constexpr size_t kChunk = 64 * 1024;
// How many sources replaced by a newer one keep their bytes for a paste on its way, until they
// are cancelled; older ones are refused, so that a compositor that never cancels holds no more.
constexpr size_t kReplacedServed = 2;

// The bytes offered in this format; null when it is none of them.
std::shared_ptr<const CFormatBytes> FormatOf(const CSourceServer::Formats& formats,
                                             std::string_view mimeType)
{
    for (const auto& [offered, bytes] : formats)
        if (offered == mimeType)
            return bytes;
    return nullptr;
}

} // namespace

const DataControlSourceEvents CSourceServer::kSourceEvents{&CSourceServer::OnSend,
                                                           &CSourceServer::OnCancelled};

CSourceServer::CSourceServer(wl_display* display, const DataControlGlobals& globals,
                             Callbacks callbacks)
    : m_pDisplay(display), m_pQueue(wl_display_create_queue(display)), m_globals(globals),
      m_callbacks(std::move(callbacks)), m_nWakeFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    m_globals.manager = static_cast<wl_proxy*>(wl_proxy_create_wrapper(globals.manager));
    wl_proxy_set_queue(m_globals.manager, m_pQueue);
    // Without a way to stop it, no thread: the sources are then not served.
    if (m_nWakeFd >= 0)
        m_thread = std::thread(&CSourceServer::Run, this);
    else
        m_bRunning = false;
}

CSourceServer::~CSourceServer()
{
    {
        std::lock_guard lock(m_mutex);
        m_bStop = true;
    }
    Wake();
    if (m_thread.joinable())
        m_thread.join();
    for (const Transfer& transfer : m_transfers)
        close(transfer.nFd);
    for (const Source& source : m_sources)
        DestroyObject(source.proxy, kSourceDestroy);
    wl_proxy_wrapper_destroy(m_globals.manager);
    wl_event_queue_destroy(m_pQueue);
    if (m_nWakeFd >= 0)
        close(m_nWakeFd);
}

void CSourceServer::Offer(wl_proxy* device, Formats formats)
{
    wl_proxy* source = CreateDataSource(m_globals);
    wl_proxy_add_listener(source, reinterpret_cast<void (**)()>(
                                      const_cast<DataControlSourceEvents*>(&kSourceEvents)),
                          this);
    for (const auto& format : formats)
        OfferMimeType(source, format.first.c_str());
    {
        // Before the compositor can ask for it.
        std::lock_guard lock(m_mutex);
        m_sources.push_back({source, std::move(formats)});
        m_pCurrent = source;
        for (size_t i = 0; i + kReplacedServed + 1 < m_sources.size(); ++i)
            m_sources[i].formats.clear();
    }
    SetSelection(device, source);
}

bool CSourceServer::IsOffering()
{
    std::unique_lock lock(m_mutex);
    // A cancelled source stays cancelled: only a live one needs the thread's word.
    if (m_pCurrent && m_bRunning)
    {
        const uint64_t nAsked = ++m_nSyncAsked;
        Wake();
        m_synced.wait_for(lock, kSyncTimeout,
                          [this, nAsked] { return m_nSynced >= nAsked || !m_bRunning; });
    }
    return m_pCurrent != nullptr;
}

bool CSourceServer::IsServing()
{
    std::lock_guard lock(m_mutex);
    return m_bRunning;
}

void CSourceServer::Wake()
{
    const uint64_t one = 1;
    while (write(m_nWakeFd, &one, sizeof one) < 0 && errno == EINTR)
    {
    }
}

void CSourceServer::Run()
{
    while (Turn())
    {
    }
    std::lock_guard lock(m_mutex);
    m_bRunning = false;
    m_synced.notify_all();
}

bool CSourceServer::Failed()
{
    // The main thread finds the broken connection in its own dispatch.
    m_callbacks.eventsRead();
    return false;
}

bool CSourceServer::Turn()
{
    // A read prepared is read or cancelled right after the poll, never held: another thread's
    // read waits for it.
    while (wl_display_prepare_read_queue(m_pDisplay, m_pQueue) != 0)
        if (wl_display_dispatch_queue_pending(m_pDisplay, m_pQueue) < 0)
            return Failed();
    wl_display_flush(m_pDisplay);
    std::vector<pollfd> fds{{m_nWakeFd, POLLIN, 0}, {wl_display_get_fd(m_pDisplay), POLLIN, 0}};
    for (const Transfer& transfer : m_transfers)
        fds.push_back({transfer.nFd, POLLOUT, 0});
    const int nReady = poll(fds.data(), fds.size(), PollTimeout());
    if (nReady > 0 && fds[1].revents)
    {
        if (wl_display_read_events(m_pDisplay) < 0)
            return Failed();
        m_callbacks.eventsRead();
    }
    else
        wl_display_cancel_read(m_pDisplay);

    // Each reader takes what it can now.
    const Clock::time_point now = Clock::now();
    for (size_t i = m_transfers.size(); i-- > 0;)
        if (!Write(m_transfers[i], nReady > 0 && fds[i + 2].revents, now))
        {
            close(m_transfers[i].nFd);
            m_transfers.erase(m_transfers.begin() + static_cast<ptrdiff_t>(i));
        }

    // A wake-up is taken before the requests are looked at: one that comes later wakes the
    // next poll. The events of what IsOffering asked so far were read by then, by us or by
    // another thread, and this dispatch handles them.
    uint64_t nWakes;
    while (fds[0].revents && read(m_nWakeFd, &nWakes, sizeof nWakes) < 0 && errno == EINTR)
    {
    }
    uint64_t nAsked;
    {
        std::lock_guard lock(m_mutex);
        nAsked = m_nSyncAsked;
    }
    if (wl_display_dispatch_queue_pending(m_pDisplay, m_pQueue) < 0)
        return Failed();
    std::lock_guard lock(m_mutex);
    m_nSynced = nAsked;
    m_synced.notify_all();
    return !m_bStop;
}

int CSourceServer::PollTimeout() const
{
    if (m_transfers.empty())
        return -1;
    Clock::time_point first = Clock::time_point::max();
    for (const Transfer& transfer : m_transfers)
        first = std::min({first, transfer.stepEnd, transfer.end});
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(first - Clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

bool CSourceServer::Write(Transfer& transfer, bool bReady, Clock::time_point now)
{
    if (bReady)
    {
        // One write a turn. A reader that went away makes it fail with EPIPE: SIGPIPE is
        // ignored.
        const std::string& bytes = *transfer.pBytes;
        ssize_t n;
        do
            n = write(transfer.nFd, bytes.data() + transfer.nSent,
                      std::min(kChunk, bytes.size() - transfer.nSent));
        while (n < 0 && errno == EINTR);
        if (n < 0 && errno != EAGAIN)
            return false;
        if (n > 0)
        {
            transfer.nSent += static_cast<size_t>(n);
            transfer.stepEnd = now + ClipboardPolicy::kStepTimeout;
        }
        if (transfer.nSent == bytes.size())
            return false;
    }
    return now < transfer.stepEnd && now < transfer.end;
}

void CSourceServer::OnSend(void* data, wl_proxy* source, const char* mimeType, int32_t fd)
{
    auto* self = static_cast<CSourceServer*>(data);
    std::shared_ptr<const CFormatBytes> format;
    {
        // A source replaced but not yet cancelled is served its own formats: the paste was
        // asked before the compositor heard of the newer one.
        std::lock_guard lock(self->m_mutex);
        for (const Source& alive : self->m_sources)
            if (alive.proxy == source)
                format = FormatOf(alive.formats, mimeType);
    }
    // Refused: nothing of ours, or more pastes at once than any desktop makes.
    if (!format || self->m_transfers.size() >= ClipboardPolicy::kMaxServedAtOnce)
    {
        close(fd);
        return;
    }
    std::shared_ptr<const std::string> bytes(format, &format->Bytes());
    self->m_callbacks.serving();
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    const Clock::time_point now = Clock::now();
    self->m_transfers.push_back({fd, std::move(bytes), 0, now + ClipboardPolicy::kStepTimeout,
                                 now + ClipboardPolicy::kTransferTimeout});
}

void CSourceServer::OnCancelled(void* data, wl_proxy* source)
{
    auto* self = static_cast<CSourceServer*>(data);
    {
        std::lock_guard lock(self->m_mutex);
        if (source == self->m_pCurrent)
            self->m_pCurrent = nullptr;
        // Its bytes go with it; a transfer under way keeps what it sends.
        std::erase_if(self->m_sources, [source](const Source& alive) { return alive.proxy == source; });
    }
    DestroyObject(source, kSourceDestroy);
}
