#pragma once

// Checks a conversion made with every decoration slot set to a marker of its own: a NUL byte and
// a letter for the slot. No converted text holds a NUL, since the input ends at its first one.
// Shared by the property tests and the fuzz targets, so it uses nothing from the engine's
// scanners: the expected text comes from a plain loop over the character table.

#include "engine/DecorationSet.h"

#include <string>
#include <string_view>
#include <vector>

inline std::string Marker(int slot)
{
    return std::string{'\0', static_cast<char>('A' + slot)};
}

inline DecorationSet MarkerDecorations(int tabSize)
{
    DecorationSet decorations;
    for (int slot = 0; slot < DecorationSet::kSlotCount; ++slot)
        decorations.m_slots[slot] = Marker(slot);
    decorations.m_nTabSize = tabSize;
    return decorations;
}

// What the character renderer yields for the whole text up to its first NUL.
inline std::string ReferenceRendering(std::string_view text, bool preformatted, int tabSize)
{
    const std::string_view space = preformatted ? " " : "&nbsp;";
    const std::string_view lineBreak = preformatted ? "\r\n" : "<BR>\r\n";
    std::string out;
    for (size_t i = 0; i < text.size() && text[i] != '\0'; ++i)
    {
        switch (text[i])
        {
        case '\t':
            for (int n = 0; n < tabSize; ++n)
                out += space;
            break;
        case '\n':
        case '\r':
            // CR LF and LF CR are one line break; LF LF and CR CR are two.
            if (i + 1 < text.size() && text[i + 1] == (text[i] == '\n' ? '\r' : '\n'))
                ++i;
            out += lineBreak;
            break;
        case ' ':
            out += space;
            break;
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += text[i];
        }
    }
    return out;
}

struct DecoratedToken
{
    int slot;
    std::string text;
};

struct MarkedConversion
{
    std::string error; // empty when the conversion holds
    std::vector<DecoratedToken> tokens;
};

inline bool IsTrimmedAtEnd(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Each opening marker k must be followed by closing marker k + 7 before any other marker, around
// a non-empty token; the whole-block slots never appear. Without the markers the output must be
// the rendering of the input less its leading line breaks and trailing white space, trimmed
// exactly as far as the markers allow.
inline MarkedConversion CheckMarkedConversion(std::string_view output, std::string_view input,
                                              bool preformatted, int tabSize)
{
    MarkedConversion result;
    std::string plain;
    int open = -1;
    size_t tokenStart = 0;
    for (size_t i = 0; i < output.size() && result.error.empty(); ++i)
    {
        if (output[i] != '\0')
        {
            plain += output[i];
            continue;
        }
        const int slot = i + 1 < output.size() ? output[++i] - 'A' : -1;
        if (slot < 0 || slot >= DecorationSet::kSlotCount || slot % DecorationSet::kAfter == DecorationSet::All)
            result.error = "stray marker at " + std::to_string(i);
        else if (slot < DecorationSet::kAfter && open >= 0)
            result.error = "marker " + std::to_string(slot) + " inside " + std::to_string(open);
        else if (slot < DecorationSet::kAfter)
        {
            open = slot;
            tokenStart = plain.size();
        }
        else if (open != slot - DecorationSet::kAfter)
            result.error = "unmatched closing marker " + std::to_string(slot);
        else if (tokenStart == plain.size())
            result.error = "empty token of slot " + std::to_string(open);
        else
        {
            result.tokens.push_back({open, plain.substr(tokenStart)});
            open = -1;
        }
    }
    if (result.error.empty() && open >= 0)
        result.error = "marker " + std::to_string(open) + " never closed";
    if (!result.error.empty())
        return result;

    const std::string rendering = ReferenceRendering(input, preformatted, tabSize);
    const size_t start = rendering.find_first_not_of("\r\n");
    const size_t lead = start == std::string::npos ? rendering.size() : start;
    if (rendering.compare(lead, plain.size(), plain) != 0)
        result.error = "text differs from the rendering of the input";
    else if (rendering.find_first_not_of(" \t\n\v\f\r", lead + plain.size()) != std::string::npos)
        result.error = "more than trailing white space is missing";
    else if (!output.empty() && (output.front() == '\r' || output.front() == '\n'))
        result.error = "a leading line break is left";
    else if (!output.empty() && IsTrimmedAtEnd(output.back()))
        result.error = "trailing white space is left";
    return result;
}
