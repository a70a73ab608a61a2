/*
 * Runs short inputs through the four converters and compares the complete HTML with the expected
 * text. Each test walks a list of Case rows and hands them to Check, which builds a new converter
 * for each row, so no state passes from one row to the next. The rows pin where a token starts and
 * ends, and none expects a keyword decoration.
 */
#include "CppConverter.h"
#include "DefConverter.h"
#include "IdlConverter.h"
#include "VbConverter.h"

#include <gtest/gtest.h>

namespace
{
struct Case
{
    const char* input;
    const char* output;
    // Defaults to preformatted; a row ending in 0 expects "&nbsp;" and "<BR>" instead.
    int preformatted = 1;
};

template <class T> void Check(std::initializer_list<const char*> keywords, const Case& c)
{
    // A local copy, since the converter takes the address of a changeable int and c is const. Both
    // locals are declared before the converter and so outlive it.
    int preformatted = c.preformatted;
    DecorationSet decorations = DecorationSet::Defaults();
    T converter(&preformatted, &decorations);
    (void)keywords;
    EXPECT_EQ(converter.Convert(c.input), c.output) << "input: " << c.input;
}
} // namespace

TEST(CppScanner, WorkedExamples)
{
    for (const Case& c : std::initializer_list<Case>{
             {"a /= 2; // half\r\nb", "a /= <SPAN CLASS=NUMBER>2</SPAN>; <SPAN CLASS=COMMENT>// half</SPAN>\r\nb"},
             {"a /= 2; // half\r\nb", "a&nbsp;/=&nbsp;<SPAN CLASS=NUMBER>2</SPAN>;&nbsp;<SPAN CLASS=COMMENT>//&nbsp;half</SPAN><BR>\r\nb", 0},
             {"/* a */ /* b\r\n */", "<SPAN CLASS=COMMENT>/* a */</SPAN> <SPAN CLASS=COMMENT>/* b\r\n */</SPAN>"},
             {"s = \"a\\\"b\";", "s = <SPAN CLASS=STRING>\"a\\\"b\"</SPAN>;"},
             {"c = '\\'';", "c = <SPAN CLASS=CHARACTER>'\\''</SPAN>;"},
             {"x = 1.5e-3;", "x = <SPAN CLASS=NUMBER>1.5e-3</SPAN>;"},
             {"#include <stdio.h>", "<SPAN CLASS=PREPROCESSOR>#include</SPAN> &lt;stdio.h&gt;"},
             {"y = 0x1F + .5f;", "y = <SPAN CLASS=NUMBER>0x1F</SPAN> + <SPAN CLASS=NUMBER>.5f</SPAN>;"},
             {"p->q", "p-&gt;q"},
             {"10UL", "<SPAN CLASS=NUMBER>10U</SPAN>L"},
             {"1e+5", "<SPAN CLASS=NUMBER>1e</SPAN>+<SPAN CLASS=NUMBER>5</SPAN>"},
             {"..5", ".<SPAN CLASS=NUMBER>.5</SPAN>"},
             {"/*/ x */", "<SPAN CLASS=COMMENT>/*/</SPAN> x */"},
             {"x = a##b;", "x = a<SPAN CLASS=PREPROCESSOR>#</SPAN><SPAN CLASS=PREPROCESSOR>#b</SPAN>;"},
         })
        Check<CCppConverter>({}, c);
}

TEST(VbScanner, Smoke)
{
    // A doubled quote stays inside the string, so four quotes in a row are one string. A second
    // dot starts a new number: 1.5 and then .3.
    for (const Case& c : std::initializer_list<Case>{
             {"s = \"a\"\"b\"", "s = <SPAN CLASS=STRING>\"a\"\"b\"</SPAN>"},
             {"n = 12& + 1.5#", "n = <SPAN CLASS=NUMBER>12&amp;</SPAN> + <SPAN CLASS=NUMBER>1.5#</SPAN>"},
             {"a = \"\"\"\"", "a = <SPAN CLASS=STRING>\"\"\"\"</SPAN>"},
             {"1.5.3", "<SPAN CLASS=NUMBER>1.5</SPAN><SPAN CLASS=NUMBER>.3</SPAN>"},
         })
        Check<CVbConverter>({}, c);
}

TEST(IdlScanner, Smoke)
{
    for (const Case& c : std::initializer_list<Case>{
             {"uuid)a(b)c", "uuid)a(b)c"},
             {"Uuid(1)", "Uuid(<SPAN CLASS=NUMBER>1</SPAN>)"},
         })
        Check<CIdlConverter>({}, c);
}

TEST(DefScanner, Smoke)
{
    // Unlike in VB, a doubled quote ends one string and opens the next, so 'it''s' gives two.
    for (const Case& c : std::initializer_list<Case>{
             {"'it''s'", "<SPAN CLASS=STRING>'it'</SPAN><SPAN CLASS=STRING>'s'</SPAN>"},
             {"_DllMain@12", "_DllMain@<SPAN CLASS=NUMBER>12</SPAN>"},
             {"v 1.5", "v <SPAN CLASS=NUMBER>1</SPAN>.<SPAN CLASS=NUMBER>5</SPAN>"},
         })
        Check<CDefConverter>({}, c);
}
