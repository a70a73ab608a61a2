/*
 * Pins the exact HTML the C++ converter gives for short inputs, by tables of input and output and
 * by one sweep over byte values. ExpectConversions converts each table row whole and again
 * streamed in pieces of 1, 2 and 5 bytes, so one row covers both routes. A row's third value is
 * the preformatted flag: it is 1 when left out, and 0 turns spaces into &nbsp; and puts <BR>
 * before line breaks. The converter reads its settings through pointers into the harness, so the
 * flag must be set before a conversion, as ExpectConversions does for a row and the sweep does
 * itself.
 */
#include "engine/CppConverter.h"
#include "tests/engine/EngineTestSupport.h"

using namespace std::string_view_literals;

struct CppScanner : testing::Test
{
    // The one keyword is int, matched with case, which is why Int stays plain in the worked
    // examples. GoogleTest builds a new fixture for each test, so a mode left by one test does not
    // reach the next.
    Harness<CCppConverter> m_harness{{"int"}, 1};
};

TEST_F(CppScanner, WorkedExamples)
{
    ExpectConversions(m_harness, {
        {"int x;", "<SPAN CLASS=KEYWORD>int</SPAN> x;"},
        {"int x;", "<SPAN CLASS=KEYWORD>int</SPAN>&nbsp;x;", 0},
        {"Int x;", "Int x;"},
        {"a /= 2; // half\r\nb", "a /= <SPAN CLASS=NUMBER>2</SPAN>; <SPAN CLASS=COMMENT>// half</SPAN>\r\nb"},
        {"a /= 2; // half\r\nb",
         "a&nbsp;/=&nbsp;<SPAN CLASS=NUMBER>2</SPAN>;&nbsp;<SPAN CLASS=COMMENT>//&nbsp;half</SPAN><BR>\r\nb", 0},
        {"/* a */ /* b\r\n */", "<SPAN CLASS=COMMENT>/* a */</SPAN> <SPAN CLASS=COMMENT>/* b\r\n */</SPAN>"},
        {"s = \"a\\\"b\";", "s = <SPAN CLASS=STRING>\"a\\\"b\"</SPAN>;"},
        {"c = '\\'';", "c = <SPAN CLASS=CHARACTER>'\\''</SPAN>;"},
        {"x = 1.5e-3;", "x = <SPAN CLASS=NUMBER>1.5e-3</SPAN>;"},
        {"#include <stdio.h>", "<SPAN CLASS=PREPROCESSOR>#include</SPAN> &lt;stdio.h&gt;"},
        {"#include <stdio.h>", "<SPAN CLASS=PREPROCESSOR>#include</SPAN>&nbsp;&lt;stdio.h&gt;", 0},
        {"y = 0x1F + .5f;", "y = <SPAN CLASS=NUMBER>0x1F</SPAN> + <SPAN CLASS=NUMBER>.5f</SPAN>;"},
        {"p->q", "p-&gt;q"},
    });
}

