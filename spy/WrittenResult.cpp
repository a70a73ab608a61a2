/*
 * Chooses the formats in which one converted result goes to the clipboard, and whether the bytes
 * of each are made at once or when a program first asks for them.
 */
#include "spy/WrittenResult.h"

#include "engine/InlineStyle.h"
#include "engine/RtfFlavour.h"
#include "spy/CodePicture.h"

WrittenContent WrittenResult(Flavour flavour, bool bRichPaste, std::shared_ptr<const CFormatBytes> copied,
                             std::shared_ptr<const CFormatBytes> result, const FlavourLook& look)
{
    // The limit is inclusive: a result of exactly 8 MiB still gets the other formats, one byte
    // more goes as text alone.
    const bool bBeside = result->Bytes().size() <= kMaxRichPasteResult;
    const bool bPreformatted = look.bPreformatted;
    if (flavour == Flavour::HtmlSource)
    {
        WrittenContent content{result, {}};
        if (bRichPaste && bBeside)
            content.Add("text/html", std::make_shared<const CFormatBytes>(
                                         RichHtmlFlavour(result->Bytes(), bPreformatted)));
        return content;
    }
    WrittenContent content{std::move(copied), {}};
    if (!bBeside)
        return content;
    const auto made = [](auto make) { return std::make_shared<const CFormatBytes>(std::function<std::string()>(make)); };
    content.Add("text/html", made([result, bPreformatted] { return RichHtmlFlavour(result->Bytes(), bPreformatted); }));
    // Both RTF names share this one object, and the captured pointer keeps the result alive for as
    // long as its maker may run.
    const auto rtf = made([result, bPreformatted] { return RtfFlavour(ReadStyledText(result->Bytes(), bPreformatted)); });
    content.Add("text/rtf", rtf);
    content.Add("text/richtext", rtf);
    content.Add("image/png", made([result, look] {
        return CodePicturePng(ReadStyledText(result->Bytes(), look.bPreformatted), look.pictureFont, look.nPictureScale);
    }));
    return content;
}
