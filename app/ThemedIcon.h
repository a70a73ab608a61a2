#pragma once

#include <QIcon>
#include <QPalette>

// True when the palette's windows are dark, so that dark ink would vanish on them.
bool IsDarkPalette(const QPalette& palette);

// The icon of the SVG file at path as it reads on the palette: as drawn on a light one; on a
// dark one, its dark ink in the palette's text colour and its coloured letters in light tones.
QIcon ThemedIcon(const QString& path, const QPalette& palette);
