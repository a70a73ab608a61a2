/*
 * Supplies the fallback clipboard backend, which accepts every session and whose probe asks the
 * desktop nothing.
 */
#include "platform/QtClipboard.h"

#include <QGuiApplication>

QString CQtClipboard::QtPlatform()
{
    const QString name = QGuiApplication::platformName();
    // The xcb default covers an unset variable, not an empty one.
    return name.isEmpty() ? qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("xcb")) : name;
}

namespace
{
bool QtMayServe(bool)
{
    return true;
}

std::optional<QString> QtProbe()
{
    return QStringLiteral("Qt, this program alone");
}

std::unique_ptr<IClipboard> CreateQtClipboard(QString& name)
{
    // QtProbe always holds a value, so this needs no check.
    name = *QtProbe();
    return std::make_unique<CQtClipboard>();
}
} // namespace

const ClipboardBackend kQtBackend{"qt", QtMayServe, QtProbe, CreateQtClipboard, false};
