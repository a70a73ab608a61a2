#pragma once

#include <QIcon>
#include <QPalette>

// True when the palette's windows are dark, so that dark ink would vanish on them.
bool IsDarkPalette(const QPalette& palette);

// The icon of the SVG file at path as it reads on the palette: as drawn on a light one; on a
// dark one, its dark ink in the palette's text colour and its coloured letters in light tones.
QIcon ThemedIcon(const QString& path, const QPalette& palette);

// The same with a thin halo in the tone opposite to its ink, so that it reads on a panel of
// either tone, whatever the palette: for the tray, whose panel need not follow it.
QIcon HaloedIcon(const QString& path, const QPalette& palette);
