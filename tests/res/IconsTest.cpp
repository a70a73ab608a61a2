#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QTest>

// Every icon the program asks for must exist and draw something at the sizes a
// toolbar, a tray and a desktop ask for; a broken file or a missing SVG icon
// engine would show an empty button instead.
class IconsTest : public QObject {
    Q_OBJECT

private slots:
    void drawsAtEverySize_data()
    {
        QTest::addColumn<QString>("path");
        for (const char* name : {"snipmark", "spy", "properties", "pre", "cpp", "vb", "idl", "def",
                                 "save-config", "delete-config", "tray-on", "tray-off"})
            QTest::newRow(name) << QStringLiteral(":/icons/%1.svg").arg(QLatin1String(name));
    }

    void drawsAtEverySize()
    {
        QFETCH(QString, path);
        QVERIFY2(QFile::exists(path), qPrintable(path));
        const QIcon icon(path);
        for (int size : {16, 22, 24, 32, 48, 64, 256}) {
            const QImage image = icon.pixmap(size, size).toImage();
            QCOMPARE(image.size(), QSize(size, size));
            QVERIFY2(OpaquePixels(image) > size * size / 20,
                     qPrintable(QStringLiteral("%1 is nearly empty at %2 px").arg(path).arg(size)));
        }
    }

    // The "off" tray icon must be told from the "on" one at a glance.
    void trayIconsDiffer()
    {
        const QImage on = QIcon(QStringLiteral(":/icons/tray-on.svg")).pixmap(16, 16).toImage();
        const QImage off = QIcon(QStringLiteral(":/icons/tray-off.svg")).pixmap(16, 16).toImage();
        QVERIFY(on != off);
    }

private:
    static int OpaquePixels(const QImage& image)
    {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += qAlpha(image.pixel(x, y)) > 128;
        return count;
    }
};

QTEST_MAIN(IconsTest)
#include "IconsTest.moc"