TEST_F(CppScanner, Numbers)
{
    // A sign joins the number only after a decimal point: 1.5E+3 is one token, but 1e+5 gives 1e,
    // a plain + and 5. Letters such as abc are taken even without 0x, so 123abc is one number
    // while 12px stops at p. A suffix is cut after its U, as in 10U and a plain L.
    ExpectConversions(m_harness, {
        {"x = 10", "x = <SPAN CLASS=NUMBER>10</SPAN>"},
        {"10UL", "<SPAN CLASS=NUMBER>10U</SPAN>L"},
        {"0x1FUL", "<SPAN CLASS=NUMBER>0x1FU</SPAN>L"},
        {"10i64", "<SPAN CLASS=NUMBER>10i64</SPAN>"},
        {"1ui64", "<SPAN CLASS=NUMBER>1u</SPAN>i64"},
        {"1e+5", "<SPAN CLASS=NUMBER>1e</SPAN>+<SPAN CLASS=NUMBER>5</SPAN>"},
        {"1.5E+3", "<SPAN CLASS=NUMBER>1.5E+3</SPAN>"},
        {"1.0e10f", "<SPAN CLASS=NUMBER>1.0e10f</SPAN>"},
        {"1.5e", "<SPAN CLASS=NUMBER>1.5e</SPAN>"},
        {"1.5e-", "<SPAN CLASS=NUMBER>1.5e-</SPAN>"},
        {"1e5", "<SPAN CLASS=NUMBER>1e5</SPAN>"},
        {"1.x", "<SPAN CLASS=NUMBER>1.</SPAN>x"},
        {"3.f", "<SPAN CLASS=NUMBER>3.f</SPAN>"},
        {"12px", "<SPAN CLASS=NUMBER>12</SPAN>px"},
        {"123abc", "<SPAN CLASS=NUMBER>123abc</SPAN>"},
        {"x = -1;", "x = -<SPAN CLASS=NUMBER>1</SPAN>;"},
        {"..5", ".<SPAN CLASS=NUMBER>.5</SPAN>"},
        {"1..2", "<SPAN CLASS=NUMBER>1.</SPAN><SPAN CLASS=NUMBER>.2</SPAN>"},
        {"a.b", "a.b"},
        {"x.5", "x<SPAN CLASS=NUMBER>.5</SPAN>"},
        {"x1 = 2", "x1 = <SPAN CLASS=NUMBER>2</SPAN>"},
    });
}

TEST_F(CppScanner, Comments)
{
    ExpectConversions(m_harness, {
        {"/*/ x */", "<SPAN CLASS=COMMENT>/*/</SPAN> x */"},
        {"/**/ x", "<SPAN CLASS=COMMENT>/**/</SPAN> x"},
        {"/* a **/b", "<SPAN CLASS=COMMENT>/* a **/</SPAN>b"},
        {"/* a * / b */c", "<SPAN CLASS=COMMENT>/* a * / b */</SPAN>c"},
        {"/* a\r\nb */", "<SPAN CLASS=COMMENT>/*&nbsp;a<BR>\r\nb&nbsp;*/</SPAN>", 0},
        {"a/b", "a/b"},
        {"a = 'x'; // it's", "a = <SPAN CLASS=CHARACTER>'x'</SPAN>; <SPAN CLASS=COMMENT>// it's</SPAN>"},
        {"// a\nb", "<SPAN CLASS=COMMENT>// a</SPAN>\r\nb"},
        {"// a\n\nb", "<SPAN CLASS=COMMENT>// a</SPAN>\r\n\r\nb"},
        {"// a\n\nb", "<SPAN CLASS=COMMENT>//&nbsp;a</SPAN><BR>\r\n<BR>\r\nb", 0},
        {"/* a\n\nb */", "<SPAN CLASS=COMMENT>/* a\r\n\r\nb */</SPAN>"},
        {"x // <&>  ", "x <SPAN CLASS=COMMENT>// &lt;&amp;&gt;  </SPAN>"},
        {"// a /* b\n*/", "<SPAN CLASS=COMMENT>// a /* b</SPAN>\r\n*/"},
        {"// a<", "<SPAN CLASS=COMMENT>// a&lt;</SPAN>"},
        {"// a\t", "<SPAN CLASS=COMMENT>// a    </SPAN>"},
    });
}

TEST_F(CppScanner, Directives)
{
    // The name after # is made of letters that follow it directly and is not looked up: #b is
    // decorated, # define marks only the #, and #define_x stops before the underscore.
    ExpectConversions(m_harness, {
        {"# define X", "<SPAN CLASS=PREPROCESSOR>#</SPAN> define X"},
        {"x = a##b;", "x = a<SPAN CLASS=PREPROCESSOR>#</SPAN><SPAN CLASS=PREPROCESSOR>#b</SPAN>;"},
        {"#123", "<SPAN CLASS=PREPROCESSOR>#</SPAN><SPAN CLASS=NUMBER>123</SPAN>"},
        {"#if(x)", "<SPAN CLASS=PREPROCESSOR>#if</SPAN>(x)"},
        {"#define_x", "<SPAN CLASS=PREPROCESSOR>#define</SPAN>_x"},
        {"#", "<SPAN CLASS=PREPROCESSOR>#</SPAN>"},
    });
}

