#pragma once

#include <QByteArray>
#include <QLocalServer>
#include <QString>

#include <functional>
#include <optional>

// What a new start of snipmark asks of the copy that runs on its display already.
enum class InstanceRequest
{
    Show,
    SpyOn,
    SpyOff,
    SpyToggle,
    ConvertNow,
};

// One line of ASCII each way: the request ("show", "spy on", "spy off", "spy toggle",
// "convert now"), answered
// with the spy state after it ("on", "off"). Anything else, or more than kMaxInstanceMessage
// bytes, is no message.
constexpr qsizetype kMaxInstanceMessage = 32;
QByteArray FormatRequest(InstanceRequest request);
std::optional<InstanceRequest> ParseRequest(const QByteArray& line);
QByteArray FormatSpyState(bool bSpy);
std::optional<bool> ParseSpyState(const QByteArray& line);

// The socket of the copy on the display, in the user's runtime directory ($XDG_RUNTIME_DIR, or
// Qt's private fallback when that is unset or not the user's own); empty when there is none.
QString InstanceSocketPath(const QString& display);

// What became of a request to the running copy.
struct InstanceAnswer
{
    enum Outcome
    {
        NoCopy,   // none listens on the socket
        Answered, // bSpy holds the state after the request
        NoAnswer, // one listens, but gave no valid answer in time
    } outcome;
    bool bSpy = false;
};

InstanceAnswer AskRunningCopy(const QString& socketPath, InstanceRequest request);

// The running copy's end: answers each request with handle's spy state. A peer gets a few
// seconds for its one line.
class CInstanceServer : public QObject
{
    Q_OBJECT

public:
    explicit CInstanceServer(std::function<bool(InstanceRequest)> handle);

    // Takes the socket over, also from a copy that died without removing it: call only once no
    // copy answered, under the lock that keeps two starts from doing so at once.
    bool Listen(const QString& socketPath);

private:
    void OnNewConnection();

    QLocalServer m_server;
    std::function<bool(InstanceRequest)> m_handle;
};
