/*
 * Paints styled text in two passes. LinesOf first breaks the runs into lines of segments, already
 * cut to what the largest picture can hold; CodePicture then sizes the image by the longest line
 * and the number of lines, and paints the segments on a grid. A column is one UTF-16 unit and as
 * wide as the font's M, so text and backgrounds line up only in a fixed-width font. CodePicturePng
 * encodes the same picture in memory.
 */
#include "spy/CodePicture.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <vector>

namespace
{
constexpr qreal kMargin = 12;
constexpr int kTabColumns = 4;
// Stands for what was cut off a line, or for the lines cut off the end.
const QString kCutMark = QStringLiteral("\u2026");

struct Segment
{
    TextStyle style;
    QString text;
};
using Line = std::vector<Segment>;

int Columns(const Line& line)
{
    int nColumns = 0;
    for (const Segment& segment : line)
        nColumns += static_cast<int>(segment.text.size());
    return nColumns;
}

// The runs as lines of segments, tabs as spaces, other control characters left out; a line
// longer than nMaxColumns cut with the mark at its end, and no more than nMaxLines lines, the
// last the mark alone where some were cut.
std::vector<Line> LinesOf(const StyledText& text, int nMaxColumns, int nMaxLines)
{
    // There is a line from the start, so an empty text still gives one. The column and the cut
    // flag live outside the loop over runs because a line may span several.
    std::vector<Line> lines(1);
    int nColumns = 0;
    bool bLineCut = false;
    bool bLinesCut = false;
    for (const StyledRun& run : text.runs)
    {
        const QString runText = QString::fromUtf8(run.text.data(), static_cast<qsizetype>(run.text.size()));
        for (const QChar c : runText)
        {
            if (c == QLatin1Char('\n'))
            {
                // With room for three lines, the third newline of a, b, c, d stops the work, and
                // the mark then replaces c: a, b and the mark remain.
                if (static_cast<int>(lines.size()) == nMaxLines)
                {
                    bLinesCut = true;
                    break;
                }
                lines.emplace_back();
                nColumns = 0;
                bLineCut = false;
                continue;
            }
            QString piece;
            // A tab fills up to the next multiple of four: at column 5 it becomes 4 - 1 = 3 spaces
            // and ends at column 8.
            if (c == QLatin1Char('\t'))
                piece = QString(kTabColumns - nColumns % kTabColumns, QLatin1Char(' '));
            else if (c.unicode() >= 0x20 && c.unicode() != 0x7f)
                piece = c;
            if (piece.isEmpty() || bLineCut)
                continue;
            Line& line = lines.back();
            // With ten columns, a tab at column 8 would reach column 12: it shrinks to one space,
            // and the mark takes the tenth column. The rest of the line is then skipped up to its
            // newline.
            if (nColumns + piece.size() > nMaxColumns)
            {
                // The mark takes the last column.
                piece.truncate(std::max<qsizetype>(0, nMaxColumns - 1 - nColumns));
                bLineCut = true;
            }
            if (line.empty() || !(line.back().style == run.style))
                line.push_back({run.style, {}});
            line.back().text += piece;
            nColumns += static_cast<int>(piece.size());
            if (bLineCut)
            {
                Segment& last = line.back();
                last.text.truncate(last.text.size() - std::max(0, nColumns - (nMaxColumns - 1)));
                line.push_back({{}, kCutMark});
                nColumns = nMaxColumns;
            }
        }
        // The break above leaves only the loop over this run's characters.
        if (bLinesCut)
            break;
    }
    if (bLinesCut)
        lines.back() = {{{}, kCutMark}};
    return lines;
}

QColor ColourOf(int32_t nColour, QRgb fallback)
{
    // The alpha byte is ignored here, so a colour held as plain 0xRRGGBB comes out opaque.
    return QColor::fromRgb(nColour == kNoColour ? fallback : static_cast<QRgb>(nColour));
}
} // namespace

QImage CodePicture(const StyledText& text, const QFont& font, qreal nScale)
{
    nScale = std::clamp<qreal>(nScale, 1, 8);
    const QFontMetricsF metrics(font);
    const qreal advance = std::max<qreal>(1, metrics.horizontalAdvance(QLatin1Char('M')));
    const qreal lineHeight = std::max<qreal>(1, metrics.lineSpacing());
    // In points, not pixels: at scale 2 this is 4096 / 2 - 24 = 2024, which holds 253 columns of 8
    // points. The clamp of the scale to 8 keeps it positive.
    const qreal maxSide = kMaxPictureSide / nScale - 2 * kMargin;
    const std::vector<Line> lines =
        LinesOf(text, std::max(2, static_cast<int>(maxSide / advance)), std::max(2, static_cast<int>(maxSide / lineHeight)));
    int nColumns = 1;
    for (const Line& line : lines)
        nColumns = std::max(nColumns, Columns(line));
    const QSizeF size(nColumns * advance + 2 * kMargin, static_cast<qreal>(lines.size()) * lineHeight + 2 * kMargin);
    // A very large font can still pass the limit, as at least two columns and two lines are
    // allowed; the image is then clipped.
    QImage image((size * nScale).toSize().boundedTo(QSize(kMaxPictureSide, kMaxPictureSide)), QImage::Format_RGB32);
    if (image.isNull())
        return image;
    // Lets the painter work in points; without it the text would cover only part of a scaled
    // image.
    image.setDevicePixelRatio(nScale);
    const QColor background = ColourOf(text.block.nBackground, 0xffffff);
    const QColor foreground = ColourOf(text.block.nColour, 0x000000);
    image.fill(background);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    qreal y = kMargin;
    for (const Line& line : lines)
    {
        qreal x = kMargin;
        for (const Segment& segment : line)
        {
            // Counted in columns, not measured, so that a bold or italic segment does not shift
            // what follows it.
            const qreal width = static_cast<qreal>(segment.text.size()) * advance;
            if (segment.style.nBackground != kNoColour)
                painter.fillRect(QRectF(x, y, width, lineHeight), ColourOf(segment.style.nBackground, 0));
            QFont shown = font;
            // The block's bold and italic add to the segment's: a segment cannot turn them off.
            shown.setBold(segment.style.bBold || text.block.bBold);
            shown.setItalic(segment.style.bItalic || text.block.bItalic);
            painter.setFont(shown);
            painter.setPen(segment.style.nColour == kNoColour ? foreground : ColourOf(segment.style.nColour, 0));
            // Text is placed by its baseline, hence the ascent below the line's top.
            painter.drawText(QPointF(x, y + metrics.ascent()), segment.text);
            x += width;
        }
        y += lineHeight;
    }
    return image;
}

std::string CodePicturePng(const StyledText& text, const QFont& font, qreal nScale)
{
    const QImage image = CodePicture(text, font, nScale);
    QByteArray png;
    QBuffer buffer(&png);
    // A failure at any point gives the empty string, never a PNG broken off halfway.
    if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return {};
    return png.toStdString();
}
