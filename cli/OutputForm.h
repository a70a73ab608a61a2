#pragma once

#include <string>
#include <string_view>
#include <vector>

// How the texts reach standard output: as converted, in the inline-style flavour that Rich
// paste offers (bInline), and inside a complete HTML5 page (bPage), each apart or both.
struct OutputForm
{
    bool bInline = false;
    bool bPage = false;
    bool bPreformatted = true;

    // What comes before the first text: the page's head, titled after the files, or the UTF-8
    // declaration of the inline flavour; empty for plain output.
    std::string Start(const std::vector<std::string>& files) const;
    // One converted text, its block decorations included, in this form.
    std::string Text(std::string text) const;
    // What comes after the last text.
    std::string_view End() const;
};
