#pragma once

#include "engine/Converter.h"
#include "engine/DecorationSet.h"
#include "engine/Scan.h"

#include <string>
#include <string_view>

extern const char* const kConversionErrorText;

// What one conversion gave.
struct Conversion
{
    enum Outcome
    {
        Converted,
        NoConverter,  // the language's converter could not be built
        TabsTooWide,  // the tabs would take more memory than a text may
        OutOfMemory,
        Failed,       // the converter failed in any other way
    };
    Outcome outcome = Failed;
    // The converted text, in the block decorations when asked for; the error text otherwise.
    std::string strResult;
};

// The one conversion step of the spy and the command line: the converter's result for the text
// up to its first NUL (nothing past its end is read), wrapped in the "All" and "All2"
// decorations when bWrap. A tab grows into its form in the mode bPreformatted; tabs that would
// grow past all bounds fail before the converter runs.
Conversion ConvertText(CConverter* pConverter, int bPreformatted, const DecorationSet& decorations,
                       const ScannedText& text, bool bWrap = true);

// As ConvertText for a text that the caller gives up, into one result string that grows as the
// converter hands it pieces: the pages of the text go back to the system as the converter passes
// them, so that the text and its result are not both whole in memory.
Conversion ConvertGivenText(CConverter* pConverter, int bPreformatted, const DecorationSet& decorations,
                            std::string text, bool bWrap = true);

// As ConvertText, the result handed to sink in pieces as they are made, so that it is never
// whole in memory; the same bytes in the end. Nothing reaches the sink when the converter is
// missing or the tabs too wide; a failure later leaves it with the beginning of the result.
Conversion::Outcome ConvertTextTo(CConverter* pConverter, int bPreformatted,
                                  const DecorationSet& decorations, const ScannedText& text, bool bWrap,
                                  COutputSink& sink);

// The beginning of a result too long to show whole: at most nLimit bytes, cut after the last
// line end within them where there is one, so that no line is shown in part.
std::string_view BeginningOf(std::string_view text, size_t nLimit);