TEST_F(CppScanner, Literals)
{
    // Literals run on over line breaks, and the other kind of quote or a comment opener inside
    // them has no effect. Backslashes pair from the left: of three before a quote, the third
    // protects that quote, so it takes another to close.
    ExpectConversions(m_harness, {
        {"c = 'a\r\nb';", "c = <SPAN CLASS=CHARACTER>'a\r\nb'</SPAN>;"},
        {"c = 'a\r\nb';", "c&nbsp;=&nbsp;<SPAN CLASS=CHARACTER>'a<BR>\r\nb'</SPAN>;", 0},
        {"c = 'a\n\nb';", "c = <SPAN CLASS=CHARACTER>'a\r\n\r\nb'</SPAN>;"},
        {"'\\\\'x", "<SPAN CLASS=CHARACTER>'\\\\'</SPAN>x"},
        {"\"a\\\\\" b \"c\"", "<SPAN CLASS=STRING>\"a\\\\\"</SPAN> b <SPAN CLASS=STRING>\"c\"</SPAN>"},
        {"\"a<b\"", "<SPAN CLASS=STRING>\"a&lt;b\"</SPAN>"},
        {"\"it's\" 'say \"hi\"'",
         "<SPAN CLASS=STRING>\"it's\"</SPAN> <SPAN CLASS=CHARACTER>'say \"hi\"'</SPAN>"},
        {"\"a // b /* c\"", "<SPAN CLASS=STRING>\"a // b /* c\"</SPAN>"},
        // The backslash protects a CR LF pair as a whole; the quote after it closes. Of LF LF it
        // protects the first, a line break of its own.
        {"s = \"\\\r\n\";", "s = <SPAN CLASS=STRING>\"\\\r\n\"</SPAN>;"},
        {"s = \"\\\n\r\";", "s = <SPAN CLASS=STRING>\"\\\r\n\"</SPAN>;"},
        {"s = \"\\\n\n\";", "s = <SPAN CLASS=STRING>\"\\\r\n\r\n\"</SPAN>;"},
        {"\"\\\\\\\"\"", "<SPAN CLASS=STRING>\"\\\\\\\"\"</SPAN>"},
    });
}

TEST_F(CppScanner, OpenAtTheEndOfTheInputStaysDecorated)
{
    // The sv suffix keeps the NUL within the view; a plain literal would be cut there before the
    // converter saw it. The text ends at the NUL, and the open span is still closed.
    ExpectConversions(m_harness, {
        {"c = 'abc", "c = <SPAN CLASS=CHARACTER>'abc</SPAN>"},
        {"'", "<SPAN CLASS=CHARACTER>'</SPAN>"},
        {"'\\", "<SPAN CLASS=CHARACTER>'\\</SPAN>"},
        {"s = \"abc  \r\n", "s = <SPAN CLASS=STRING>\"abc  \r\n</SPAN>"},
        {"\"a\\\"", "<SPAN CLASS=STRING>\"a\\\"</SPAN>"},
        {"x /* abc", "x <SPAN CLASS=COMMENT>/* abc</SPAN>"},
        {"/*", "<SPAN CLASS=COMMENT>/*</SPAN>"},
        {"/* a *", "<SPAN CLASS=COMMENT>/* a *</SPAN>"},
        {"/", "/"},
        {"'ab\0c'"sv, "<SPAN CLASS=CHARACTER>'ab</SPAN>"},
        {"/* a\0 */"sv, "<SPAN CLASS=COMMENT>/* a</SPAN>"},
    });
}

