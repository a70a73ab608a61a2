#pragma once

#include "platform/ClipboardPolicy.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

class QSocketNotifier;

// One read through a pipe's end, on the event loop and never blocking it: everything until the
// writer closes its end. Each step (any progress) and the whole transfer are bounded in time, and
// the size too (ClipboardPolicy's bounds); a peer that stops, or sends too much, is dropped.
class CPipeTransfer : public QObject
{
public:
    // Called once, from the event loop, when the transfer ends: with the bytes read, or nullopt
    // on a failure or a timeout. The pipe is closed by then.
    using Done = std::function<void(std::optional<std::string>)>;

    // Takes fd over and reads from it, at most nMaxBytes.
    CPipeTransfer(int fd, Done done, QObject* parent = nullptr,
                  size_t nMaxBytes = ClipboardPolicy::kMaxTextBytes);
    ~CPipeTransfer() override;

private:
    void OnReady();
    void Finish(bool bOk);

    int m_nFd;
    size_t m_nMaxBytes;
    std::string m_received;
    Done m_done;
    QSocketNotifier* m_pNotifier = nullptr;
    QTimer m_step;
    QTimer m_transfer;
};
