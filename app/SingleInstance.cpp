/*
 * Lets a new start hand its request to the copy already running on the display, over a local
 * socket. AskRunningCopy is the blocking client: it sends one line and waits for the spy state.
 * CInstanceServer answers from the event loop, one line for each connection. Both ends use the
 * same line tables, and a start must ask before it calls Listen, which removes the socket it
 * finds.
 */
#include "app/SingleInstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <array>
#include <utility>

namespace
{
// The line end is part of each text and of the comparison, so "show" without it is no request.
constexpr std::array<std::pair<InstanceRequest, const char*>, 5> kRequests = {{
    {InstanceRequest::Show, "show\n"},
    {InstanceRequest::SpyOn, "spy on\n"},
    {InstanceRequest::SpyOff, "spy off\n"},
    {InstanceRequest::SpyToggle, "spy toggle\n"},
    {InstanceRequest::ConvertNow, "convert now\n"},
}};
constexpr const char* kSpyOn = "on\n";
constexpr const char* kSpyOff = "off\n";

// How long either end waits for the other's line.
constexpr int kAnswerMs = 5000;
constexpr int kRequestMs = 3000;

// One line, read as it comes: nothing once more than the bound came without a line end.
std::optional<QByteArray> TakeLine(QLocalSocket& socket)
{
    if (!socket.canReadLine())
        return std::nullopt;
    // A line of 100 bytes comes back cut before its end, and so equals no known line.
    return socket.readLine(kMaxInstanceMessage + 1);
}

bool TooLong(const QLocalSocket& socket)
{
    return !socket.canReadLine() && socket.bytesAvailable() > kMaxInstanceMessage;
}

// The display's name as one file-name part: ":0.1" and ":0" are one display, the screen aside.
QString DisplayKey(const QString& display)
{
    QString name = display;
    const qsizetype nColon = name.lastIndexOf(QLatin1Char(':'));
    // The dot is sought after the last colon, so dots in a host name stay: ":0.1" becomes ":0",
    // then "%3A0".
    const qsizetype nDot = name.indexOf(QLatin1Char('.'), nColon + 1);
    if (nColon >= 0 && nDot > nColon)
        name.truncate(nDot);
    QByteArray key = QUrl::toPercentEncoding(name, "-_");
    // Socket paths have a short length limit, so a long name is replaced by 40 hex digits of its
    // hash.
    if (key.size() > 40)
        key = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256).toHex().left(40);
    return QString::fromLatin1(key);
}
} // namespace

QByteArray FormatRequest(InstanceRequest request)
{
    for (const auto& [known, pszLine] : kRequests)
        if (known == request)
            return pszLine;
    return {};
}

std::optional<InstanceRequest> ParseRequest(const QByteArray& line)
{
    for (const auto& [request, pszLine] : kRequests)
        if (line == pszLine)
            return request;
    return std::nullopt;
}

QByteArray FormatSpyState(bool bSpy)
{
    return bSpy ? kSpyOn : kSpyOff;
}

std::optional<bool> ParseSpyState(const QByteArray& line)
{
    if (line == kSpyOn)
        return true;
    if (line == kSpyOff)
        return false;
    return std::nullopt;
}

QString InstanceSocketPath(const QString& display)
{
    // Qt checks that the directory is the user's alone (0700) and makes its fallback so.
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty() || display.isEmpty())
        return {};
    return dir + QLatin1String("/snipmark-") + DisplayKey(display);
}

InstanceAnswer AskRunningCopy(const QString& socketPath, InstanceRequest request)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(kAnswerMs))
    {
        // A missing socket and a refused connection, as a dead copy leaves behind, mean that
        // nobody listens. After other errors a copy may still be there.
        const bool bNobody = socket.error() == QLocalSocket::ServerNotFoundError ||
                             socket.error() == QLocalSocket::ConnectionRefusedError;
        return {bNobody ? InstanceAnswer::NoCopy : InstanceAnswer::NoAnswer};
    }
    socket.write(FormatRequest(request));
    socket.flush();
    // One deadline for the whole answer, however many pieces it comes in. With the connection's
    // own wait, a call can block for about 10 seconds.
    const QDeadlineTimer deadline(kAnswerMs);
    while (!socket.canReadLine() && !TooLong(socket) && !deadline.hasExpired() &&
           socket.state() == QLocalSocket::ConnectedState)
        socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
    // The server hangs up right after answering, so the buffer is read even when the connection is
    // gone.
    const std::optional<QByteArray> line = TakeLine(socket);
    const std::optional<bool> bSpy = line ? ParseSpyState(*line) : std::nullopt;
    if (!bSpy)
        return {InstanceAnswer::NoAnswer};
    return {InstanceAnswer::Answered, *bSpy};
}

CInstanceServer::CInstanceServer(std::function<bool(InstanceRequest)> handle)
    : m_handle(std::move(handle))
{
    connect(&m_server, &QLocalServer::newConnection, this, &CInstanceServer::OnNewConnection);
}

bool CInstanceServer::Listen(const QString& socketPath)
{
    // A leftover socket file would make listen fail.
    QLocalServer::removeServer(socketPath);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    return m_server.listen(socketPath);
}

void CInstanceServer::OnNewConnection()
{
    while (QLocalSocket* socket = m_server.nextPendingConnection())
    {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // Bound to the socket, so it lapses if the socket is deleted sooner.
        QTimer::singleShot(kRequestMs, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        // One line, one answer; what follows it is not read.
        const auto onData = [this, socket] {
            if (TooLong(*socket))
            {
                socket->abort();
                return;
            }
            const std::optional<QByteArray> line = TakeLine(*socket);
            if (!line)
                return;
            // Disconnected before the handler runs, so later data cannot start a second request.
            disconnect(socket, &QLocalSocket::readyRead, socket, nullptr);
            if (const std::optional<InstanceRequest> request = ParseRequest(*line))
                socket->write(FormatSpyState(m_handle(*request)));
            // Unlike abort, this sends the pending answer first. An unknown request gets none,
            // which the client reports as NoAnswer.
            socket->disconnectFromServer();
        };
        connect(socket, &QLocalSocket::readyRead, socket, onData);
        // The line may have arrived before the connection to readyRead was made, and would then
        // raise no signal.
        onData();
    }
}
