/*
 * Returns the system's fixed font if it resolves to a fixed-pitch one, else the first Latin family
 * that passes the checks, and failing that the system's font after all.
 */
#include "spy/FixedWidthFont.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QStringList>

QFont FixedWidthFont()
{
    const QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (QFontInfo(font).fixedPitch())
        return font;
    for (const QString& family : QFontDatabase::families(QFontDatabase::Latin))
    {
        if (!QFontDatabase::isFixedPitch(family) || QFontDatabase::isPrivateFamily(family))
            continue;
        // Copied so that the substitute keeps the system font's size.
        QFont candidate = font;
        candidate.setFamily(family);
        const QFontMetrics metrics(candidate);
        if (QFontInfo(candidate).fixedPitch() &&
            metrics.horizontalAdvance(QLatin1Char('i')) == metrics.horizontalAdvance(QLatin1Char('W')))
            return candidate;
    }
    return font;
}
