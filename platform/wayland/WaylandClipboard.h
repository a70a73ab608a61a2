#pragma once

#include "platform/QtClipboard.h"
#include "platform/wayland/DataControl.h"
#include "platform/wayland/SourceServer.h"

#include <QElapsedTimer>
#include <QString>

#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QSocketNotifier;
struct wl_callback;
struct wl_display;
struct wl_proxy;

// The clipboard of a Wayland session through a data-control protocol (ext-data-control-v1, or
// wlr-data-control-unstable-v1 where the compositor lacks it), on a Wayland connection of its
// own: it needs neither a window nor the focus. Other programs' offers are read through a pipe on
// the event loop (CPipeTransfer); our write is served by a thread of its own (CSourceServer), so
// that pastes of it do not wait for the event loop. Both are bounded in time.
//
// Wayland names no owner, so our own write is told by two signs. The selection that the
// compositor announces while our data source is still the selection is our write. A new
// selection that comes within kReofferDelayMs of our write being read, written or re-offered is
// read before Changed is told (the same read serves Read()): its text equal to our write's, with
// line ends normalised (CR LF, LF and CR alike) and white space at its end trimmed, in whatever
// of our types, is a clipboard manager's re-offer of it. An empty text then is read once more
// (or its replacement is): a second one means our write was lost to a re-offer replaced before
// it was read, and an earlier write of ours, or the copy our write converted, means a manager
// that lags behind put it back: in both our write is offered again once the clipboard settles,
// a few times at most, and nothing is converted. A user who copies our result again later is
// converted again.
//
// Our write goes to the compositor alone, never to Qt's clipboard (XWayland's), so that the
// session has one owner of it; Qt's own news of changes is not used, the compositor tells them all.
class CWaylandClipboard : public CQtClipboard
{
    Q_OBJECT

public:
    static constexpr qint64 kReofferDelayMs = 2000;
    // How many earlier texts (our writes, and the copies they converted) a lagging manager's
    // re-offer is recognised by, and how often one write is offered again over such re-offers.
    static constexpr size_t kEarlierWrites = 8;
    static constexpr int kMaxReoffersBehind = 3;

    // Connects to the display (WAYLAND_DISPLAY's when null) and takes the current selection
    // as known, without a Changed.
    explicit CWaylandClipboard(const char* displayName = nullptr, QObject* parent = nullptr);
    // Takes over a connection already bound (the probe's) without waiting on it: the current
    // selection, known without a Changed, is what the compositor announces before it answers;
    // until then the clipboard reads as empty.
    explicit CWaylandClipboard(DataControlConnection connection, QObject* parent = nullptr);
    ~CWaylandClipboard() override;

    // True while connected through a data-control protocol.
    bool IsOpen() const;
    // The protocol in use, such as "ext-data-control-v1"; empty when not open.
    QString ProtocolName() const;

    void Read() override;
    void Write(WrittenContent content) override;
    void HandOver() override;

private:
    struct Selection;

    static void OnDataOffer(void* data, wl_proxy* device, wl_proxy* offer);
    static void OnSelection(void* data, wl_proxy* device, wl_proxy* offer);
    static void OnFinished(void* data, wl_proxy* device);
    static void OnPrimarySelection(void* data, wl_proxy* device, wl_proxy* offer);
    static void OnOfferMimeType(void* data, wl_proxy* offer, const char* mimeType);
    static void OnStartAnswered(void* data, wl_callback* callback, uint32_t);
    void OnQtDataChanged() override;
    static const DataControlDeviceEvents kDeviceEvents;
    static const DataControlOfferEvents kOfferEvents;

    // Makes the device and the server of our writes; bWait: waits for the current selection.
    void Open(DataControlConnection connection, bool bWait);
    void NewSelection(wl_proxy* offer);
    void OnConnectionReadable();
    void Flush();
    // Handles the compositor's events that wait on the connection, without waiting.
    void DispatchWaiting();
    void Close();
    // The compositor or the seat went away, and our write with it: a change of the content,
    // which can no longer be read (a keeper of our write ends with it).
    void Lose();
    // The content that needs no transfer: our own, a secret, or no text.
    std::optional<ClipboardContent> KnownContent(const Selection& selection) const;
    void Fetch(const std::shared_ptr<Selection>& selection);
    void OnFetched(const std::shared_ptr<Selection>& selection);
    void FinishRead(ClipboardContent content);
    void RememberEarlier(size_t nHash);
    static bool IsEmptyText(const ClipboardContent& content);
    void RereadLater(const std::shared_ptr<Selection>& selection);
    // Tells from a new selection's text, read before Changed, whether it is ours again.
    void Decide(Selection& selection);
    // Offers our write again unless the clipboard changed meanwhile.
    void OfferOurWriteOnceSettled(const Selection& selection);
    bool IsOurWrite(const std::string& text) const;
    static size_t HashOf(const std::string& text);
    void SeeOurWrite();
    // Hands our last write to the compositor as the selection.
    void OfferOurWrite();

    wl_display* m_pDisplay = nullptr;
    DataControlGlobals m_globals;
    wl_proxy* m_pDevice = nullptr;
    QSocketNotifier* m_pNotifier = nullptr;
    // Offers announced but not yet made the selection, with their formats.
    std::map<wl_proxy*, std::vector<std::string>> m_introduced;
    // The current selection (one without an offer when the clipboard is empty); null when not
    // open.
    std::shared_ptr<Selection> m_pSelection;
    // Whether the current selection at connecting was announced, and while not, where the
    // compositor answers once it was.
    bool m_bStarted = false;
    wl_callback* m_pStartAnswer = nullptr;

    // The last Read() (of BeginRead) while it is pending, and the selection it reads.
    uint64_t m_nReading = 0;
    std::shared_ptr<Selection> m_pReading;

    // The text of our last write, its bytes shared with the data source that offers it, which
    // m_pServer serves.
    std::shared_ptr<const std::string> m_pText;
    std::unique_ptr<CSourceServer> m_pServer;
    // The hashes of the texts before our last write, the latest first: our earlier writes and
    // the copies they converted; how often the last write was offered again over one of them;
    // the hash of the last text read (0: none since our last write).
    std::deque<size_t> m_earlierWrites;
    size_t m_nLastRead = 0;
    // Whether an empty text came since our last write: the next one is taken as our write lost.
    bool m_bEmptySeen = false;
    int m_nReoffersBehind = 0;
    // When our write was last written, read or re-offered (of m_clock); a read is seen on the
    // serving thread.
    QElapsedTimer m_clock;
    std::atomic<qint64> m_nWriteSeenAt = 0;
};

// Wayland: where WAYLAND_DISPLAY's compositor offers data control and Qt runs on a desktop
// platform (xcb, XWayland's, or Wayland's), or SNIPMARK_PLATFORM=wayland names it.
extern const ClipboardBackend kWaylandBackend;
