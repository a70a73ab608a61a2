/*
 * Checks the scanner for module definition texts by comparing complete outputs, as the C++ tests
 * do, but against different token rules. Words are made of letters alone, numbers have no fraction
 * or suffix, both quotes give the same kind of string, and a semicolon opens a comment. The
 * fixture loads five keywords, and each test passes its table through ExpectConversions, with a
 * final 0 for the form that is not preformatted.
 */
#include "engine/DefConverter.h"
#include "tests/engine/EngineTestSupport.h"

using namespace std::string_view_literals;

// The 0 makes the lower-case list match in any case: LIBRARY and Library are both keywords, and
// the output keeps the spelling of the input.
struct DefScanner : testing::Test
{
    Harness<CDefConverter> m_harness{{"library", "description", "exports", "data", "private"}, 0};
};

// An underscore or a digit ends a word, so Get_Data contains the keyword Data. In Data2Data the
// number starts at 2 and takes D and a as hex digits; the remaining ta is a plain word.
TEST_F(DefScanner, KeywordsAndIdentifiersOfLettersOnly)
{
    ExpectConversions(m_harness, {
        {"LIBRARY mylib", "<SPAN CLASS=KEYWORD>LIBRARY</SPAN> mylib"},
        {"Library", "<SPAN CLASS=KEYWORD>Library</SPAN>"},
        {"_DllMain@12", "_DllMain@<SPAN CLASS=NUMBER>12</SPAN>"},
        {"Get_Data", "Get_<SPAN CLASS=KEYWORD>Data</SPAN>"},
        {"Func2", "Func<SPAN CLASS=NUMBER>2</SPAN>"},
        {"Data2Data", "<SPAN CLASS=KEYWORD>Data</SPAN><SPAN CLASS=NUMBER>2Da</SPAN>ta"},
        {"a<b", "a&lt;b"},
        {"Data\xE9", "<SPAN CLASS=KEYWORD>Data</SPAN>\xE9"},
    });
}

// The point is plain text, so 1.5 is two numbers with a point between them and .5 starts at the 5.
// Letters a to f count as digits, but the L of 12L is left out.
TEST_F(DefScanner, Numbers)
{
    ExpectConversions(m_harness, {
        {"v 1.5", "v <SPAN CLASS=NUMBER>1</SPAN>.<SPAN CLASS=NUMBER>5</SPAN>"},
        {"x = 0x1F 12ab 1e5",
         "x = <SPAN CLASS=NUMBER>0x1F</SPAN> <SPAN CLASS=NUMBER>12ab</SPAN> <SPAN CLASS=NUMBER>1e5</SPAN>"},
        {"x=-1", "x=-<SPAN CLASS=NUMBER>1</SPAN>"},
        {"1e+5", "<SPAN CLASS=NUMBER>1e</SPAN>+<SPAN CLASS=NUMBER>5</SPAN>"},
        {".5", ".<SPAN CLASS=NUMBER>5</SPAN>"},
        {"@1", "@<SPAN CLASS=NUMBER>1</SPAN>"},
        {"12L", "<SPAN CLASS=NUMBER>12</SPAN>L"},
    });
}

// There are no escapes. A backslash does not protect the quote after it, and a doubled quote
// closes one string and opens the next, so 'it''s' gives two. A semicolon inside a string starts
// no comment.
TEST_F(DefScanner, StringsInEitherQuote)
{
    ExpectConversions(m_harness, {
        {"DESCRIPTION 'My DLL'", "<SPAN CLASS=KEYWORD>DESCRIPTION</SPAN> <SPAN CLASS=STRING>'My DLL'</SPAN>"},
        {"x = 'a\"b'", "x = <SPAN CLASS=STRING>'a\"b'</SPAN>"},
        {"\"a;b\" ; c", "<SPAN CLASS=STRING>\"a;b\"</SPAN> <SPAN CLASS=COMMENT>; c</SPAN>"},
        {"'it''s'", "<SPAN CLASS=STRING>'it'</SPAN><SPAN CLASS=STRING>'s'</SPAN>"},
        {"'a\\' b", "<SPAN CLASS=STRING>'a\\'</SPAN> b"},
        {"\"a\r\nb\"", "<SPAN CLASS=STRING>\"a\r\nb\"</SPAN>"},
        {"\"a\r\nb\"", "<SPAN CLASS=STRING>\"a<BR>\r\nb\"</SPAN>", 0},
        {"'a\n\nb'", "<SPAN CLASS=STRING>'a\r\n\r\nb'</SPAN>"},
        {"'<&>'", "<SPAN CLASS=STRING>'&lt;&amp;&gt;'</SPAN>"},
    });
}

