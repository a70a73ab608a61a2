/*
 * Builds the opening and closing of a standalone HTML page as strings. The title goes through
 * EscapeHtml, while the stylesheet is embedded as CSS and gets its own guard.
 */
#include "engine/HtmlPage.h"

std::string EscapeHtml(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text)
        switch (c)
        {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        default: escaped += c;
        }
    return escaped;
}

std::string HtmlPageStart(std::string_view title, std::string_view styleSheet)
{
    // "</style" would end the embedded stylesheet early; a stylesheet has no use for it.
    std::string style(styleSheet);
    // The replacement holds no "</", so searching again from end moves on: "a</b" becomes "a<\/b",
    // where CSS reads the backslash as an escape.
    for (size_t end = style.find("</"); end != std::string::npos; end = style.find("</", end))
        style.replace(end, 2, "<\\/");
    return "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" + EscapeHtml(title) +
           "</title>\n<style>\n" + style + "</style>\n</head>\n<body>\n";
}

std::string_view HtmlPageEnd()
{
    return "\n</body>\n</html>\n";
}
