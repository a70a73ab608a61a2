/*
 * Builds the default HTML decorations and tab size.
 */
#include "engine/DecorationSet.h"

DecorationSet DecorationSet::Defaults()
{
    DecorationSet set;
    // Must follow Slot order: Number is 4, so its closing tag sits at 4 + 7 = 11.
    set.m_slots = {
        "<SPAN CLASS=KEYWORD>", "<SPAN CLASS=COMMENT>", "<SPAN CLASS=PREPROCESSOR>",
        "<SPAN CLASS=CHARACTER>", "<SPAN CLASS=NUMBER>", "<SPAN CLASS=STRING>", "<PRE>",
        "</SPAN>", "</SPAN>", "</SPAN>", "</SPAN>", "</SPAN>", "</SPAN>", "</PRE>",
    };
    set.m_nTabSize = 4;
    return set;
}
