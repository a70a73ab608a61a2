#include "engine/InlineStyle.h"

#include "engine/CharClasses.h"

#include <vector>

namespace
{
// A read position in a text; every step stops at its end.
struct Cursor
{
    std::string_view text;
    size_t pos = 0;

    bool AtEnd() const { return pos >= text.size(); }
    char Peek() const { return AtEnd() ? '\0' : text[pos]; }
    bool Next(char c) const { return !AtEnd() && text[pos] == c; }
    template <typename Predicate> std::string_view TakeWhile(Predicate holds)
    {
        const size_t start = pos;
        while (!AtEnd() && holds(text[pos]))
            ++pos;
        return text.substr(start, pos - start);
    }
    void SkipSpace() { TakeWhile(IsSpace); }
};

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (ToLower(a[i]) != ToLower(b[i]))
            return false;
    return true;
}

// --- The stylesheet ---

// Passes a comment, "/*" at the cursor; an unclosed one runs to the end.
void SkipComment(Cursor& css)
{
    const size_t end = css.text.find("*/", css.pos + 2);
    css.pos = end == std::string_view::npos ? css.text.size() : end + 2;
}

// Copies text up to the first of stoppers outside a comment or a block, comments left out; the
// cursor stays on the stopper. A nested block is copied whole, its braces balanced.
std::string TakeUntil(Cursor& css, const CharSet& stoppers)
{
    std::string taken;
    int nDepth = 0;
    while (!css.AtEnd())
    {
        const char c = css.Peek();
        if (c == '/' && css.text.substr(css.pos, 2) == "/*")
        {
            SkipComment(css);
            taken += ' ';
            continue;
        }
        if (nDepth == 0 && IsOneOf(c, stoppers))
            break;
        if (c == '{')
            ++nDepth;
        else if (c == '}' && nDepth > 0)
            --nDepth;
        taken += c;
        ++css.pos;
    }
    return taken;
}

// ".NAME" alone, the name of letters, digits, "-" and "_": the class, else empty.
std::string_view ClassOfSelector(std::string_view selector)
{
    selector = TrimSpace(selector);
    if (selector.size() < 2 || selector[0] != '.')
        return {};
    const std::string_view name = selector.substr(1);
    for (const char c : name)
        if (!IsWordChar(c) && c != '-')
            return {};
    return IsDigit(name[0]) ? std::string_view() : name;
}

// "color : red ;; font-weight: bold" gives "color:red;font-weight:bold", as compact as it goes
// into every tag.
std::string NormalizedDeclarations(std::string_view block)
{
    std::string declarations;
    while (!block.empty())
    {
        const size_t semicolon = block.find(';');
        const std::string_view declaration = block.substr(0, semicolon);
        block.remove_prefix(semicolon == std::string_view::npos ? block.size() : semicolon + 1);
        const size_t colon = declaration.find(':');
        if (colon == std::string_view::npos)
            continue;
        const std::string_view property = TrimSpace(declaration.substr(0, colon));
        const std::string_view value = TrimSpace(declaration.substr(colon + 1));
        if (property.empty() || value.empty())
            continue;
        if (!declarations.empty())
            declarations += ';';
        declarations.append(property).append(":").append(value);
    }
    return declarations;
}

void AddStyle(ClassStyles& styles, std::string_view name, const std::string& declarations)
{
    std::string& style = styles[std::string(name)];
    if (!style.empty() && !declarations.empty())
        style += ';';
    style += declarations;
}

// --- The HTML ---

struct StartTag
{
    std::string_view classes; // the first CLASS attribute's value
    bool bHasStyle = false;
};

bool IsTagNameChar(char c)
{
    return !IsSpace(c) && c != '/' && c != '>';
}

bool IsAttributeNameChar(char c)
{
    return IsTagNameChar(c) && c != '=';
}

// An attribute's value, the cursor after "=": quoted, or up to a space or ">". False when a
// quote is never closed.
bool TakeAttributeValue(Cursor& html, std::string_view& value)
{
    const char quote = html.Peek();
    if (quote != '"' && quote != '\'')
    {
        value = html.TakeWhile([](char c) { return !IsSpace(c) && c != '>'; });
        return true;
    }
    const size_t close = html.text.find(quote, html.pos + 1);
    if (close == std::string_view::npos)
        return false;
    value = html.text.substr(html.pos + 1, close - html.pos - 1);
    html.pos = close + 1;
    return true;
}

