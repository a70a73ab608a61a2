#pragma once

#include "engine/InlineStyle.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A colour as 0xRRGGBB, or kNoColour for the surrounding one.
constexpr int32_t kNoColour = -1;

struct TextStyle
{
    int32_t nColour = kNoColour;
    int32_t nBackground = kNoColour;
    bool bBold = false;
    bool bItalic = false;

    bool operator==(const TextStyle&) const = default;
};

// A run of text in one style: UTF-8 as the result holds it, entities read, each line ended by
// "\n".
struct StyledRun
{
    TextStyle style;
    std::string text;
};

// A conversion result as a reader sees it: the block's own colours (those of the elements that
// open before its first character, the "All" decoration's) and the runs of its text.
struct StyledText
{
    TextStyle block;
    std::vector<StyledRun> runs;
};

// Reads a result's HTML with the class styles inline: the colours, bold and italic of STYLE
// attributes, B, STRONG, I, EM and FONT COLOR; BR ends a line, and so does a line end in the
// "Preformatted text" mode (bPreformatted), where it stands for itself. Any other tag shows
// nothing; an unclosed one, or a lone "<", is text. Nesting deeper than a bound takes no style.
StyledText ReadStyledText(std::string_view result, bool bPreformatted,
                          const ClassStyles& styles = DefaultClassStyles());

// The value of a CSS colour: "#rgb", "#rrggbb", "rgb(r, g, b)" or a basic name; kNoColour for
// anything else.
int32_t ReadColour(std::string_view value);
