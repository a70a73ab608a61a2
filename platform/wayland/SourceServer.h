#pragma once

#include "platform/Clipboard.h"
#include "platform/wayland/DataControl.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct wl_display;
struct wl_event_queue;
struct wl_proxy;

// Our data sources, served by a thread of their own, so that other programs' pastes of our write
// are served while the main thread is blocked (as Qt's clipboard is when it waits for XWayland,
// which may be asking us). The sources' events come on a queue of their own, which the thread
// dispatches; the rest of the connection stays on the default queue, which the main thread
// dispatches. Both read the connection through libwayland's prepare_read protocol. The thread
// writes the bytes to each reader's pipe itself, non-blocking, each step and the whole transfer
// bounded as CPipeTransfer's are; a reader that stops holds up no other.
class CSourceServer
{
public:
    // The formats offered, each with its bytes, those made on request made on this thread.
    using Formats = std::vector<std::pair<std::string, std::shared_ptr<const CFormatBytes>>>;
    // Both are called on the serving thread: eventsRead after it read the compositor's events,
    // among which may be the default queue's, or found the connection broken; serving when it
    // starts to write to a reader.
    struct Callbacks
    {
        std::function<void()> eventsRead;
        std::function<void()> serving;
    };

    CSourceServer(wl_display* display, const DataControlGlobals& globals, Callbacks callbacks);
    // Stops the thread and destroys the sources left, before the manager is.
    ~CSourceServer();
    CSourceServer(const CSourceServer&) = delete;
    CSourceServer& operator=(const CSourceServer&) = delete;

    // Makes a new source of these formats the device's selection. The ones before stay until the
    // compositor cancels them, as destroying one now would empty the clipboard for a moment; the
    // latest of them are served from their own formats meanwhile: a paste may be on its way.
    void Offer(wl_proxy* device, Formats formats);
    // Whether the latest source is still the selection, as far as the events read so far tell:
    // those of the sources are dispatched first.
    bool IsOffering();
    // Whether the thread serves the sources: not when it could not start, nor once the
    // connection failed.
    bool IsServing();

private:
    using Clock = std::chrono::steady_clock;
    struct Transfer
    {
        int nFd;
        std::shared_ptr<const std::string> pBytes;
        size_t nSent;
        Clock::time_point stepEnd, end;
    };

    static void OnSend(void* data, wl_proxy* source, const char* mimeType, int32_t fd);
    static void OnCancelled(void* data, wl_proxy* source);
    static const DataControlSourceEvents kSourceEvents;

    void Run();
    // One poll of the connection, the wake-up and the transfers; false once the connection
    // failed or the thread is to stop.
    bool Turn();
    bool Failed();
    int PollTimeout() const;
    // Writes what the reader takes now when it is ready; false once the transfer is over:
    // complete, failed or out of time.
    static bool Write(Transfer& transfer, bool bReady, Clock::time_point now);
    void Wake();

    wl_display* m_pDisplay;
    wl_event_queue* m_pQueue;
    // With the manager's wrapper on our queue: the sources made through it are on it too.
    DataControlGlobals m_globals;
    Callbacks m_callbacks;
    int m_nWakeFd;
    // The serving thread's own.
    std::vector<Transfer> m_transfers;

    // A source alive with the formats it serves, their bytes kept until it is cancelled or
    // replaced too often.
    struct Source
    {
        wl_proxy* proxy;
        Formats formats;
    };

    std::mutex m_mutex;
    // The sources alive and the latest (null once cancelled).
    std::vector<Source> m_sources;
    wl_proxy* m_pCurrent = nullptr;
    // The queue is dispatched up to m_nSyncAsked's events once m_nSynced reaches it.
    uint64_t m_nSyncAsked = 0;
    uint64_t m_nSynced = 0;
    std::condition_variable m_synced;
    bool m_bStop = false;
    bool m_bRunning = true;
    std::thread m_thread;
};
