#include "platform/wayland/DataControl.h"
#include "platform/wayland/WaylandClipboard.h"

#include <chrono>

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

std::optional<QString> WaylandProbe()
{
    const DataControlProtocol* protocol = OfferedDataControl(nullptr, kProbeTimeout);
    if (!protocol)
        return std::nullopt;
    return ClipboardName(QLatin1String(protocol->pszProtocol));
}

std::unique_ptr<IClipboard> CreateWaylandClipboard(QString& name)
{
    auto pClipboard = std::make_unique<CWaylandClipboard>();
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
