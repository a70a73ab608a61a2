#pragma once

#include "engine/Converter.h"
#include "engine/DecorationSet.h"

#include <memory>
#include <string>

// Set while a spy cycle runs, so that the change our own write causes converts nothing.
extern int g_bInSpyCycle;

extern const char* const kConversionErrorText;

// Rich paste offers text/html for results up to this size; a larger one goes as text alone. Its
// html, about twice as large again, would take the memory past all bounds, and rich editors
// choke on far less.
constexpr size_t kMaxRichPasteResult = size_t{8} << 20;

// The conversion step: the converted text in the block decorations, or the error text when
// anything fails (also when there is no converter, and when the tabs would grow too wide in
// the form of the mode bPreformatted).
std::string ConvertClipboardText(CConverter* pConverter, int bPreformatted,
                                 const DecorationSet& decorations, const char* text);

// What a spy cycle did with a change of the clipboard's content.
enum class CycleOutcome
{
    Converted,
    Failed,     // the error text took the text's place
    Secret,     // a password manager's secret, left alone
    NoText,     // no text on the clipboard (an image, or nothing at all), left alone
    Unreadable, // the text could not be read, left alone
};

// Keeps g_bInSpyCycle set for its lifetime, also when a clipboard call throws.
class CSpyCycleFlag
{
public:
    CSpyCycleFlag() { g_bInSpyCycle = 1; }
    ~CSpyCycleFlag() { g_bInSpyCycle = 0; }
    CSpyCycleFlag(const CSpyCycleFlag&) = delete;
    CSpyCycleFlag& operator=(const CSpyCycleFlag&) = delete;
};

// One spy cycle from the read to the write; g_bInSpyCycle is set while it lives. A cycle that
// converts in the background has a converter and settings of its own, so that the view's may
// change meanwhile.
struct CSpyCycle
{
    CSpyCycleFlag flag;
    std::string text;
    size_t nTextSize = 0; // the text's, once it is freed
    std::string result;
    CConverter* pConverter = nullptr;
    int bPreformatted = 0;
    DecorationSet decorations;
    std::unique_ptr<CConverter> pOwnConverter;
    // Rich paste: the result also as text/html, made with it (in the background too).
    bool bRichPaste = false;
    std::string html;
    // Another copy came while it converted: the result must not replace it.
    bool bOvertaken = false;

    // Converts the text into the result (and its html), then frees the text and the own
    // converter.
    void Convert();
};
