#pragma once

#include <QFont>

// The system's fixed-width font. Where fontconfig does not mark it as one (Noto Sans Mono), a
// Latin family that it marks, and whose letters are all as wide.
QFont FixedWidthFont();
