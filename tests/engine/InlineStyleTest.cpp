// Class rules read from a stylesheet and written inline into the HTML that names the classes.
#include "engine/InlineStyle.h"

#include <gtest/gtest.h>

#include <random>

using namespace std::string_literals;

TEST(ReadClassStyles, TheBuiltInSheetStylesTheSixDefaultClasses)
{
    const ClassStyles& styles = DefaultClassStyles();
    ASSERT_EQ(styles.size(), 6u);
    for (const char* name : {"KEYWORD", "COMMENT", "PREPROCESSOR", "STRING", "CHARACTER", "NUMBER"})
    {
        ASSERT_TRUE(styles.contains(name)) << name;
        EXPECT_TRUE(styles.at(name).starts_with("color:#")) << name << ": " << styles.at(name);
    }
    EXPECT_NE(DefaultStyleSheet().find(".KEYWORD"), std::string_view::npos);
}

TEST(ReadClassStyles, TakesPlainClassRulesOnly)
{
    struct Case
    {
        const char* css;
        ClassStyles expected;
    };
    const Case cases[] = {
        {"", {}},
        {" /* note */ .A { color : red ;; font-weight:bold } ",
         {{"A", "color:red;font-weight:bold"}}},
        {".A,.B-c_1{color:red}", {{"A", "color:red"}, {"B-c_1", "color:red"}}},
        {".A{color:red} .A{font-style:italic}", {{"A", "color:red;font-style:italic"}}},
        // A group with any selector other than a plain class is dropped whole.
        {"PRE, .A { color: red } span.B { color: red } .C:hover { color: red } .1 { x: y }", {}},
        {"@import \"x.css\"; @media (prefers-color-scheme: dark) { .A { color: white } } "
         ".B { color: blue }",
         {{"B", "color:blue"}}},
        {".A { /* } */ color: red; nonsense; : x; y: }", {{"A", "color:red"}}},
        {"} .A { color: red }", {{"A", "color:red"}}},
        // Cut short: what was read stays, and the end is reached.
        {".A { color: red } .B { color: bl", {{"A", "color:red"}, {"B", "color:bl"}}},
        {".A { color: red } /* .B { color: blue }", {{"A", "color:red"}}},
        {".A { color: red } .B", {{"A", "color:red"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadClassStyles(c.css), c.expected) << c.css;
}

TEST(InlineClassStyles, WritesTheStylesIntoTagsThatNameAClass)
{
    const ClassStyles styles = {
        {"K", "color:red;font-weight:bold"}, {"C", "color:green"}, {"F", "font-family:\"A&B\""}};
    struct Case
    {
        std::string html;
        std::string expected;
    };
    const Case cases[] = {
        {"<SPAN CLASS=K>int</SPAN> x;", "<SPAN CLASS=K STYLE=\"color:red;font-weight:bold\">int</SPAN> x;"},
        {"<span class=\"C\">a</span>", "<span class=\"C\" STYLE=\"color:green\">a</span>"},
        {"<span\tclass = 'C'\n>", "<span\tclass = 'C'\n STYLE=\"color:green\">"},
        {"<b class=\" C  K \">", "<b class=\" C  K \" STYLE=\"color:green;color:red;font-weight:bold\">"},
        {"<i class=F>", "<i class=F STYLE=\"font-family:&quot;A&amp;B&quot;\">"},
        {"<i title=\"a>b\" class=C>", "<i title=\"a>b\" class=C STYLE=\"color:green\">"},
        {"<i class=C/>", "<i class=C/>"},
        {"<i class=C />", "<i class=C / STYLE=\"color:green\">"},
        // Only the first CLASS counts, as in a browser.
        {"<i class=X class=C>", "<i class=X class=C>"},
        // Left as they stand: an own STYLE, unknown or no classes, anything that is no start tag.
        {"<i style=\"color: blue\" class=C>", "<i style=\"color: blue\" class=C>"},
        {"<i class=c><i class=KC><i class><PRE>", "<i class=c><i class=KC><i class><PRE>"},
        {"</SPAN class=C><!-- <i --> a < b <", "</SPAN class=C><!-- <i --> a < b <"},
        {"a&lt;b\r\n&nbsp;\xE9\xFF"s + '\0' + "z", "a&lt;b\r\n&nbsp;\xE9\xFF"s + '\0' + "z"},
        // The text ends inside a tag: the rest passes unchanged.
        {"<i class=C>a<i class=C", "<i class=C STYLE=\"color:green\">a<i class=C"},
        {"<i class=\"C>a<i class=C>", "<i class=\"C>a<i class=C>"},
        {"<i class=", "<i class="},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InlineClassStyles(c.html, styles), c.expected) << c.html;
}

TEST(InlineClassStyles, AddsTheStyleAttributeAndNothingElse)
{
    // Random HTML-like bytes: taking every inserted attribute out again gives back the input.
    const ClassStyles styles = {{"K", "color:red"}};
    const std::string inserted = " STYLE=\"color:red\"";
    const std::string alphabet = "<>=\"' \t/KkClass!-&x";
    std::mt19937 random(11);
    for (int round = 0; round < 2000; ++round)
    {
        std::string html;
        const size_t length = random() % 40;
        for (size_t i = 0; i < length; ++i)
            html += random() % 4 == 0 ? std::string("<i class=K") : std::string(1, alphabet[random() % alphabet.size()]);
        std::string out = InlineClassStyles(html, styles);
        for (size_t at = out.find(inserted); at != std::string::npos; at = out.find(inserted, at))
            out.erase(at, inserted.size());
        ASSERT_EQ(out, html);
    }
}

// Editors that drop what <PRE> means (AbiWord makes it a "Normal" paragraph) keep the block's
// own monospace font and white space; without the mode, the <BR>s break the lines and the line
// ends after them must not.
TEST(RichHtmlFlavour, DeclaresUtf8AndCarriesTheDefaultColoursInAMonospaceBlock)
{
    const std::string keyword = "<SPAN CLASS=KEYWORD STYLE=\"" + DefaultClassStyles().at("KEYWORD") + "\">";
    EXPECT_EQ(RichHtmlFlavour("<PRE><SPAN CLASS=KEYWORD>int</SPAN> x;</PRE>", true),
              "<meta charset=\"utf-8\"><DIV STYLE=\"font-family:monospace;white-space:pre\"><PRE>" +
                  keyword + "int</SPAN> x;</PRE></DIV>");
    EXPECT_EQ(RichHtmlFlavour("<SPAN CLASS=KEYWORD>int</SPAN>&nbsp;x;<BR>\r\ny", false),
              "<meta charset=\"utf-8\"><DIV STYLE=\"font-family:monospace\">" + keyword +
                  "int</SPAN>&nbsp;x;<BR>\r\ny</DIV>");
}
