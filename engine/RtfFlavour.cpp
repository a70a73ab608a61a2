/*
 * Writes styled text as one RTF document in plain ASCII. Each run becomes a group of its own with
 * its colour, background, bold and italic words, and its UTF-8 text is turned into escapes as it
 * is copied. A colour gets its table entry when a run first asks for it, so the body is built
 * first and the table, which stands ahead of it in the result, is written afterwards.
 */
#include "engine/RtfFlavour.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{
// The font table's one font: Writer and Word show a monospace font in its place where it is
// missing.
constexpr std::string_view kHeader =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fmodern\\fprq1\\fcharset0 Courier New;}}";

// The colour table: its first entry stands for the reader's own colour.
class CColourTable
{
public:
    // The entry of a colour, 0 for none.
    int IndexOf(int32_t nColour)
    {
        if (nColour == kNoColour)
            return 0;
        const auto found = std::find(m_colours.begin(), m_colours.end(), nColour);
        if (found != m_colours.end())
            return static_cast<int>(found - m_colours.begin()) + 1;
        // Entries count from 1, since entry 0 is the empty one that Written() puts first: the
        // first colour stored has index 1, which is the size after the push.
        m_colours.push_back(nColour);
        return static_cast<int>(m_colours.size());
    }

    std::string Written() const
    {
        std::string table = "{\\colortbl;";
        for (const int32_t nColour : m_colours)
        {
            char entry[48];
            // 0x1e90ff gives "\red30\green144\blue255;". The longest entry has 25 characters, so
            // the buffer holds it.
            std::snprintf(entry, sizeof entry, "\\red%d\\green%d\\blue%d;", nColour >> 16 & 0xff,
                          nColour >> 8 & 0xff, nColour & 0xff);
            table += entry;
        }
        return table + "}";
    }

private:
    std::vector<int32_t> m_colours;
};

// The code point of the UTF-8 sequence at text[pos], which it passes; U+FFFD for a byte that
// begins no valid sequence.
uint32_t NextCodePoint(std::string_view text, size_t& pos)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    const int nLength = lead >= 0xf0 && lead <= 0xf4 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc2 && lead < 0xe0 ? 2 : 0;
    // A lead above 0xf4 comes out of the line above with length 3, so it has to be turned away
    // here, as must a sequence cut off by the end of the text.
    if (nLength == 0 || lead > 0xf4 || pos + nLength > text.size())
    {
        ++pos;
        return 0xfffd;
    }
    // The mask keeps the lead's payload: 0x1f, 0x0f or 0x07 for 2, 3 or 4 bytes. The bytes e2 82
    // ac give 2, then 0x82, then 0x20ac.
    uint32_t nCode = lead & (0x7f >> nLength);
    for (int i = 1; i < nLength; ++i)
    {
        if ((byte(pos + i) & 0xc0) != 0x80)
        {
            // Only the lead is passed, so the byte that broke the sequence is read again by
            // itself: e2 followed by "A" gives U+FFFD and then "A".
            ++pos;
            return 0xfffd;
        }
        nCode = nCode << 6 | (byte(pos + i) & 0x3f);
    }
    constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    pos += nLength;
    // Overlong forms, surrogates and values past U+10FFFF count as one bad character, as all their
    // bytes are passed already.
    if (nCode < kSmallest[nLength] || nCode > 0x10ffff || (nCode >= 0xd800 && nCode <= 0xdfff))
        return 0xfffd;
    return nCode;
}

// One UTF-16 unit as RTF's signed \u, with "?" for readers that know no Unicode.
void AppendUnit(std::string& out, uint32_t nUnit)
{
    out += "\\u" + std::to_string(static_cast<int16_t>(nUnit)) + "?";
}

void AppendText(std::string& out, std::string_view text)
{
    for (size_t pos = 0; pos < text.size();)
    {
        const char c = text[pos];
        if (static_cast<unsigned char>(c) >= 0x80)
        {
            const uint32_t nCode = NextCodePoint(text, pos);
            if (nCode < 0x10000)
                AppendUnit(out, nCode);
            else
            {
                // A surrogate pair: U+1F600 leaves 0xf600, which splits into 0xd83d and 0xde00.
                AppendUnit(out, 0xd800 + ((nCode - 0x10000) >> 10));
                AppendUnit(out, 0xdc00 + ((nCode - 0x10000) & 0x3ff));
            }
            continue;
        }
        ++pos;
        // These three are RTF's own syntax and need a backslash. Control characters with no branch
        // below, "\r" among them, are dropped.
        if (c == '\\' || c == '{' || c == '}')
            out += {'\\', c};
        else if (c == '\n')
            out += "\\par\n";
        else if (c == '\t')
            out += "\\tab ";
        else if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f)
            out += c;
    }
}
} // namespace

std::string RtfFlavour(const StyledText& text)
{
    CColourTable colours;
    std::string body;
    const auto styleOf = [&](const TextStyle& style) {
        const int32_t nColour = style.nColour != kNoColour ? style.nColour : text.block.nColour;
        const int32_t nBackground = style.nBackground != kNoColour ? style.nBackground : text.block.nBackground;
        std::string words = "\\cf" + std::to_string(colours.IndexOf(nColour));
        if (nBackground != kNoColour)
            words += "\\chcbpat" + std::to_string(colours.IndexOf(nBackground));
        if (style.bBold || text.block.bBold)
            words += "\\b";
        if (style.bItalic || text.block.bItalic)
            words += "\\i";
        // The space ends the last control word and is not shown. Without it a text that starts
        // with "0" would turn "\b" into "\b0", which is bold off.
        return words + " ";
    };
    for (const StyledRun& run : text.runs)
    {
        // The braces end the style with the run, so no run has to switch off what the one before
        // it set.
        body += "{" + styleOf(run.style);
        AppendText(body, run.text);
        body += "}";
    }
    std::string rtf(kHeader);
    rtf += colours.Written();
    rtf += "\n\\pard\\plain\\f0\\fs20 ";
    rtf += body;
    rtf += "\\par\n}";
    return rtf;
}
