// The styled text read from a result's HTML, and its RTF for word processors.
#include "engine/RtfFlavour.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace std::string_view_literals;

namespace
{
// Binary mode keeps CR LF as it is in the file. A file that cannot be opened reads as empty, so a
// missing expected file shows up as a mismatch.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// The runs as "[colour/background/b/i]text" for the comparisons.
std::string Shown(const StyledText& text)
{
    // Six digits and the NUL fit in the eight bytes. The zero padding keeps blue as "0000ff", and
    // "-" stands for no colour.
    const auto colour = [](int32_t nColour) {
        char shown[8] = "-";
        if (nColour != kNoColour)
            std::snprintf(shown, sizeof shown, "%06x", static_cast<unsigned>(nColour));
        return std::string(shown);
    };
    const auto style = [&](const TextStyle& s) {
        return colour(s.nColour) + "/" + colour(s.nBackground) + (s.bBold ? "/b" : "") + (s.bItalic ? "/i" : "");
    };
    // The block's style is shown even without runs, so empty input gives "{-/-}". Each run gets
    // its own bracket, so the expected strings also fix where runs are joined, as in "[-/-]zw".
    std::string shown = "{" + style(text.block) + "}";
    for (const StyledRun& run : text.runs)
        shown += "[" + style(run.style) + "]" + run.text;
    return shown;
}
} // namespace

TEST(ReadStyledText, ReadsStylesTextAndLineEnds)
{
    struct Case
    {
        // A view, so that the case with a NUL inside keeps the bytes after it; its literal needs
        // the sv suffix for the same reason.
        std::string_view html;
        bool bPreformatted;
        const char* expected;
    };
    // When preformatted, CR LF, CR and LF in the text each become one "\n"; otherwise the break
    // comes from the BR element, and the line end after it adds nothing.
    const Case cases[] = {
        {"", true, "{-/-}"},
        {"<PRE><SPAN CLASS=KEYWORD>int</SPAN> x;</PRE>", true, "{-/-}[3770e2/-/b]int[-/-] x;"},
        // The block's colours are the elements' that open before the first character.
        {"<PRE STYLE=\"background:#1e1e1e;color:#ddd\"><SPAN STYLE='color:rgb(255, 0, 0)'>a</SPAN>b</PRE>",
         true, "{dddddd/1e1e1e}[ff0000/-]a[-/-]b"},
        {"a\r\nb\rc\n", true, "{-/-}[-/-]a\nb\nc\n"},
        {"a<BR>\r\nb<br/>c", false, "{-/-}[-/-]a\nb\nc"},
        {"&lt;&amp;&gt;&quot;&nbsp;&#65;&#x42;&#x1F600;&bogus;&#xZZ;&", true,
         "{-/-}[-/-]<&>\" AB\xf0\x9f\x98\x80&bogus;&#xZZ;&"},
        // A lone "<", a comment, an unclosed tag at the end.
        {"a < b<!-- c -->d<SPAN STYLE=\"color:red", true, "{-/-}[-/-]a < bd<SPAN STYLE=\"color:red"},
        // Bytes in a tag that begin no attribute pass, a NUL among them.
        {"a<B \0 \x01 STYLE=\"color:red\">b</B>"sv, true, "{-/-}[-/-]a[ff0000/-/b]b"},
        {"<B>b<I>bi</I></B><EM>i</EM><FONT COLOR=\"#00f\">f</FONT>", true,
         "{-/-}[-/-/b]b[-/-/b/i]bi[-/-/i]i[0000ff/-]f"},
        // An end tag closes what is open inside; one of nothing open does nothing.
        {"<PRE>x<B><I>y</B>z</SPAN>w</PRE>", true, "{-/-}[-/-]x[-/-/b/i]y[-/-]zw"},
        {"v<SPAN STYLE=\"color: NOPE; font-weight: 700; background: url(a b) #fff !important\">w</SPAN>", true,
         "{-/-}[-/-]v[-/ffffff/b]w"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Shown(ReadStyledText(c.html, c.bPreformatted)), c.expected) << c.html;
}

// None of the 100000 elements is closed, so the reader must cope with the depth and still give a
// single run for the one character.
TEST(ReadStyledText, DeepNestingAndEveryByteEndInBoundedState)
{
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<B STYLE=\"color:#123456\">";
    deep += "x";
    const StyledText text = ReadStyledText(deep, true);
    // An assertion that stops the test, since the next line reads runs[0].
    ASSERT_EQ(text.runs.size(), 1u);
    EXPECT_EQ(text.runs[0].text, "x");

    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes += static_cast<char>(i);
    // The bytes go in twice, so the second set is read in whatever state the first one left.
    const std::string rtf = RtfFlavour(ReadStyledText(bytes + bytes, true));
    // Holds whether char is signed or not: a byte from 0x80 up is either negative or above 0x7e,
    // and fails both ways.
    for (const char c : rtf)
        ASSERT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7f)) << static_cast<int>(c);
}

TEST(RtfFlavour, MatchesTheGoldenFiles)
{
    const std::filesystem::path dir = std::filesystem::path(SNIPMARK_GOLDEN_DIR) / "rtf";
    int nCases = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
    {
        const std::filesystem::path input = entry.path();
        // The expected .rtf files lie in the same directory and are passed over.
        if (input.extension() != ".html")
            continue;
        ++nCases;
        // The mode is in the name: "a.pre.html" has the stem "a.pre" and is preformatted, "a.html"
        // is not. Only the last extension is replaced below, so the first is compared with
        // "a.pre.rtf".
        const bool bPreformatted = input.stem().extension() == ".pre";
        std::filesystem::path expected = input;
        expected.replace_extension(".rtf");
        EXPECT_EQ(RtfFlavour(ReadStyledText(ReadFile(input), bPreformatted)), ReadFile(expected))
            << input;
    }
    // Without this, a directory with no HTML in it would pass.
    EXPECT_GT(nCases, 0);
}
