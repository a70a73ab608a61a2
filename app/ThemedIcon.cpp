#include "app/ThemedIcon.h"

#include <QFile>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include <algorithm>
#include <utility>

namespace
{
// The dark colours of res/icons/ and their light tones, each at least 4.5 to 1 against a dark
// window. The near-black ink takes the palette's text colour instead.
constexpr const char* kInk = "#202020";
constexpr std::pair<const char*, const char*> kLightTones[] = {
    {"#1040c0", "#86a8ff"}, // C++
    {"#108020", "#6cd66c"}, // VB
    {"#8020a0", "#d899f2"}, // IDL
    {"#a04000", "#ffa366"}, // DEF
};

// The sizes a toolbar, a menu and a tray ask for, at one and two device pixels a point.
constexpr int kSizes[] = {16, 22, 24, 32, 44, 48, 64};
} // namespace

bool IsDarkPalette(const QPalette& palette)
{
    return palette.color(QPalette::Window).lightness() < 128;
}

QIcon ThemedIcon(const QString& path, const QPalette& palette)
{
    if (!IsDarkPalette(palette))
        return QIcon(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QIcon(path);
    QByteArray svg = file.readAll();
    svg.replace(kInk, palette.color(QPalette::WindowText).name().toLatin1());
    for (const auto& [pszDark, pszLight] : kLightTones)
        svg.replace(pszDark, pszLight);
    QSvgRenderer renderer(svg);
    QIcon icon;
    for (const int size : kSizes)
    {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QIcon HaloedIcon(const QString& path, const QPalette& palette)
{
    const QIcon icon = ThemedIcon(path, palette);
    const QColor halo = IsDarkPalette(palette) ? Qt::black : Qt::white;
    QIcon haloed;
    for (const int size : kSizes)
    {
        const QPixmap drawn = icon.pixmap(size, size);
        QPixmap silhouette = drawn;
        {
            QPainter painter(&silhouette);
            painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            painter.fillRect(silhouette.rect(), halo);
        }
        QPixmap pixmap(drawn.size());
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        const int width = std::max(1, size / 16);
        for (int dx = -width; dx <= width; dx += width)
            for (int dy = -width; dy <= width; dy += width)
                painter.drawPixmap(dx, dy, silhouette);
        painter.drawPixmap(0, 0, drawn);
        painter.end();
        haloed.addPixmap(pixmap);
    }
    return haloed;
}
