/*
 * Runs CIdlConverter over small IDL snippets and compares the HTML it returns with the exact
 * expected text. Two paths are covered: ordinary C-style tokens, which gain SPAN tags, and the
 * stretch from the word uuid to the next closing parenthesis, which passes through without any.
 * The fixture supplies one keyword list for the table-driven tests, while one test builds its own
 * harness to leave uuid out.
 */
#include "tests/engine/EngineTestSupport.h"
#include "engine/IdlConverter.h"

using namespace std::string_view_literals;

struct IdlScanner : testing::Test
{
    // Holds uuid as well, so the word itself is decorated here. Matching is by case: Interface and
    // Uuid stay plain in the rows below.
    Harness<CIdlConverter> m_harness{{"object", "uuid", "interface", "in", "long", "const", "import"}, 1};
};

TEST_F(IdlScanner, CopiesTheInterfaceIdentifierAfterUuid)
{
    // The copy starts right after uuid, even across blank lines, and ends at the first closing
    // parenthesis, so in uuid(1) 2 just the 2 becomes a NUMBER. Quotes and comment marks mean
    // nothing inside it, but &, < and > are still escaped and a bare \n still becomes \r\n. Rows
    // ending in 0 expect the &nbsp; and <BR> form of output.
    ExpectConversions(m_harness, {
        {"[object, uuid(12345678-1234-1234-1234-123456789ABC)]",
         "[<SPAN CLASS=KEYWORD>object</SPAN>, <SPAN CLASS=KEYWORD>uuid</SPAN>(12345678-1234-1234-1234-123456789ABC)]"},
        {"uuid (x) y", "<SPAN CLASS=KEYWORD>uuid</SPAN> (x) y"},
        {"Uuid(1)", "Uuid(<SPAN CLASS=NUMBER>1</SPAN>)"},
        {"UUID(1)", "UUID(<SPAN CLASS=NUMBER>1</SPAN>)"},
        {"uuidx(1)", "uuidx(<SPAN CLASS=NUMBER>1</SPAN>)"},
        {"uuid)a(b)c", "<SPAN CLASS=KEYWORD>uuid</SPAN>)a(b)c"},
        {"uuid(1) 2", "<SPAN CLASS=KEYWORD>uuid</SPAN>(1) <SPAN CLASS=NUMBER>2</SPAN>"},
        {"uuid(\"a\" /* b */ 'c' & <d>)", "<SPAN CLASS=KEYWORD>uuid</SPAN>(\"a\" /* b */ 'c' &amp; &lt;d&gt;)"},
        {"uuid(a b)", "<SPAN CLASS=KEYWORD>uuid</SPAN>(a&nbsp;b)", 0},
        {"uuid\r\n(1)", "<SPAN CLASS=KEYWORD>uuid</SPAN>\r\n(1)"},
        {"uuid()", "<SPAN CLASS=KEYWORD>uuid</SPAN>()"},
        {"uuid(a\r\n1)", "<SPAN CLASS=KEYWORD>uuid</SPAN>(a\r\n1)"},
        {"uuid(a\n\n1)", "<SPAN CLASS=KEYWORD>uuid</SPAN>(a\r\n\r\n1)"},
        {"uuid\n\n(1) 2", "<SPAN CLASS=KEYWORD>uuid</SPAN>\r\n\r\n(1) <SPAN CLASS=NUMBER>2</SPAN>"},
        {"uuid))", "<SPAN CLASS=KEYWORD>uuid</SPAN>))"},
    });
}

TEST_F(IdlScanner, CopyAfterUuidStopsAtTheEndOfTheInput)
{
    // With no closing parenthesis the copy runs to the end, losing trailing white space: uuid(12
    // followed by blanks gives uuid(12. A NUL ends the input too, and the sv suffix keeps the
    // bytes after it in the test data.
    ExpectConversions(m_harness, {
        {"x uuid", "x <SPAN CLASS=KEYWORD>uuid</SPAN>"},
        {"uuid(", "<SPAN CLASS=KEYWORD>uuid</SPAN>("},
        {"uuid(1234", "<SPAN CLASS=KEYWORD>uuid</SPAN>(1234"},
        {"uuid(12  \r\n", "<SPAN CLASS=KEYWORD>uuid</SPAN>(12"},
        {"uuid\0(1)"sv, "<SPAN CLASS=KEYWORD>uuid</SPAN>"},
        {"uuid(1\0)"sv, "<SPAN CLASS=KEYWORD>uuid</SPAN>(1"},
    });
}

