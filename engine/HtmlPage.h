#pragma once

#include <string>
#include <string_view>

// Text for an HTML element's content or an attribute in double quotes: "&", "<", ">" and '"'
// as entities.
std::string EscapeHtml(std::string_view text);

// The start of an HTML5 document, up to and including its <body> tag: the bytes declared as
// UTF-8, the title (given as text), the stylesheet embedded. HtmlPageEnd() closes it.
std::string HtmlPageStart(std::string_view title, std::string_view styleSheet);
std::string_view HtmlPageEnd();
