/*
 * Bundles a platform check, a probe and a factory into the X11 clipboard's backend entry.
 */
#include "platform/x11/X11Clipboard.h"

namespace
{
bool X11MayServe(bool bForced)
{
    // When forced, Qt's platform is not even asked.
    return bForced || CQtClipboard::QtPlatform() == QLatin1String("xcb");
}

std::optional<QString> X11Probe()
{
    // Tests no connection, so the result is never empty.
    return QStringLiteral("X11");
}

std::unique_ptr<IClipboard> CreateX11Clipboard(QString& name)
{
    name = QStringLiteral("X11");
    return std::make_unique<CX11Clipboard>();
}
} // namespace

const ClipboardBackend kX11Backend{"x11", X11MayServe, X11Probe, CreateX11Clipboard, true};
