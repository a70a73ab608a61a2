/*
 * Reads HTML into runs of text, each in one style, and a block style that they share.
 * ReadStyledText puts the class styles inline, then a reader walks the result once with a cursor:
 * start tags push an element with its complete style on a stack, end tags pop it, and text goes to
 * a run in the style on top. While it reads, it tracks which elements have held all the text so
 * far. At the end the innermost of these gives the block style, and the runs drop what they have
 * in common with it.
 */
#include "engine/StyledText.h"

#include "engine/CharClasses.h"

#include <algorithm>
#include <cstdlib>

namespace
{
// Deeper elements than this take no style of their own: the stack stays small whatever the text.
constexpr size_t kMaxDepth = 256;

// Elements that have no end tag.
constexpr std::string_view kVoidElements[] = {"br", "img", "hr", "meta", "link", "input", "wbr", "col", "area", "base"};

std::string Lowered(std::string_view text)
{
    std::string lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), ToLower);
    return lowered;
}

// The names are in lower case because ReadColour compares them with a lowered value.
struct NamedColour
{
    std::string_view name;
    int32_t nValue;
};
constexpr NamedColour kNamedColours[] = {
    {"black", 0x000000}, {"white", 0xffffff}, {"red", 0xff0000},    {"green", 0x008000},
    {"blue", 0x0000ff},  {"navy", 0x000080},  {"maroon", 0x800000}, {"purple", 0x800080},
    {"teal", 0x008080},  {"olive", 0x808000}, {"gray", 0x808080},   {"grey", 0x808080},
    {"silver", 0xc0c0c0}, {"orange", 0xffa500}, {"yellow", 0xffff00}, {"lime", 0x00ff00},
    {"aqua", 0x00ffff},  {"fuchsia", 0xff00ff},
};

