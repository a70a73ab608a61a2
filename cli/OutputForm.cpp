/*
 * Supplies what surrounds and restyles the converted texts; the caller writes Start once, then the
 * texts, then End.
 */
#include "cli/OutputForm.h"

#include "engine/HtmlPage.h"
#include "engine/InlineStyle.h"

namespace
{
// "-" is standard input; a path gives its file name.
std::string_view TitleOf(std::string_view path)
{
    if (path == "-")
        return "standard input";
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}
} // namespace

std::string OutputForm::Start(const std::vector<std::string>& files) const
{
    // The page form takes precedence: with both flags set, kUtf8Meta is not written.
    if (!bPage)
        return bInline ? std::string(kUtf8Meta) : std::string();
    // "src/a.cpp" and "-" give "a.cpp, standard input".
    std::string title;
    for (const std::string& path : files)
        title.append(title.empty() ? "" : ", ").append(TitleOf(path));
    return HtmlPageStart(title, DefaultStyleSheet());
}

std::string OutputForm::Text(std::string text) const
{
    return bInline ? InlineStyledBlock(text, bPreformatted) : text;
}

std::string_view OutputForm::End() const
{
    return bPage ? HtmlPageEnd() : std::string_view();
}