TEST(IdlScannerWithoutUuidKeyword, StillCopiesTheInterfaceIdentifier)
{
    Harness<CIdlConverter> h({"object"}, 1);
    // The 1 stays undecorated although uuid is not in the list, so the copying does not depend on
    // the keyword set.
    ExpectConversions(h, {
        {"[object, uuid(12345678-1234-1234-1234-123456789ABC)]",
         "[<SPAN CLASS=KEYWORD>object</SPAN>, uuid(12345678-1234-1234-1234-123456789ABC)]"},
        {"uuid(1) 2", "uuid(1) <SPAN CLASS=NUMBER>2</SPAN>"},
    });
}

TEST_F(IdlScanner, CStyleTokens)
{
    // Numbers show where a token ends: 12px stops before p, 123abc is taken whole, and the minus
    // of -1 stays outside. An escaped quote does not close a literal, and a # takes in a directive
    // name only when it follows directly.
    ExpectConversions(m_harness, {
        {"#include \"oaidl.idl\"", "<SPAN CLASS=PREPROCESSOR>#include</SPAN> <SPAN CLASS=STRING>\"oaidl.idl\"</SPAN>"},
        {"# define X", "<SPAN CLASS=PREPROCESSOR>#</SPAN> define X"},
        {"#123", "<SPAN CLASS=PREPROCESSOR>#</SPAN><SPAN CLASS=NUMBER>123</SPAN>"},
        {"const long x = 0x10L;",
         "<SPAN CLASS=KEYWORD>const</SPAN> <SPAN CLASS=KEYWORD>long</SPAN> x = <SPAN CLASS=NUMBER>0x10L</SPAN>;"},
        {"f = 1.5e-3f;", "f = <SPAN CLASS=NUMBER>1.5e-3f</SPAN>;"},
        {"n = 10i64;", "n = <SPAN CLASS=NUMBER>10i64</SPAN>;"},
        {"n = 10UL;", "n = <SPAN CLASS=NUMBER>10U</SPAN>L;"},
        {"1e+5", "<SPAN CLASS=NUMBER>1e</SPAN>+<SPAN CLASS=NUMBER>5</SPAN>"},
        {"1.x", "<SPAN CLASS=NUMBER>1.</SPAN>x"},
        {"3.f", "<SPAN CLASS=NUMBER>3.f</SPAN>"},
        {"12px", "<SPAN CLASS=NUMBER>12</SPAN>px"},
        {"123abc", "<SPAN CLASS=NUMBER>123abc</SPAN>"},
        {"x = -1;", "x = -<SPAN CLASS=NUMBER>1</SPAN>;"},
        {"_x1 = .5", "_x1 = <SPAN CLASS=NUMBER>.5</SPAN>"},
        {"c = '\\'';", "c = <SPAN CLASS=CHARACTER>'\\''</SPAN>;"},
        {"'\\\\'x", "<SPAN CLASS=CHARACTER>'\\\\'</SPAN>x"},
        {"s = \"a\\\"b\";", "s = <SPAN CLASS=STRING>\"a\\\"b\"</SPAN>;"},
        {"\"it's\"", "<SPAN CLASS=STRING>\"it's\"</SPAN>"},
        {"\"a\r\nb\"", "<SPAN CLASS=STRING>\"a<BR>\r\nb\"</SPAN>", 0},
        {"/* a */ // b", "<SPAN CLASS=COMMENT>/* a */</SPAN> <SPAN CLASS=COMMENT>// b</SPAN>"},
        {"/**/", "<SPAN CLASS=COMMENT>/**/</SPAN>"},
        {"/*/ x */", "<SPAN CLASS=COMMENT>/*/</SPAN> x */"},
        {"// b\r\nx", "<SPAN CLASS=COMMENT>// b</SPAN>\r\nx"},
        {"// b\t", "<SPAN CLASS=COMMENT>// b    </SPAN>"},
        {"a/b", "a/b"},
        {"a<b>c", "a&lt;b&gt;c"},
        {"p->q", "p-&gt;q"},
        {"[in] long* p", "[<SPAN CLASS=KEYWORD>in</SPAN>] <SPAN CLASS=KEYWORD>long</SPAN>* p"},
        {"Interface interface", "Interface <SPAN CLASS=KEYWORD>interface</SPAN>"},
        {"a\\b\xE9", "a\\b\xE9"},
    });
}

TEST_F(IdlScanner, OpenAtTheEndOfTheInputStaysDecorated)
{
    // The closing SPAN is written even when the closing quote or comment mark never comes. Blanks
    // at the end of an open string are kept, unlike those in an open uuid copy.
    ExpectConversions(m_harness, {
        {"c = 'ab", "c = <SPAN CLASS=CHARACTER>'ab</SPAN>"},
        {"s = \"ab  ", "s = <SPAN CLASS=STRING>\"ab  </SPAN>"},
        {"/* ab", "<SPAN CLASS=COMMENT>/* ab</SPAN>"},
        {"\"a\\", "<SPAN CLASS=STRING>\"a\\</SPAN>"},
    });
}
