#include "app/ThemedIcon.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QtTest>

#include <algorithm>
#include <cmath>

namespace
{
double Luminance(QColor colour)
{
    const auto linear = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

// The contrast ratio of two colours, 1 to 21.
double Contrast(QColor a, QColor b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QPalette Palette(const char* pszWindow, const char* pszText)
{
    QPalette palette{QColor(pszText), QColor(pszWindow)};
    palette.setColor(QPalette::Window, QColor(pszWindow));
    palette.setColor(QPalette::WindowText, QColor(pszText));
    return palette;
}

// Of the icon's outline at 16 by 16 (the pixels it draws next to one it leaves empty), the share
// that stands out at least 3 to 1 from the palette's window colour, as a part of a user
// interface must. Fills inside, such as a white page, may be as light as the window.
double VisibleShare(const QIcon& icon, const QPalette& palette)
{
    const QColor background = palette.color(QPalette::Window);
    const QImage drawn = icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    QImage shown(drawn.size(), QImage::Format_ARGB32);
    shown.fill(background);
    QPainter(&shown).drawImage(0, 0, drawn);
    const auto isInk = [&](int x, int y) {
        return drawn.rect().contains(x, y) && qAlpha(drawn.pixel(x, y)) >= 128;
    };
    int nOutline = 0;
    int nVisible = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
        {
            if (!isInk(x, y) ||
                (isInk(x - 1, y) && isInk(x + 1, y) && isInk(x, y - 1) && isInk(x, y + 1)))
                continue;
            ++nOutline;
            if (Contrast(shown.pixelColor(x, y), background) >= 3)
                ++nVisible;
        }
    return nOutline ? double(nVisible) / nOutline : 0;
}

QPalette Light()
{
    return Palette("#efefef", "#000000");
}

QPalette Dark()
{
    return Palette("#2b2b2b", "#e6e6e6");
}
} // namespace

class ThemedIconTest : public QObject
{
    Q_OBJECT

private slots:
    // The toolbar's and the tray's images.
    void readsOnLightAndDarkPalettes_data()
    {
        QTest::addColumn<QString>("path");
        for (const char* name : {"spy", "properties", "pre", "cpp", "vb", "idl", "def", "tray-on",
                                 "tray-off"})
            QTest::newRow(name) << QStringLiteral(":/icons/%1.svg").arg(QLatin1String(name));
    }

    void readsOnLightAndDarkPalettes()
    {
        QFETCH(QString, path);
        QVERIFY(!IsDarkPalette(Light()));
        QVERIFY(IsDarkPalette(Dark()));
        for (const QPalette& palette : {Light(), Dark()})
        {
            const double share = VisibleShare(ThemedIcon(path, palette), palette);
            QVERIFY2(share >= 0.5, qPrintable(QString("%1 on %2: %3 of its pixels stand out")
                                                  .arg(path, palette.color(QPalette::Window).name())
                                                  .arg(share)));
        }
    }

    // What the measure catches: the spectacles and the letters as drawn for light palettes
    // vanish on a dark one.
    void darkInkVanishesOnADarkPalette()
    {
        for (const char* pszPath : {":/icons/spy.svg", ":/icons/pre.svg", ":/icons/cpp.svg"})
            QVERIFY2(VisibleShare(QIcon(pszPath), Dark()) < 0.5, pszPath);
    }
};

QTEST_MAIN(ThemedIconTest)
#include "ThemedIconTest.moc"