TEST_F(CppScanner, IdentifiersAndRuns)
{
    // Bytes such as E9 are not word characters, so int beside one is still a keyword, while an
    // underscore or letter beside it makes another word. A tab has a fixed width: after the three
    // letters of int it still gives four spaces.
    ExpectConversions(m_harness, {
        {"_tmain a_b1", "_tmain a_b1"},
        {"int\xE9", "<SPAN CLASS=KEYWORD>int</SPAN>\xE9"},
        {"\xE9int", "\xE9<SPAN CLASS=KEYWORD>int</SPAN>"},
        {"int\tx", "<SPAN CLASS=KEYWORD>int</SPAN>    x"},
        {"integer _int int_ int", "integer _int int_ <SPAN CLASS=KEYWORD>int</SPAN>"},
        {"(int)", "(<SPAN CLASS=KEYWORD>int</SPAN>)"},
        {"x&&y<<=z", "x&amp;&amp;y&lt;&lt;=z"},
        {"a\\b", "a\\b"},
        {"a+=\\\\b", "a+=\\\\b"},
    });
    // The same input stayed plain above, so only the keyword list decides whether a word with a
    // leading underscore is decorated.
    Harness<CCppConverter> withTmain({"_tmain"}, 1);
    ExpectConversions(withTmain, {{"_tmain a_b1", "<SPAN CLASS=KEYWORD>_tmain</SPAN> a_b1"}});
}

// Words, comments and literals are scanned sixteen bytes at a time: every byte value, at every
// place of a block, must end a word or be rendered in a comment as one byte at a time would.
TEST_F(CppScanner, EveryByteEndsWordsAndIsRenderedInLongTokensAtAnyPlace)
{
    // Four spaces for a tab rest on the default tab size, which this test does not set.
    const auto rendered = [](char c, int preformatted) -> std::string {
        switch (c)
        {
        case '&': return "&amp;";
        case '<': return "&lt;";
        case '>': return "&gt;";
        case '\t': return preformatted ? "    " : "&nbsp;&nbsp;&nbsp;&nbsp;";
        case '\r':
        case '\n': return preformatted ? "\r\n" : "<BR>\r\n";
        case ' ': return preformatted ? " " : "&nbsp;";
        default: return std::string(1, c);
        }
    };
    const std::string comment = "<SPAN CLASS=COMMENT>";
    const std::string end = "</SPAN>";
    // Zero is left out because a NUL ends the input. Places 15, 16 and 17 lie around a block's
    // edge.
    for (int byte = 1; byte < 256; ++byte)
        for (const size_t place : {0, 1, 15, 16, 17, 31})
            for (const int preformatted : {0, 1})
            {
                const char c = static_cast<char>(byte);
                const std::string before(place, 'x');
                const std::string after(20, 'y');
                const std::string inside = before + rendered(c, preformatted) + after;
                m_harness.m_bPreformatted = preformatted;
                SCOPED_TRACE(testing::Message() << "byte " << byte << " at " << place << ", preformatted " << preformatted);
                if (c != '/' && c != '*')
                {
                    EXPECT_EQ(m_harness.Convert("/*" + before + c + after + "*/"), comment + "/*" + inside + "*/" + end);
                }
                if (c != '\r' && c != '\n')
                {
                    EXPECT_EQ(m_harness.Convert("//" + before + c + after), comment + "//" + inside + end);
                }
                // CR and LF stay in, since a string continues across them.
                if (c != '"' && c != '\\')
                {
                    EXPECT_EQ(m_harness.Convert('"' + before + c + after + '"'),
                              "<SPAN CLASS=STRING>\"" + inside + "\"" + end);
                }
                // The leading w keeps a digit at place 0 from starting a number.
                const std::string word = "w" + before + c + after;
                const std::string converted = m_harness.Convert(word);
                if (IsWordChar(c))
                {
                    EXPECT_EQ(converted, word);
                }
                else
                {
                    // What follows depends on the byte, as a quote opens a literal, so just the
                    // word before it is compared: at place 15, w and fifteen x.
                    EXPECT_EQ(converted.substr(0, place + 1), "w" + before);
                }
            }
}
