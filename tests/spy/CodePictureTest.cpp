// The picture of a result: its size follows the text at twice the scale, its colours the
// configuration's, and no side grows past the bound whatever the text.
#include "spy/CodePicture.h"
#include "spy/FixedWidthFont.h"

#include "configs/ReadyMade.h"

#include <QtTest>

class CodePictureTest : public QObject
{
    Q_OBJECT

private slots:
    void sizeFollowsTheTextAndTheScale();
    // Qt Test calls colours_data first, then colours once for each row it adds; the two names must
    // keep this pairing.
    void colours_data();
    void colours();
    void noSideGrowsPastTheBound_data();
    void noSideGrowsPastTheBound();
};

void CodePictureTest::sizeFollowsTheTextAndTheScale()
{
    const QFont font = FixedWidthFont();
    const QFontMetricsF metrics(font);
    // Three lines, the longest of 11 characters, give the 3 and the 11 below; the tabbed line
    // takes only 4 + 1 = 5 columns. Each CRLF must count as one break and add no width.
    const StyledText text = ReadStyledText("<PRE>ab\r\n\tc\r\nlonger line</PRE>", true);
    for (const qreal nScale : {1.0, 2.0, 3.0})
    {
        const QImage picture = CodePicture(text, font, nScale);
        const qreal width = 11 * metrics.horizontalAdvance('M') + 24;
        const qreal height = 3 * metrics.lineSpacing() + 24;
        // The 24 is added before scaling and rounding comes last: at scale 2 the width is twice
        // the sum of 11 advances and 24, then rounded.
        QCOMPARE(picture.width(), qRound(width * nScale));
        QCOMPARE(picture.height(), qRound(height * nScale));
    }
    // A tab goes to the next fourth column.
    QCOMPARE(CodePicture(ReadStyledText("\t\tx", true), font, 1).width(),
             qRound(9 * metrics.horizontalAdvance('M') + 24));
}

// The names must match those of ReadyMadeConfigurations() letter for letter, or colours ends in
// its QFAIL.
void CodePictureTest::colours_data()
{
    QTest::addColumn<QString>("configuration");
    QTest::addColumn<QRgb>("background");
    QTest::newRow("web") << "Web (CSS classes)" << qRgb(255, 255, 255);
    QTest::newRow("mail") << "Mail (inline colours)" << qRgb(255, 255, 255);
    QTest::newRow("dark") << "Dark block (inline colours)" << qRgb(0x1e, 0x1e, 0x1e);
}

void CodePictureTest::colours()
{
    QFETCH(QString, configuration);
    QFETCH(QRgb, background);
    for (const auto& [name, set] : ReadyMadeConfigurations())
    {
        if (QString::fromStdString(name) != configuration)
            continue;
        const std::string result = set.m_slots[DecorationSet::All] + set.m_slots[DecorationSet::Keyword] +
                                   "return" + set.m_slots[DecorationSet::Keyword + DecorationSet::kAfter] +
                                   " x;" + set.m_slots[DecorationSet::All + DecorationSet::kAfter];
        const QImage picture = CodePicture(ReadStyledText(result, true), FixedWidthFont(), 2);
        // Opposite corners lie away from the glyphs, so the background has to fill the whole
        // picture.
        QCOMPARE(picture.pixel(0, 0), background);
        QCOMPARE(picture.pixel(picture.width() - 1, picture.height() - 1), background);
        // The keyword's colour is among the pixels.
        const QRgb keyword = configuration.startsWith("Dark") ? qRgb(0x83, 0xaa, 0xf8) : qRgb(0x37, 0x70, 0xe2);
        // Antialiased edges blend two colours, so the search needs one pixel that a stroke covers
        // fully; it stops at the first.
        bool bFound = false;
        for (int y = 0; y < picture.height() && !bFound; ++y)
            for (int x = 0; x < picture.width() && !bFound; ++x)
                bFound = picture.pixel(x, y) == keyword;
        QVERIFY2(bFound, qPrintable(configuration));
        return;
    }
    QFAIL("no such configuration");
}

void CodePictureTest::noSideGrowsPastTheBound_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("a long line") << QByteArray(200000, 'x');
    QTest::newRow("many lines") << QByteArray(200000, '\n');
    // At four columns a tab this asks for 800000 columns, four times the long line.
    QTest::newRow("many tabs") << QByteArray(200000, '\t');
    // 3000 lines of 3000 characters, 9003000 bytes with the line breaks, so both sides are large
    // at once.
    QTest::newRow("both") << QByteArray("x").repeated(3000).append('\n').repeated(3000);
}

void CodePictureTest::noSideGrowsPastTheBound()
{
    QFETCH(QByteArray, text);
    for (const qreal nScale : {1.0, 2.0, 8.0, 100.0})
    {
        const QImage picture = CodePicture(ReadStyledText(text.toStdString(), true), FixedWidthFont(), nScale);
        // Checked first because a null image has width and height 0 and would pass both bounds.
        QVERIFY(!picture.isNull());
        QVERIFY(picture.width() <= kMaxPictureSide);
        QVERIFY(picture.height() <= kMaxPictureSide);
    }
}

// QTEST_MAIN creates the GUI application that fonts and their metrics need.
QTEST_MAIN(CodePictureTest)
#include "CodePictureTest.moc"
