/*
 * Pins the VB converter's output, token class by token class, as pairs of input and exact HTML.
 * The tests share a fixture whose harness knows five keywords and ignores case, and each passes
 * its table to ExpectConversions. A third value of 0 in a row switches from preformatted output to
 * "&nbsp;" and "<BR>". Many rows sit on a boundary, where one character more or less would change
 * which token it belongs to.
 */
#include "tests/engine/EngineTestSupport.h"
#include "engine/VbConverter.h"

using namespace std::string_view_literals;

struct VbScanner : testing::Test
{
    // The words are in lower case to suit the 0, which means case is ignored. The test framework
    // builds a new fixture, and so a new harness, for each test.
    Harness<CVbConverter> m_harness{{"dim", "as", "integer", "if", "then"}, 0};
};

TEST_F(VbScanner, KeywordsInAnyCaseShownAsWritten)
{
    // A word is compared as a whole, so "Dim_" and "Dim1" are no keywords. A leading underscore is
    // not part of the word, which is why "_Dim" still decorates Dim. The byte \xE9 ends a word
    // rather than extending it.
    ExpectConversions(m_harness, {
        {"Dim x As Integer",
         "<SPAN CLASS=KEYWORD>Dim</SPAN> x <SPAN CLASS=KEYWORD>As</SPAN> <SPAN CLASS=KEYWORD>Integer</SPAN>"},
        {"Dim x As Integer",
         "<SPAN CLASS=KEYWORD>Dim</SPAN>&nbsp;x&nbsp;<SPAN CLASS=KEYWORD>As</SPAN>&nbsp;"
         "<SPAN CLASS=KEYWORD>Integer</SPAN>",
         0},
        {"DIM dim dIM", "<SPAN CLASS=KEYWORD>DIM</SPAN> <SPAN CLASS=KEYWORD>dim</SPAN> <SPAN CLASS=KEYWORD>dIM</SPAN>"},
        {"Dimension Dim_ Dim1", "Dimension Dim_ Dim1"},
        {"_x = a_b1 + 2", "_x = a_b1 + <SPAN CLASS=NUMBER>2</SPAN>"},
        {"_Dim", "_<SPAN CLASS=KEYWORD>Dim</SPAN>"},
        {"a<b", "a&lt;b"},
        {"Dim\xE9", "<SPAN CLASS=KEYWORD>Dim</SPAN>\xE9"},
    });
}

TEST_F(VbScanner, Strings)
{
    // A backslash escapes nothing: in "a\"b the second quote closes the string and b is plain.
    // Strings run on across line breaks, which are still rendered as breaks inside the decoration.
    ExpectConversions(m_harness, {
        {"s = \"a\"\"b\"", "s = <SPAN CLASS=STRING>\"a\"\"b\"</SPAN>"},
        {"MsgBox \"say \"\"hi\"\"\"", "MsgBox <SPAN CLASS=STRING>\"say \"\"hi\"\"\"</SPAN>"},
        {"a = \"\"", "a = <SPAN CLASS=STRING>\"\"</SPAN>"},
        {"a = \"\"\"\"", "a = <SPAN CLASS=STRING>\"\"\"\"</SPAN>"},
        {"\"a\" \"b\"", "<SPAN CLASS=STRING>\"a\"</SPAN> <SPAN CLASS=STRING>\"b\"</SPAN>"},
        {"If x Then y = \"it's\" ' note",
         "<SPAN CLASS=KEYWORD>If</SPAN> x <SPAN CLASS=KEYWORD>Then</SPAN> y = <SPAN CLASS=STRING>\"it's\"</SPAN> "
         "<SPAN CLASS=COMMENT>' note</SPAN>"},
        {"\"a\r\nb\"", "<SPAN CLASS=STRING>\"a\r\nb\"</SPAN>"},
        {"\"a\r\nb\"", "<SPAN CLASS=STRING>\"a<BR>\r\nb\"</SPAN>", 0},
        {"\"a\n\nb\"", "<SPAN CLASS=STRING>\"a\r\n\r\nb\"</SPAN>"},
        {"\"a\\\"b", "<SPAN CLASS=STRING>\"a\\\"</SPAN>b"},
        {"\"<&>\tx\"", "<SPAN CLASS=STRING>\"&lt;&amp;&gt;    x\"</SPAN>"},
    });
}

TEST_F(VbScanner, OpenStringAtTheEndOfTheInputStaysDecorated)
{
    // White space at the end survives when it belongs to an open string, because the closing tag
    // follows it and trimming stops there. The sv suffix keeps the full length of literals with a
    // NUL inside; as plain C strings they would end there before the converter saw the rest.
    ExpectConversions(m_harness, {
        {"s = \"abc", "s = <SPAN CLASS=STRING>\"abc</SPAN>"},
        {"\"", "<SPAN CLASS=STRING>\"</SPAN>"},
        {"\"a\"\"", "<SPAN CLASS=STRING>\"a\"\"</SPAN>"},
        {"\"\"\"", "<SPAN CLASS=STRING>\"\"\"</SPAN>"},
        {"\"abc  \r\n", "<SPAN CLASS=STRING>\"abc  \r\n</SPAN>"},
        {"\"a\0\"b"sv, "<SPAN CLASS=STRING>\"a</SPAN>"},
        {"\"a\"\0\""sv, "<SPAN CLASS=STRING>\"a\"</SPAN>"},
    });
}

