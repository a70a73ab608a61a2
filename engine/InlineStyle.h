#pragma once

#include <map>
#include <string>
#include <string_view>

// The plain class rules of a stylesheet (".KEYWORD { color: #3770e2; }"): each class with its
// declarations as a STYLE attribute takes them, "color:#3770e2;font-weight:bold".
using ClassStyles = std::map<std::string, std::string, std::less<>>;

// The class rules of css. Any other rule, an at-rule with its block included, is passed over; a
// class styled by two rules gets the declarations of both, in order.
ClassStyles ReadClassStyles(std::string_view css);

// res/snipmark.css as it was built in, and its class rules.
std::string_view DefaultStyleSheet();
const ClassStyles& DefaultClassStyles();

// " STYLE=\"declarations\"", quoted for an attribute; empty for no declarations.
std::string StyleAttribute(std::string_view declarations);

// The HTML with styles written into each start tag whose CLASS attribute names a styled class
// and that has no STYLE attribute of its own, so that it shows its colours without a stylesheet.
// Every other byte, text and malformed tags included, passes unchanged.
std::string InlineClassStyles(std::string_view html, const ClassStyles& styles);

// A conversion result with its class styles inline, in a block of its own that keeps it in a
// monospace font, and its white space as it stands (bPreformatted: the "Preformatted text"
// mode's), where an editor drops what <PRE> means.
std::string InlineStyledBlock(std::string_view result, bool bPreformatted,
                              const ClassStyles& styles = DefaultClassStyles());

// Declares the bytes that follow as UTF-8.
inline constexpr std::string_view kUtf8Meta = "<meta charset=\"utf-8\">";

// The text/html flavour of a conversion result for rich editors: its inline-styled block, the
// bytes declared as UTF-8.
std::string RichHtmlFlavour(std::string_view result, bool bPreformatted,
                            const ClassStyles& styles = DefaultClassStyles());
