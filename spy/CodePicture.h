#pragma once

#include "engine/StyledText.h"

#include <QFont>
#include <QImage>

#include <string>

// The picture of a result for chat programs and slides: its text in a fixed-width font, in its
// colours on the block's background (white and black where it has none), with a margin, at
// nScale device pixels to the point. No side grows past kMaxPictureSide pixels: a line too long
// is cut with a mark, and so are the lines past the last that fits.
constexpr int kMaxPictureSide = 4096;

QImage CodePicture(const StyledText& text, const QFont& font, qreal nScale);
// The same as PNG; empty when it cannot be made.
std::string CodePicturePng(const StyledText& text, const QFont& font, qreal nScale);
