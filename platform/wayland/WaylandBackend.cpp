#include "platform/wayland/DataControl.h"
#include "platform/wayland/WaylandClipboard.h"

#include <chrono>
#include <mutex>
#include <optional>
#include <utility>

namespace
{
// How long the compositor may take to tell what it offers.
constexpr std::chrono::seconds kProbeTimeout{2};

QString ClipboardName(const QString& protocol)
{
    return QStringLiteral("Wayland %1").arg(protocol);
}

bool WaylandMayServe(bool bForced)
{
    const QString qtPlatform = CQtClipboard::QtPlatform();
    const bool bDesktop = qtPlatform == QLatin1String("xcb") || qtPlatform.startsWith(QLatin1String("wayland"));
    return (bForced || bDesktop) && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// The last probe's connection, kept for the clipboard made next: the probe runs on a thread
// of its own, and connecting again on the window's thread could hold it as long as a
// compositor that stopped answering makes it wait.
std::mutex g_probedMutex;
std::optional<DataControlConnection> g_probed;

void KeepProbed(std::optional<DataControlConnection> connection)
{
    const std::lock_guard lock(g_probedMutex);
    if (g_probed)
        Disconnect(*g_probed);
    g_probed = connection;
}

std::optional<DataControlConnection> TakeProbed()
{
    const std::lock_guard lock(g_probedMutex);
    return std::exchange(g_probed, std::nullopt);
}

std::optional<QString> WaylandProbe()
{
    std::optional<DataControlConnection> connection = ConnectDataControl(nullptr, kProbeTimeout);
    if (!connection)
        return std::nullopt;
    const QString name = ClipboardName(QLatin1String(connection->globals.protocol->pszProtocol));
    KeepProbed(connection);
    return name;
}

std::unique_ptr<IClipboard> CreateWaylandClipboard(QString& name)
{
    const std::optional<DataControlConnection> probed = TakeProbed();
    auto pClipboard = probed ? std::make_unique<CWaylandClipboard>(*probed) : std::make_unique<CWaylandClipboard>();
    if (!pClipboard->IsOpen())
        return nullptr;
    name = ClipboardName(pClipboard->ProtocolName());
    return pClipboard;
}
} // namespace

const ClipboardBackend kWaylandBackend{
    "wayland", WaylandMayServe, WaylandProbe, CreateWaylandClipboard, true,
    QT_TRANSLATE_NOOP("Platform", "snipmark: SNIPMARK_PLATFORM=wayland, but no Wayland compositor offering data "
                                  "control answers on WAYLAND_DISPLAY; choosing by the session\n")};