// The end of the text or a NUL closes the tag of an open string, and the white space before that
// tag is not trimmed.
TEST_F(DefScanner, OpenStringAtTheEndOfTheInputStaysDecorated)
{
    ExpectConversions(m_harness, {
        {"x = 'abc", "x = <SPAN CLASS=STRING>'abc</SPAN>"},
        {"\"ab  \r\n", "<SPAN CLASS=STRING>\"ab  \r\n</SPAN>"},
        {"'", "<SPAN CLASS=STRING>'</SPAN>"},
        {"'a\0'"sv, "<SPAN CLASS=STRING>'a</SPAN>"},
    });
}

// A semicolon opens a comment directly after a word, a number or a plain character such as @, with
// no space needed. Quotes in the comment open no string, and its line break is written after the
// closing tag.
TEST_F(DefScanner, CommentsToTheEndOfTheLine)
{
    ExpectConversions(m_harness, {
        {"Exports ; list\r\nf", "<SPAN CLASS=KEYWORD>Exports</SPAN> <SPAN CLASS=COMMENT>; list</SPAN>\r\nf"},
        {"Exports ; list\r\nf",
         "<SPAN CLASS=KEYWORD>Exports</SPAN>&nbsp;<SPAN CLASS=COMMENT>;&nbsp;list</SPAN><BR>\r\nf", 0},
        {"Exports ; list\n\nf", "<SPAN CLASS=KEYWORD>Exports</SPAN> <SPAN CLASS=COMMENT>; list</SPAN>\r\n\r\nf"},
        {"a;b", "a<SPAN CLASS=COMMENT>;b</SPAN>"},
        {"1;b", "<SPAN CLASS=NUMBER>1</SPAN><SPAN CLASS=COMMENT>;b</SPAN>"},
        {"x ; 'a \"b  ", "x <SPAN CLASS=COMMENT>; 'a \"b  </SPAN>"},
        {";", "<SPAN CLASS=COMMENT>;</SPAN>"},
        {"; a>", "<SPAN CLASS=COMMENT>; a&gt;</SPAN>"},
        {"; a\t", "<SPAN CLASS=COMMENT>; a    </SPAN>"},
        {"x=@;c", "x=@<SPAN CLASS=COMMENT>;c</SPAN>"},
    });
}

// Runs the rules together on typical export lines: the indenting tab becomes four spaces or four
// entities depending on the mode, and the tokens after the line break are found as on the first
// line.
TEST_F(DefScanner, ExportsSection)
{
    ExpectConversions(m_harness, {
        {"EXPORTS\r\n\tGet_Data @1 PRIVATE",
         "<SPAN CLASS=KEYWORD>EXPORTS</SPAN>\r\n    Get_<SPAN CLASS=KEYWORD>Data</SPAN> @<SPAN CLASS=NUMBER>1</SPAN> "
         "<SPAN CLASS=KEYWORD>PRIVATE</SPAN>"},
        {"EXPORTS\n\tGet_Data @1 PRIVATE",
         "<SPAN CLASS=KEYWORD>EXPORTS</SPAN><BR>\r\n&nbsp;&nbsp;&nbsp;&nbsp;Get_<SPAN CLASS=KEYWORD>Data</SPAN>&nbsp;@"
         "<SPAN CLASS=NUMBER>1</SPAN>&nbsp;<SPAN CLASS=KEYWORD>PRIVATE</SPAN>",
         0},
        {"Func=Impl.Func2", "Func=Impl.Func<SPAN CLASS=NUMBER>2</SPAN>"},
    });
}
