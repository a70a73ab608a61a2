#pragma once

#include "platform/Clipboard.h"

#include <QFont>

#include <memory>
#include <string>

// How a result goes to the clipboard, the profile's "Flavour": as its HTML source (the text is
// the HTML), or as highlighted code (the text stays the copy, the colours beside it).
enum class Flavour
{
    HtmlSource,
    HighlightedCode,
};

// The formats beside the text are offered for results up to this size; a larger one goes as text
// alone. Its html, about twice as large again, would take the memory past all bounds, and rich
// editors choke on far less.
constexpr size_t kMaxRichPasteResult = size_t{8} << 20;

// What a result's formats beside the text are made with.
struct FlavourLook
{
    bool bPreformatted = true;
    QFont pictureFont;
    qreal nPictureScale = 2;
};

// The content a result writes: as HTML source, the result as the text with, when bRichPaste,
// its inline-styled text/html beside it, made now; as highlighted code, the copy as the text,
// with text/html, text/rtf, text/richtext and image/png beside it, each made when first asked for.
WrittenContent WrittenResult(Flavour flavour, bool bRichPaste, std::shared_ptr<const CFormatBytes> copied,
                             std::shared_ptr<const CFormatBytes> result, const FlavourLook& look);