// The attributes of a start tag, the cursor after its name; leaves the cursor on its ">".
// False when the text ends inside the tag.
bool TakeAttributes(Cursor& html, StartTag& tag)
{
    bool bHasClass = false;
    for (;;)
    {
        html.TakeWhile([](char c) { return IsSpace(c) || c == '/'; });
        if (html.AtEnd())
            return false;
        if (html.Next('>'))
            return true;
        // An "=" where a name starts belongs to the name, as browsers read it.
        const size_t nameStart = html.pos++;
        html.TakeWhile(IsAttributeNameChar);
        const std::string_view name = html.text.substr(nameStart, html.pos - nameStart);
        std::string_view value;
        html.SkipSpace();
        if (html.Next('='))
        {
            ++html.pos;
            html.SkipSpace();
            if (!TakeAttributeValue(html, value))
                return false;
        }
        if (EqualsIgnoringCase(name, "class") && !bHasClass)
        {
            tag.classes = value;
            bHasClass = true;
        }
        else if (EqualsIgnoringCase(name, "style"))
            tag.bHasStyle = true;
    }
}

// The declarations of the styled classes among the space-separated classes, in their order.
std::string StyleOfClasses(std::string_view classes, const ClassStyles& styles)
{
    std::string style;
    Cursor names{classes};
    while (!names.AtEnd())
    {
        names.SkipSpace();
        const auto found = styles.find(names.TakeWhile([](char c) { return !IsSpace(c); }));
        if (found == styles.end() || found->second.empty())
            continue;
        if (!style.empty())
            style += ';';
        style += found->second;
    }
    return style;
}

} // namespace

ClassStyles ReadClassStyles(std::string_view text)
{
    static constexpr CharSet kPreludeEnd("{;}");
    static constexpr CharSet kBlockEnd("}");
    ClassStyles styles;
    Cursor css{text};
    while (!css.AtEnd())
    {
        const std::string prelude = TakeUntil(css, kPreludeEnd);
        if (!css.Next('{'))
        {
            // A statement at-rule ("@import ...;") or a stray "}".
            ++css.pos;
            continue;
        }
        ++css.pos;
        const std::string block = TakeUntil(css, kBlockEnd);
        ++css.pos;
        if (TrimSpace(prelude).starts_with('@'))
            continue;
        std::vector<std::string_view> classes;
        std::string_view selectors = prelude;
        bool bAllClasses = true;
        while (bAllClasses)
        {
            const size_t comma = selectors.find(',');
            const std::string_view name = ClassOfSelector(selectors.substr(0, comma));
            bAllClasses = !name.empty();
            classes.push_back(name);
            if (comma == std::string_view::npos)
                break;
            selectors.remove_prefix(comma + 1);
        }
        // A browser drops a whole rule when one of its selectors is beyond it; so do we, for
        // selectors other than plain classes.
        if (!bAllClasses)
            continue;
        const std::string declarations = NormalizedDeclarations(block);
        for (const std::string_view name : classes)
            AddStyle(styles, name, declarations);
    }
    return styles;
}

std::string StyleAttribute(std::string_view declarations)
{
    if (declarations.empty())
        return {};
    std::string attribute = " STYLE=\"";
    for (const char c : declarations)
        if (c == '"')
            attribute += "&quot;";
        else if (c == '&')
            attribute += "&amp;";
        else
            attribute += c;
    return attribute + '"';
}

const ClassStyles& DefaultClassStyles()
{
    static const ClassStyles styles = ReadClassStyles(DefaultStyleSheet());
    return styles;
}

std::string InlineClassStyles(std::string_view text, const ClassStyles& styles)
{
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    Cursor html{text};
    while (!html.AtEnd())
    {
        const size_t lessThan = text.find('<', html.pos);
        if (lessThan == std::string_view::npos)
            break;
        out.append(text.substr(html.pos, lessThan - html.pos));
        html.pos = lessThan + 1;
        if (!IsLetter(html.Peek()))
        {
            // An end tag, a comment or a lone "<": passed on as it stands.
            out += '<';
            continue;
        }
        html.TakeWhile(IsTagNameChar);
        StartTag tag;
        if (!TakeAttributes(html, tag))
        {
            // The text ends inside the tag: the rest is passed on as it stands.
            html.pos = lessThan;
            break;
        }
        out.append(text.substr(lessThan, html.pos - lessThan));
        ++html.pos;
        if (!tag.bHasStyle)
            out += StyleAttribute(StyleOfClasses(tag.classes, styles));
        out += '>';
    }
    out.append(text.substr(std::min(html.pos, text.size())));
    return out;
}

std::string InlineStyledBlock(std::string_view result, bool bPreformatted,
                              const ClassStyles& styles)
{
    // Without the mode, the result's own line ends follow its <BR>s and must not show.
    const std::string_view blockStyle =
        bPreformatted ? "font-family:monospace;white-space:pre" : "font-family:monospace";
    return "<DIV" + StyleAttribute(blockStyle) + ">" + InlineClassStyles(result, styles) + "</DIV>";
}

std::string RichHtmlFlavour(std::string_view result, bool bPreformatted, const ClassStyles& styles)
{
    return std::string(kUtf8Meta) + InlineStyledBlock(result, bPreformatted, styles);
}