// Gives 0 to 15 for a digit in either case, and -1 for any other character.
int HexValue(char c)
{
    if (IsDigit(c))
        return c - '0';
    const char lower = ToLower(c);
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

int32_t ReadHexColour(std::string_view digits)
{
    // Only the short and the full form are read; four or eight digits, which carry an alpha value,
    // give no colour.
    if (digits.size() != 3 && digits.size() != 6)
        return kNoColour;
    int32_t nValue = 0;
    for (const char c : digits)
    {
        // In the short form a digit times 17 is that digit twice: "a" is 10, and 10 * 17 = 170 =
        // 0xaa.
        const int nDigit = HexValue(c);
        if (nDigit < 0)
            return kNoColour;
        // "#abc" stands for "#aabbcc".
        nValue = digits.size() == 3 ? nValue << 8 | nDigit * 17 : nValue << 4 | nDigit;
    }
    return nValue;
}

// "r, g, b" of rgb(): each a number from 0 to 255, or a percentage.
int32_t ReadRgbColour(std::string_view arguments)
{
    int32_t nValue = 0;
    int nComponents = 0;
    while (!arguments.empty() && nComponents < 3)
    {
        // The last component has no comma, so it ends where the arguments do.
        const size_t comma = std::min(arguments.find(','), arguments.size());
        // A copy, because strtod needs a terminated string and the view ends in the middle of a
        // longer one.
        const std::string component(TrimSpace(arguments.substr(0, comma)));
        arguments.remove_prefix(std::min(comma + 1, arguments.size()));
        char* pEnd = nullptr;
        double value = std::strtod(component.c_str(), &pEnd);
        // Nothing could be read as a number, as in the empty middle of "1,,2": the whole colour is
        // refused.
        if (pEnd == component.c_str())
            return kNoColour;
        if (*pEnd == '%')
            value = value * 255 / 100;
        // Out-of-range values are clamped and the rest rounded, so a component can't spill into
        // its neighbour's bits: 300 becomes 255, and 50% is 127.5 and becomes 128.
        nValue = nValue << 8 | static_cast<int32_t>(std::clamp(value, 0.0, 255.0) + 0.5);
        ++nComponents;
    }
    // Fewer than three components make no colour; a fourth one is not looked at.
    return nComponents == 3 ? nValue : kNoColour;
}

// The first colour among the words of a CSS value ("#1e1e1e", "url(x) #fff no-repeat").
int32_t FirstColour(std::string_view value)
{
    value = TrimSpace(value);
    while (!value.empty())
    {
        size_t end = 0;
        // A parenthesis is stepped over up to its ")", so that spaces inside don't split the word:
        // in "rgb(1, 2, 3)" the step from offset 3 leads to 12, just past the end. With no ")" the
        // word takes the rest of the value.
        while (end < value.size() && !IsSpace(value[end]))
            end += value[end] == '(' ? std::min(value.find(')', end), value.size() - 1) - end + 1 : 1;
        if (const int32_t nColour = ReadColour(value.substr(0, end)); nColour != kNoColour)
            return nColour;
        value = TrimSpace(value.substr(end));
    }
    return kNoColour;
}

// The declarations of a STYLE attribute, applied over a style.
void ApplyDeclarations(std::string_view declarations, TextStyle& style)
{
    // Declarations are applied in order, so a later one replaces an earlier one of the same
    // property. One without a colon is passed over.
    while (!declarations.empty())
    {
        const size_t semicolon = std::min(declarations.find(';'), declarations.size());
        const std::string_view declaration = declarations.substr(0, semicolon);
        declarations.remove_prefix(std::min(semicolon + 1, declarations.size()));
        const size_t colon = declaration.find(':');
        if (colon == std::string_view::npos)
            continue;
        const std::string property = Lowered(TrimSpace(declaration.substr(0, colon)));
        std::string value = Lowered(TrimSpace(declaration.substr(colon + 1)));
        // The mark is cut off and has no other effect: an important declaration is still replaced
        // by a later one.
        if (const size_t important = value.find("!important"); important != std::string::npos)
            value = std::string(TrimSpace(std::string_view(value).substr(0, important)));
        // A colour that can't be read leaves the style as it was. Weight and slant are set either
        // way, so "font-weight: normal" takes off the bold of an outer element.
        if (property == "color")
        {
            if (const int32_t nColour = ReadColour(value); nColour != kNoColour)
                style.nColour = nColour;
        }
        else if (property == "background" || property == "background-color")
        {
            if (const int32_t nColour = FirstColour(value); nColour != kNoColour)
                style.nBackground = nColour;
        }
        else if (property == "font-weight")
            style.bBold = value == "bold" || value == "bolder" || std::atoi(value.c_str()) >= 600;
        else if (property == "font-style")
            style.bItalic = value == "italic" || value == "oblique";
    }
}

// A read position in the HTML.
struct Cursor
{
    // Only a view: the HTML has to outlive the cursor.
    std::string_view text;
    size_t pos = 0;

    bool AtEnd() const { return pos >= text.size(); }
    // At the end, a byte that no step takes.
    char Peek() const { return AtEnd() ? '\0' : text[pos]; }
    void SkipSpace()
    {
        while (!AtEnd() && IsSpace(text[pos]))
            ++pos;
    }
};

struct Tag
{
    std::string name; // lowered
    bool bEnd = false;
    // The attribute values as written, neither lowered nor with their entities read.
    std::string style;
    std::string fontColour;
};

// Quotes count as name characters; only these four kinds of byte end a name.
bool IsNameChar(char c)
{
    return !IsSpace(c) && c != '>' && c != '/' && c != '=';
}

// Reads a tag from just after its "<"; false when the text ends inside it.
bool ReadTag(Cursor& html, Tag& tag)
{
    if (html.Peek() == '/')
    {
        tag.bEnd = true;
        ++html.pos;
    }
    const size_t nameStart = html.pos;
    while (!html.AtEnd() && IsNameChar(html.Peek()))
        ++html.pos;
    tag.name = Lowered(html.text.substr(nameStart, html.pos - nameStart));
    for (;;)
    {
        // Each round takes one attribute or one stray byte, so the loop moves on until ">" or the
        // end. On false the cursor is left inside the tag, and the caller has to set it back.
        html.SkipSpace();
        if (html.AtEnd())
            return false;
        if (html.Peek() == '>')
        {
            ++html.pos;
            return true;
        }
        // Passes the slash of "<br/>" and an "=" that has no name before it.
        if (html.Peek() == '/' || html.Peek() == '=')
        {
            ++html.pos;
            continue;
        }
        const size_t attributeStart = html.pos;
        while (!html.AtEnd() && IsNameChar(html.Peek()))
            ++html.pos;
        const std::string attribute = Lowered(html.text.substr(attributeStart, html.pos - attributeStart));
        if (attribute.empty())
        {
            // A byte that begins no attribute passes.
            ++html.pos;
            continue;
        }
        html.SkipSpace();
        // An attribute without a value; what stands here now is looked at in the next round.
        if (html.Peek() != '=')
            continue;
        ++html.pos;
        html.SkipSpace();
        std::string_view value;
        if (html.Peek() == '"' || html.Peek() == '\'')
        {
            const char quote = html.Peek();
            // A quoted value runs to the same quote, so a ">" or the other quote inside it doesn't
            // end the tag.
            const size_t end = html.text.find(quote, html.pos + 1);
            if (end == std::string_view::npos)
                return false;
            value = html.text.substr(html.pos + 1, end - html.pos - 1);
            html.pos = end + 1;
        }
        else
        {
            // Without quotes the value ends only at a space or ">", so a slash belongs to it.
            const size_t valueStart = html.pos;
            while (!html.AtEnd() && !IsSpace(html.Peek()) && html.Peek() != '>')
                ++html.pos;
            value = html.text.substr(valueStart, html.pos - valueStart);
        }
        // Where an attribute is repeated, the last one counts. The color attribute is kept for any
        // tag, not just FONT.
        if (attribute == "style")
            tag.style = value;
        else if (attribute == "color")
            tag.fontColour = value;
    }
}

void AppendUtf8(std::string& out, uint32_t nCode)
{
    // Zero, surrogates and values past the Unicode range have no place in the text and become
    // U+FFFD.
    if (nCode == 0 || nCode > 0x10ffff || (nCode >= 0xd800 && nCode <= 0xdfff))
        nCode = 0xfffd;
    // The lead byte tells the length and each later byte carries six bits: 0x20ac becomes e2 82
    // ac.
    if (nCode < 0x80)
        out += static_cast<char>(nCode);
    else if (nCode < 0x800)
    {
        out += static_cast<char>(0xc0 | nCode >> 6);
        out += static_cast<char>(0x80 | (nCode & 0x3f));
    }
    else if (nCode < 0x10000)
    {
        out += static_cast<char>(0xe0 | nCode >> 12);
        out += static_cast<char>(0x80 | (nCode >> 6 & 0x3f));
        out += static_cast<char>(0x80 | (nCode & 0x3f));
    }
    else
    {
        out += static_cast<char>(0xf0 | nCode >> 18);
        out += static_cast<char>(0x80 | (nCode >> 12 & 0x3f));
        out += static_cast<char>(0x80 | (nCode >> 6 & 0x3f));
        out += static_cast<char>(0x80 | (nCode & 0x3f));
    }
}

// Reads an entity from its "&"; false, and nothing taken, for one we do not know.
bool ReadEntity(Cursor& html, std::string& out)
{
    const size_t semicolon = html.text.find(';', html.pos);
    // Keeps a bare "&" from pairing with a ";" far behind it. Ten is enough for the longest code
    // point, as the semicolon of "&#x10FFFF;" is at offset 9.
    if (semicolon == std::string_view::npos || semicolon - html.pos > 10)
        return false;
    const std::string_view name = html.text.substr(html.pos + 1, semicolon - html.pos - 1);
    // The names match in lower case only, and "nbsp" gives a plain space.
    constexpr std::pair<std::string_view, char> kNamed[] = {
        {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}, {"nbsp", ' '}};
    for (const auto& [entity, c] : kNamed)
        if (name == entity)
        {
            out += c;
            html.pos = semicolon + 1;
            return true;
        }
    if (name.size() < 2 || name[0] != '#')
        return false;
    const bool bHex = name[1] == 'x' || name[1] == 'X';
    const std::string digits(name.substr(bHex ? 2 : 1));
    char* pEnd = nullptr;
    const unsigned long nCode = std::strtoul(digits.c_str(), &pEnd, bHex ? 16 : 10);
    // All the digits must have been used up. The first is checked separately because strtoul would
    // also take a leading space or sign, as in "&#-5;".
    if (digits.empty() || *pEnd != '\0' || !(bHex ? IsNumberChar(digits[0]) : IsDigit(digits[0])))
        return false;
    // strtoul gives its largest value on overflow, so a number of too many digits ends up as
    // U+FFFD too.
    AppendUtf8(out, nCode > 0x10ffff ? 0xfffd : static_cast<uint32_t>(nCode));
    html.pos = semicolon + 1;
    return true;
}

// Builds the runs while the HTML is read.
class CStyledTextReader
{
public:
    CStyledTextReader(std::string_view html, bool bPreformatted) : m_html{html}, m_bPreformatted(bPreformatted) {}

    StyledText Read()
    {
        while (!m_html.AtEnd())
        {
            const char c = m_html.Peek();
            if (c == '<')
                ReadMarkup();
            else if (c == '&')
            {
                // An "&" that begins no known entity is text itself, and what follows it is read
                // as usual.
                if (!ReadEntity(m_html, Text()))
                    Text() += c, ++m_html.pos;
            }
            else if (c == '\r' || c == '\n')
            {
                // "\r\n" is one line end; without the mode, line ends follow the BRs.
                ++m_html.pos;
                if (c == '\r' && m_html.Peek() == '\n')
                    ++m_html.pos;
                // A line end that is dropped must not call Text(), which would take it for the
                // first character and fix the block's elements too early.
                if (m_bPreformatted)
                    Text() += '\n';
            }
            else
            {
                // The byte here is none of the four searched for, so at least one byte is taken
                // and the loop can't stall.
                const size_t end = std::min(m_html.text.find_first_of("<&\r\n", m_html.pos), m_html.text.size());
                Text().append(m_html.text.substr(m_html.pos, end - m_html.pos));
                m_html.pos = end;
            }
        }
        SetBlock();
        // The text is moved out, so a reader serves for one Read() only.
        return std::move(m_text);
    }

private:
    struct Open
    {
        std::string name;
        // The complete style, with what the outer elements gave it, so that the top of the stack
        // alone tells the current one.
        TextStyle style;
    };

    // The text of the current style's run.
    std::string& Text()
    {
        // The first character fixes the candidates for the block: the elements open now, with
        // their styles. The styles are copied because the stack changes later.
        if (!m_bStarted)
        {
            m_bStarted = true;
            m_nInitialOpen = m_open.size();
            m_nBlockDepth = m_open.size();
            for (const Open& open : m_open)
                m_initial.push_back(open.style);
        }
        // Lowered when text arrives, not when a tag closes, so the end tags after the last
        // character cost nothing. In "<div><b>a</b>c</div>" the depth is 2 at "a" and 1 at "c":
        // the block takes the DIV's style and "a" stays a bold run.
        m_nBlockDepth = std::min(m_nBlockDepth, m_nInitialOpen);
        const TextStyle style = Current();
        if (m_text.runs.empty() || !(m_text.runs.back().style == style))
            m_text.runs.push_back({style, {}});
        // The reference holds only until the next run is added, so callers append at once and
        // don't keep it.
        return m_text.runs.back().text;
    }

    // The block is made of the elements that opened before the first character and hold every
    // character; the runs keep only what differs from it.
    void SetBlock()
    {
        // The innermost element that held all the text has the outer ones' styles in it already.
        // At depth 0 no element did, and the block keeps its defaults.
        if (m_nBlockDepth > 0)
            m_text.block = m_initial[m_nBlockDepth - 1];
        std::vector<StyledRun> runs;
        for (StyledRun& run : m_text.runs)
        {
            if (run.text.empty())
                continue;
            // No colour means the block's here, so a run that repeats the block's value gives it
            // up.
            if (run.style.nBackground == m_text.block.nBackground)
                run.style.nBackground = kNoColour;
            if (run.style.nColour == m_text.block.nColour)
                run.style.nColour = kNoColour;
            run.style.bBold = run.style.bBold && !m_text.block.bBold;
            run.style.bItalic = run.style.bItalic && !m_text.block.bItalic;
            // Neighbours whose styles differed before can be equal now, and are joined.
            if (!runs.empty() && runs.back().style == run.style)
                runs.back().text += run.text;
            else
                runs.push_back(std::move(run));
        }
        m_text.runs = std::move(runs);
    }

    TextStyle Current() const { return m_open.empty() ? TextStyle{} : m_open.back().style; }

    void ReadMarkup()
    {
        // Kept so that a tag the text ends in can be put back whole as text.
        const size_t start = m_html.pos;
        ++m_html.pos;
        if (m_html.text.substr(m_html.pos, 3) == "!--")
        {
            // The search starts after the opening "!--", so its own dashes can't close the
            // comment. A comment left open takes the rest of the HTML.
            const size_t end = m_html.text.find("-->", m_html.pos + 3);
            m_html.pos = end == std::string_view::npos ? m_html.text.size() : end + 3;
            return;
        }
        const char next = m_html.Peek();
        // Only the "<" is taken as text, as in "a < b"; the cursor is past it already and the rest
        // is read normally.
        if (!IsLetter(next) && next != '/' && next != '!')
        {
            Text() += '<';
            return;
        }
        Tag tag;
        if (!ReadTag(m_html, tag))
        {
            // The text ends inside the tag: the rest is text.
            m_html.pos = start;
            Text().append(m_html.text.substr(start));
            m_html.pos = m_html.text.size();
            return;
        }
        // This comes before the look at bEnd, so "</br>" ends a line as well.
        if (tag.name == "br")
            Text() += '\n';
        // A void element is not put on the stack, since no end tag would take it off and its style
        // would go on to the text after it. The same holds for declarations such as "<!DOCTYPE
        // html>".
        if (tag.bEnd)
            Close(tag.name);
        else if (std::find(std::begin(kVoidElements), std::end(kVoidElements), tag.name) == std::end(kVoidElements) &&
                 tag.name[0] != '!')
            OpenElement(tag);
    }

    void OpenElement(const Tag& tag)
    {
        // The text inside still shows, in the style of the deepest element on the stack.
        if (m_open.size() >= kMaxDepth)
            return;
        // What the element doesn't set itself it inherits. The order below decides conflicts: the
        // tag's own meaning first, then the color attribute, then STYLE, so <b style="font-weight:
        // normal"> is not bold.
        TextStyle style = Current();
        if (tag.name == "b" || tag.name == "strong")
            style.bBold = true;
        else if (tag.name == "i" || tag.name == "em")
            style.bItalic = true;
        if (const int32_t nColour = ReadColour(Lowered(TrimSpace(tag.fontColour))); nColour != kNoColour)
            style.nColour = nColour;
        ApplyDeclarations(tag.style, style);
        m_open.push_back({tag.name, style});
    }

    // Closes the innermost element of the name and those inside it; an end tag of no open
    // element does nothing.
    void Close(const std::string& name)
    {
        for (size_t i = m_open.size(); i > 0; --i)
            if (m_open[i - 1].name == name)
            {
                m_open.resize(i - 1);
                // This only ever goes down. An element opened later at the same depth was not
                // there at the first character and must not count as one of the block's.
                m_nInitialOpen = std::min(m_nInitialOpen, i - 1);
                return;
            }
    }

    Cursor m_html;
    bool m_bPreformatted;
    std::vector<Open> m_open;
    StyledText m_text;
    // The styles of the elements open at the first character, how many of them are open still,
    // and how many held every character so far.
    bool m_bStarted = false;
    // Outermost first, in the order of the stack, so the entry at a depth minus one is the style
    // at that depth.
    std::vector<TextStyle> m_initial;
    size_t m_nInitialOpen = 0;
    // Each call of Text() brings this down to m_nInitialOpen if it is higher; SetBlock reads it
    // once all the HTML is read.
    size_t m_nBlockDepth = 0;
};
} // namespace

int32_t ReadColour(std::string_view value)
{
    value = TrimSpace(value);
    if (!value.empty() && value[0] == '#')
        return ReadHexColour(value.substr(1));
    const std::string lowered = Lowered(value);
    // Takes off the four characters of "rgb(" and the ")": "rgb(1,2,3)" has 10, and the 5 from
    // offset 4 are "1,2,3". An "rgba(" value doesn't match and gives no colour.
    if (lowered.starts_with("rgb(") && lowered.ends_with(")"))
        return ReadRgbColour(std::string_view(lowered).substr(4, lowered.size() - 5));
    for (const NamedColour& named : kNamedColours)
        if (lowered == named.name)
            return named.nValue;
    return kNoColour;
}

StyledText ReadStyledText(std::string_view result, bool bPreformatted, const ClassStyles& styles)
{
    // The reader keeps only a view of the HTML. A temporary made here lives until the end of the
    // statement, so making the reader and calling Read() must stay in one.
    return CStyledTextReader(InlineClassStyles(result, styles), bPreformatted).Read();
}