TEST_F(VbScanner, Numbers)
{
    // One type suffix at most joins a number: in "1%%" the second % is plain. Letters a to f are
    // taken as digits even without 0x, so "12ab" is one number while "12px" stops at 12. An
    // exponent sign is taken only after a decimal point: "1.5E+3" is whole, "1e+5" is not. A
    // leading minus stays outside.
    ExpectConversions(m_harness, {
        {"x = 1.5E+3 ' c", "x = <SPAN CLASS=NUMBER>1.5E+3</SPAN> <SPAN CLASS=COMMENT>' c</SPAN>"},
        {"n = 2.5E-3!", "n = <SPAN CLASS=NUMBER>2.5E-3!</SPAN>"},
        {"n = 12& + 1.5#", "n = <SPAN CLASS=NUMBER>12&amp;</SPAN> + <SPAN CLASS=NUMBER>1.5#</SPAN>"},
        {"1% 2@ 3!", "<SPAN CLASS=NUMBER>1%</SPAN> <SPAN CLASS=NUMBER>2@</SPAN> <SPAN CLASS=NUMBER>3!</SPAN>"},
        {"1%%", "<SPAN CLASS=NUMBER>1%</SPAN>%"},
        {"1%2", "<SPAN CLASS=NUMBER>1%</SPAN><SPAN CLASS=NUMBER>2</SPAN>"},
        {"h = &H1F", "h = &amp;H1F"},
        {"1e5 0x1F 1.e5", "<SPAN CLASS=NUMBER>1e5</SPAN> <SPAN CLASS=NUMBER>0x1F</SPAN> <SPAN CLASS=NUMBER>1.e5</SPAN>"},
        {"1e+5", "<SPAN CLASS=NUMBER>1e</SPAN>+<SPAN CLASS=NUMBER>5</SPAN>"},
        {"1.x", "<SPAN CLASS=NUMBER>1.</SPAN>x"},
        {"12px", "<SPAN CLASS=NUMBER>12</SPAN>px"},
        {"12ab", "<SPAN CLASS=NUMBER>12ab</SPAN>"},
        {"1.5.3", "<SPAN CLASS=NUMBER>1.5</SPAN><SPAN CLASS=NUMBER>.3</SPAN>"},
        {"x = -1", "x = -<SPAN CLASS=NUMBER>1</SPAN>"},
        {"x = .5", "x = <SPAN CLASS=NUMBER>.5</SPAN>"},
        {"obj.Method ..5", "obj.Method .<SPAN CLASS=NUMBER>.5</SPAN>"},
        {"x = 5", "x = <SPAN CLASS=NUMBER>5</SPAN>"},
        {"10UL", "<SPAN CLASS=NUMBER>10</SPAN>UL"},
    });
}

TEST_F(VbScanner, Comments)
{
    // The comment closes before the line break, so the break is rendered outside the decoration.
    // Blanks before the end stay in it, and a tab there becomes four spaces. Quotes inside start
    // no string, and Rem opens no comment.
    ExpectConversions(m_harness, {
        {"x ' c", "x <SPAN CLASS=COMMENT>' c</SPAN>"},
        {"x 'it''s \"no\" string  ", "x <SPAN CLASS=COMMENT>'it''s \"no\" string  </SPAN>"},
        {"' c1\r\nx = 1", "<SPAN CLASS=COMMENT>' c1</SPAN>\r\nx = <SPAN CLASS=NUMBER>1</SPAN>"},
        {"' c1\r\nx = 1", "<SPAN CLASS=COMMENT>'&nbsp;c1</SPAN><BR>\r\nx&nbsp;=&nbsp;<SPAN CLASS=NUMBER>1</SPAN>", 0},
        {"' c1\n\nx", "<SPAN CLASS=COMMENT>' c1</SPAN>\r\n\r\nx"},
        {"'", "<SPAN CLASS=COMMENT>'</SPAN>"},
        {"' a&", "<SPAN CLASS=COMMENT>' a&amp;</SPAN>"},
        {"' a\t", "<SPAN CLASS=COMMENT>' a    </SPAN>"},
        {"Rem x // y /* z", "Rem x // y /* z"},
    });
}

TEST_F(VbScanner, RunsStopAtDotsAndQuotes)
{
    // Plain punctuation must give way as soon as a dot, quote or apostrophe could open a token:
    // "_.5" gives a plain underscore and then the number .5. A dot with no digit after it stays
    // plain, as in "(x).y". In "#1/1/2000#" the first # is plain, but the last is taken as the
    // type suffix of 2000.
    ExpectConversions(m_harness, {
        {"a+=-b", "a+=-b"},
        {"(x).y", "(x).y"},
        {")\"s\"", ")<SPAN CLASS=STRING>\"s\"</SPAN>"},
        {"#'c", "#<SPAN CLASS=COMMENT>'c</SPAN>"},
        {"_.5", "_<SPAN CLASS=NUMBER>.5</SPAN>"},
        {"#1/1/2000#", "#<SPAN CLASS=NUMBER>1</SPAN>/<SPAN CLASS=NUMBER>1</SPAN>/<SPAN CLASS=NUMBER>2000#</SPAN>"},
    });
}
