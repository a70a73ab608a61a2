#pragma once

#include "platform/QtClipboard.h"
#include "platform/x11/X11SelectionReader.h"
#include "platform/x11/X11SelectionServer.h"

#include <QAbstractNativeEventFilter>
#include <QElapsedTimer>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

// The clipboard on X11: XFixes tells of other programs' copies, they are read over a connection
// of our own on a thread of its own, and our write is served by us. It also watches who reads
// our write and who takes the clipboard over after it, to tell a clipboard manager's re-offer of
// our write from a new copy.
class CX11Clipboard : public CQtClipboard, private QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    explicit CX11Clipboard(QObject* parent = nullptr);
    ~CX11Clipboard() override;

    void Read() override;
    void Write(WrittenContent content) override;
    void HandOver() override;

private:
    void OnQtDataChanged() override;
    // The clipboard has this new owner (a window, or none).
    void OnOwnerChanged(uint32_t owner);
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    // The X client of a window: its process and the window numbers it is given.
    uint64_t ClientOf(uint32_t window) const;
    // The window that owns the selection now.
    uint32_t OwnerWindow(uint32_t selection) const;
    // Whether one of our windows owns the clipboard.
    bool WeOwn() const;
    // Asks a clipboard manager, where one runs, to save our write; true once it says it has.
    bool ManagerSaved();
    bool IsReofferOfOurWrite(uint64_t client);
    // The reading thread: takes the newest read asked for and reports what it found.
    void ReadLoop();

    // Qt's connection, the mask that gives a window's client, our own windows' client part, and
    // the atoms we look for.
    void* m_pConnection = nullptr;
    uint32_t m_nClientMask = 0;
    uint32_t m_nOurWindows = 0;
    uint32_t m_nClipboardAtom = 0;
    uint32_t m_nTargetsAtom = 0;
    uint32_t m_nTimestampAtom = 0;
    // The event type of XFixes' news of a new owner; 0 without XFixes.
    int m_nOwnerNotifyEvent = 0;

    // Hands our write to other programs; the formats it serves itself.
    std::unique_ptr<CX11SelectionServer> m_pServer;
    std::vector<uint32_t> m_servedTargets;

    // Another program's content is read on m_reading. m_nWanted is the newest read asked for,
    // 0 once the clipboard goes; the reader gives up a read that is no longer wanted.
    std::unique_ptr<CX11SelectionReader> m_pReader;
    std::mutex m_mutex;
    std::condition_variable m_wanted;
    std::atomic<uint64_t> m_nWanted{0};
    bool m_bStopping = false;
    std::thread m_reading;

    QElapsedTimer m_clock;
    // The clients that read our write while we held the clipboard, with the time (of m_clock)
    // of their last request or transfer step.
    std::map<uint64_t, qint64> m_readers;
    // The client that re-offered our write last and holds it still, and when.
    uint64_t m_nReofferer = 0;
    qint64 m_nReofferedAt = 0;
    // Clients that have once re-offered our write: clipboard managers.
    std::set<uint64_t> m_managers;
    // While a clipboard manager is asked to save our write: the window it answers to, and its
    // answer.
    enum class SaveAnswer
    {
        Waiting,
        Saved,
        Refused
    };
    uint32_t m_nSaveWindow = 0;
    SaveAnswer m_saved = SaveAnswer::Waiting;
};

// X11: where Qt runs on xcb, or when SNIPMARK_PLATFORM=x11 (without a display it serves what it
// can, this program's clipboard).
extern const ClipboardBackend kX11Backend;
