#pragma once

#include "engine/StyledText.h"

#include <string>

// The text/rtf flavour of a result, for word processors: the runs in their colours, bold and
// italic, on the block's background, in a monospace font; every character that is no ASCII as
// its Unicode value, so the bytes are plain ASCII whatever the text.
std::string RtfFlavour(const StyledText& text);
