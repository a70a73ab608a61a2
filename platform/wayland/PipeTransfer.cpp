/*
 * Collects what a pipe delivers into a string on the Qt event loop. The notifier drives OnReady(),
 * which reads until the pipe is empty or its turn is over. The end of the data, an error, too many
 * bytes and either timer lead to Finish(), which closes the pipe and hands over the result.
 */
#include "platform/wayland/PipeTransfer.h"

#include "platform/ReadBuffer.h"

#include <QSocketNotifier>

#include <cerrno>
#include <new>

#include <fcntl.h>
#include <unistd.h>

namespace
{
constexpr size_t kChunk = 64 * 1024;
// At most 16 * 64 KiB = 1 MiB a turn; the notifier fires again while data is left.
constexpr int kChunksPerTurn = 16;
} // namespace

CPipeTransfer::CPipeTransfer(int fd, Done done, QObject* parent, size_t nMaxBytes)
    : QObject(parent), m_nFd(fd), m_nMaxBytes(nMaxBytes), m_done(std::move(done))
{
    // OnReady() reads on until EAGAIN; on a blocking pipe that last read would stall the event
    // loop.
    fcntl(m_nFd, F_SETFL, fcntl(m_nFd, F_GETFL) | O_NONBLOCK);
    m_pNotifier = new QSocketNotifier(m_nFd, QSocketNotifier::Read, this);
    connect(m_pNotifier, &QSocketNotifier::activated, this, &CPipeTransfer::OnReady);
    for (QTimer* timer : {&m_step, &m_transfer})
    {
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, [this] { Finish(false); });
    }
    m_step.start(ClipboardPolicy::kStepTimeout);
    m_transfer.start(ClipboardPolicy::kTransferTimeout);
}

// Destroyed before its end, a transfer closes the pipe without calling back.
CPipeTransfer::~CPipeTransfer()
{
    if (m_nFd >= 0)
        close(m_nFd);
}

void CPipeTransfer::OnReady()
{
    // A few chunks at a time, so that a fast peer cannot hold the event loop.
    char buffer[kChunk];
    bool bProgress = false;
    for (int nChunks = 0; nChunks < kChunksPerTurn; ++nChunks)
    {
        const ssize_t n = read(m_nFd, buffer, sizeof buffer);
        if (n == 0)
            return Finish(true);
        if (n > 0 && m_received.size() + static_cast<size_t>(n) > m_nMaxBytes)
            return Finish(false);
        try
        {
            if (n > 0)
                AppendRead(m_received, {buffer, static_cast<size_t>(n)});
        }
        catch (const std::bad_alloc&)
        {
            return Finish(false);
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN)
            return Finish(false);
        if (n < 0)
            break;
        bProgress = true;
    }
    // Only the step timer starts anew; m_transfer runs on, so a slow trickle still ends.
    if (bProgress)
        m_step.start(ClipboardPolicy::kStepTimeout);
}

void CPipeTransfer::Finish(bool bOk)
{
    if (m_nFd < 0)
        return;
    m_pNotifier->setEnabled(false);
    m_step.stop();
    m_transfer.stop();
    close(m_nFd);
    m_nFd = -1;
    std::optional<std::string> result;
    if (bOk)
        result = std::move(m_received);
    m_received = std::string();
    // The callback may delete us: nothing of ours is touched after it.
    Done done = std::move(m_done);
    done(std::move(result));
}
