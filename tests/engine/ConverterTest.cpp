// The decoration set, the character renderer and the driver every language shares.
#include "engine/Conversion.h"
#include "engine/CppConverter.h"
#include "engine/DefConverter.h"
#include "tests/engine/EngineTestSupport.h"
#include "engine/IdlConverter.h"
#include "engine/Languages.h"
#include "engine/VbConverter.h"

#include <algorithm>

using namespace std::string_view_literals;

// The slots are two halves of seven: the texts put before each kind, then those put after it in
// the same order. Number is slot 4, so its closing text is slot 11; All is slot 6 before and slot
// 13 after. Changing the order of either half breaks the pairing that Before and After rely on.
TEST(DecorationSet, DefaultsInSlotOrder)
{
    const DecorationSet defaults = DecorationSet::Defaults();
    const std::array<std::string, DecorationSet::kSlotCount> expected = {
        "<SPAN CLASS=KEYWORD>", "<SPAN CLASS=COMMENT>", "<SPAN CLASS=PREPROCESSOR>",
        "<SPAN CLASS=CHARACTER>", "<SPAN CLASS=NUMBER>", "<SPAN CLASS=STRING>", "<PRE>",
        "</SPAN>", "</SPAN>", "</SPAN>", "</SPAN>", "</SPAN>", "</SPAN>", "</PRE>",
    };
    EXPECT_EQ(defaults.m_slots, expected);
    EXPECT_EQ(defaults.m_nTabSize, 4);
    const std::array<std::string_view, DecorationSet::kSlotCount> keys = {
        "Keyword",  "Comment",  "Preprocessor",  "Character",  "Number",  "String",  "All",
        "Keyword2", "Comment2", "Preprocessor2", "Character2", "Number2", "String2", "All2",
    };
    // The keys follow the same order as the slots, so a key and its slot are matched by index
    // alone; reordering one array without the other would give a text to the wrong slot.
    for (int slot = 0; slot < DecorationSet::kSlotCount; ++slot)
        EXPECT_EQ(DecorationSet::kSlotKeys[slot], keys[slot]) << "slot " << slot;
    EXPECT_EQ(defaults.Before(DecorationSet::Number), "<SPAN CLASS=NUMBER>");
    EXPECT_EQ(defaults.After(DecorationSet::All), "</PRE>");
}

TEST(DecorationSet, EqualOnlyWhenEverySlotAndTheTabSizeAre)
{
    const DecorationSet defaults = DecorationSet::Defaults();
    DecorationSet copy = defaults;
    EXPECT_EQ(copy, defaults);
    for (int slot = 0; slot < DecorationSet::kSlotCount; ++slot)
    {
        // Each round starts from a fresh copy of the defaults, so exactly one slot differs and a
        // comparison that skips that slot is caught.
        DecorationSet changed = defaults;
        changed.m_slots[slot] += "x";
        EXPECT_FALSE(changed == defaults) << "slot " << slot;
    }
    // The loop never touched this copy, so its slots still match and the tab size alone has to
    // make the two unequal.
    copy.m_nTabSize = 8;
    EXPECT_FALSE(copy == defaults);
    EXPECT_EQ(defaults.m_nTabSize, 4) << "a copy is independent of its source";
}

namespace
{
// Gives the tests the renderer one character at a time.
class CEmitCharProbe : public CConverter
{
public:
    using CConverter::CConverter;
    // The tests go through EmitFirst; this override does no work and only hands back the stored
    // result.
    const std::string& Convert(std::string_view) override { return Result(); }

    // The output form of the first character of text, and how many characters it consumed.
    std::pair<std::string, size_t> EmitFirst(const char* text)
    {
        // The settings are read again on each call, because the test changes the tab size and the
        // mode between calls through the pointers it gave to the constructor.
        ReadSettings();
        m_pCursor = text;
        // EmitChar moves m_pCursor past what it used, so it has to run before the distance from
        // text is taken. The input ends in a NUL, which is what a line break at the very end finds
        // as its next character.
        std::string form(EmitChar());
        return {form, static_cast<size_t>(m_pCursor - text)};
    }
};

// One input with its expected form in either mode. The number of characters consumed is the same
// in both modes; tabSize matters only to the rows that hold a tab.
struct EmitCase
{
    const char* input;
    const char* preformattedForm;
    const char* plainForm;
    size_t consumed;
    int tabSize = 4;
};
} // namespace

TEST(EmitChar, RendersEachCharacterInBothModes)
{
    int preformatted = 1;
    DecorationSet decorations = DecorationSet::Defaults();
    CEmitCharProbe probe(&preformatted, &decorations);
    // Two different line break characters in a row form one break, two equal ones form two: "\r\n"
    // consumes 2, "\n\n" consumes 1, and "\r\n\r" consumes 2 and leaves the last "\r" for the next
    // call. A tab size of zero or less gives no output, yet the tab is still consumed, so the
    // cursor always advances. Quotes and bytes above 127 pass unchanged.
    for (const EmitCase& c : std::initializer_list<EmitCase>{
             {"\tx", "    ", "&nbsp;&nbsp;&nbsp;&nbsp;", 1},
             {"\t", " ", "&nbsp;", 1, 1},
             {"\t", "", "", 1, 0},
             {"\t", "", "", 1, -3},
             {" x", " ", "&nbsp;", 1},
             {"\nx", "\r\n", "<BR>\r\n", 1},
             {"\rx", "\r\n", "<BR>\r\n", 1},
             {"\r\nx", "\r\n", "<BR>\r\n", 2},
             {"\n\rx", "\r\n", "<BR>\r\n", 2},
             {"\n\nx", "\r\n", "<BR>\r\n", 1},
             {"\r\rx", "\r\n", "<BR>\r\n", 1},
             {"\r\n\r", "\r\n", "<BR>\r\n", 2},
             {"\n\r\n", "\r\n", "<BR>\r\n", 2},
             {"\r", "\r\n", "<BR>\r\n", 1},
             {"&", "&amp;", "&amp;", 1},
             {"<", "&lt;", "&lt;", 1},
             {">", "&gt;", "&gt;", 1},
             {"\"", "\"", "\"", 1},
             {"'", "'", "'", 1},
             {"\xE9", "\xE9", "\xE9", 1},
             {"\v", "\v", "\v", 1},
             {"\f", "\f", "\f", 1},
             {"a", "a", "a", 1},
         })
    {
        // The probe holds pointers to decorations and preformatted, so these assignments reach it
        // without building a new one.
        decorations.m_nTabSize = c.tabSize;
        preformatted = 1;
        EXPECT_EQ(probe.EmitFirst(c.input), std::make_pair(std::string(c.preformattedForm), c.consumed))
            << testing::PrintToString(c.input) << " preformatted, tab size " << c.tabSize;
        preformatted = 0;
        EXPECT_EQ(probe.EmitFirst(c.input), std::make_pair(std::string(c.plainForm), c.consumed))
            << testing::PrintToString(c.input) << " not preformatted, tab size " << c.tabSize;
    }
}

// The driver is the same for every language; texts without keywords show it.
template <class T> class Driver : public testing::Test
{
protected:
    // The fixture is built anew for each test, so settings changed in one test do not reach the
    // next. As the base class depends on the type parameter, the tests must name this member
    // through this->.
    Harness<T> m_harness{{"int"}, 1};
};
using Languages = testing::Types<CCppConverter, CVbConverter, CIdlConverter, CDefConverter>;
TYPED_TEST_SUITE(Driver, Languages);

TYPED_TEST(Driver, TrimsLeadingLineBreaksAndTrailingWhiteSpace)
{
    // The third value of a row is the preformatted flag, 1 unless given. Trimming looks at the
    // output, not the input: without preformatting three blanks become "&nbsp;" and stay, while
    // "\r\n" becomes "<BR>\r\n" and loses only its end. At the front only line breaks go, so
    // "\r\n\r\n  a" keeps its two blanks and the blank in " \r\na" protects the break behind it.
    // At the end all white space goes, "\v" and "\f" included.
    ExpectConversions(this->m_harness, {
        {"", ""},
        {" \t\r\n \n", ""},
        {"   ", "&nbsp;&nbsp;&nbsp;", 0},
        {"\r\n", "<BR>", 0},
        {"a\n\nb", "a\r\n\r\nb"},
        {"a\n\nb", "a<BR>\r\n<BR>\r\nb", 0},
        {"a\r\n\r\nb", "a\r\n\r\nb"},
        {"a\r\n\r\nb", "a<BR>\r\n<BR>\r\nb", 0},
        {"a\r\r\rb", "a\r\n\r\n\r\nb"},
        {"a\r\r\rb", "a<BR>\r\n<BR>\r\n<BR>\r\nb", 0},
        {"a\n\n\nb", "a\r\n\r\n\r\nb"},
        {"a\n\r\nb", "a\r\n\r\nb"},
        {"a\n\r\r\nb", "a\r\n\r\nb"},
        {"\r\n\r\n  a", "  a"},
        {"\r\n\r\n  a", "<BR>\r\n<BR>\r\n&nbsp;&nbsp;a", 0},
        {"\n\n  a", "  a"},
        {"\n\n  a", "<BR>\r\n<BR>\r\n&nbsp;&nbsp;a", 0},
        {"a\n\n", "a<BR>\r\n<BR>", 0},
        {" \r\na", " \r\na"},
        {"\va", "\va"},
        {"a  \r\n\t", "a"},
        {"a \r\n", "a&nbsp;<BR>", 0},
        {"a\v\f", "a"},
    });
}

// White space that waits for what follows it may outgrow the room of a piece many times over.
TYPED_TEST(Driver, HandsOverLongWhiteSpaceOnlyWhenMoreFollows)
{
    Harness<TypeParam>& h = this->m_harness;
    const std::string blank(3000, ' ');
    const std::string lines(3000, '\n');
    for (const std::string& input : {lines + "a" + blank + "b" + lines, blank + lines + "a" + lines + blank,
                                     lines + blank, "a" + lines + blank + "\tb\t" + lines})
        for (const int preformatted : {0, 1})
        {
            h.m_bPreformatted = preformatted;
            // The conversion in one go is the reference; the streamed pieces, joined, must equal
            // it for each piece size. With preformatting, the input of only breaks and blanks must
            // come out empty, however much of it was held back.
            const std::string whole = h.Convert(input);
            for (const size_t pieceSize : {1, 7, 4096})
                EXPECT_TRUE(Streamed(h.m_converter, input, pieceSize) == whole)
                    << "pieces of " << pieceSize << ", preformatted " << preformatted;
        }
}

// The block decorations are written first, in place, and are no part of what is trimmed.
TYPED_TEST(Driver, WrapsTheTrimmedResultInTheBlockDecorationsAsTheyStand)
{
    // Both texts begin or end with white space and line breaks, which would be lost if trimming
    // reached them.
    Harness<TypeParam>& h = this->m_harness;
    h.m_decorations.m_slots[DecorationSet::All] = "\r\n<PRE> \n";
    h.m_decorations.m_slots[DecorationSet::All + DecorationSet::kAfter] = "\n </PRE>\r\n";
    for (const std::string_view input : {"", "\r\n\r\n", " \t\r\n", "\n\n a b \n\n", "a", "\r\n\r\n  a\t\n"})
        for (const int preformatted : {0, 1})
        {
            // The converter reads this flag from the harness, while ConvertText and ConvertTextTo
            // take it as an argument, so both must carry the same value.
            h.m_bPreformatted = preformatted;
            // Convert alone trims but adds no block decorations, so the expected text can be put
            // together around its result.
            const std::string expected = "\r\n<PRE> \n" + h.Convert(input) + "\n </PRE>\r\n";
            const Conversion conversion = ConvertText(&h.m_converter, preformatted, h.m_decorations, input);
            EXPECT_EQ(conversion.strResult, expected) << testing::PrintToString(std::string(input));
            CCollectingSink sink;
            ConvertTextTo(&h.m_converter, preformatted, h.m_decorations, input, true, sink);
            EXPECT_EQ(sink.m_strText, expected) << testing::PrintToString(std::string(input));
        }
}

TYPED_TEST(Driver, ExpandsTabsToTheTabSizeWhateverTheColumn)
{
    // A tab is a fixed number of blanks, not a move to the next tab stop: "abc\tb" gets four
    // blanks, where a stop at column 4 would need one. The fourth value of a row is the tab size.
    ExpectConversions(this->m_harness, {
        {"a\tb", "a    b"},
        {"a\tb", "a&nbsp;&nbsp;&nbsp;&nbsp;b", 0},
        {"a\tb", "ab", 1, 0},
        {"a\tb", "ab", 0, -1},
        {"abc\tb", "abc    b"},
        {"\tb", "    b"},
        {"a\tb", "a  b", 1, 2},
    });
}

TYPED_TEST(Driver, EndsAtTheFirstNul)
{
    // The sv suffix keeps the length of the literal; a view made from a plain pointer would itself
    // stop at the NUL and prove nothing. In the last row the blank before the NUL becomes trailing
    // white space and is trimmed.
    ExpectConversions(this->m_harness, {
        {"ab\0cd"sv, "ab"},
        {"\0ab"sv, ""},
        {"a \0 b"sv, "a"},
    });
}

TYPED_TEST(Driver, ReadsTheSettingsAtEachConversion)
{
    Harness<TypeParam>& h = this->m_harness;
    EXPECT_EQ(h.Convert("a\tb c"), "a    b c");
    h.m_decorations.m_nTabSize = 2;
    EXPECT_EQ(h.Convert("a\tb c"), "a  b c");
    h.m_bPreformatted = 0;
    EXPECT_EQ(h.Convert("a\tb c"), "a&nbsp;&nbsp;b&nbsp;c");
    h.m_decorations.m_nTabSize = 4;
    EXPECT_EQ(h.Convert("a\tb c"), "a&nbsp;&nbsp;&nbsp;&nbsp;b&nbsp;c");
    h.m_bPreformatted = 1;
    EXPECT_EQ(h.Convert("a\tb c"), "a    b c");
}

TYPED_TEST(Driver, KeepsTheResultUntilTheNextConversion)
{
    CConverter& converter = this->m_harness.m_converter;
    // Convert returns a reference to the converter's own string, the one Result gives, so a caller
    // who needs the text after the next conversion must copy it.
    const std::string& result = converter.Convert("a  ");
    EXPECT_EQ(&result, &converter.Result());
    EXPECT_EQ(converter.Result(), "a");
    EXPECT_EQ(converter.Convert("b"), "b");
    // An empty input must replace the earlier "b", not leave it standing.
    EXPECT_EQ(converter.Convert(""), "");
    EXPECT_EQ(converter.Result(), "");
}

TEST(Driver, EmptiedKeywordSlotsTakeEffectAtTheNextConversion)
{
    Harness<CCppConverter> h({"int"}, 1);
    EXPECT_EQ(h.Convert("int x;"), "<SPAN CLASS=KEYWORD>int</SPAN> x;");
    // Both halves of the pair are emptied, so a keyword comes out as plain text. Filling them
    // again must bring the marking back, so a converter may not carry the finding that they are
    // empty into a later conversion.
    h.m_decorations.m_slots[DecorationSet::Keyword].clear();
    h.m_decorations.m_slots[DecorationSet::Keyword + DecorationSet::kAfter].clear();
    EXPECT_EQ(h.Convert("int x;"), "int x;");
    h.m_decorations.m_slots[DecorationSet::Keyword] = "<b>";
    h.m_decorations.m_slots[DecorationSet::Keyword + DecorationSet::kAfter] = "</b>";
    EXPECT_EQ(h.Convert("int x;"), "<b>int</b> x;");
}

// A keyword is found whether its slot is its own or shared: "abcd" and "abxd" have the same
// first, second and last character and length, so no choice of slot keeps them apart, and "abzd"
// meets them there. A keyword longer than one compare, and words with fewer bytes after them
// than one compare reads.
TEST(Driver, FindsKeywordsWhateverSlotTheyShare)
{
    const std::string longKeyword = "a_keyword_longer_than_sixteen";
    // The list holds views, so longKeyword must outlive it.
    const std::vector<std::string_view> keywords = {"abcd", "abxd", "q", "while", longKeyword};
    const auto keyword = [](std::string_view word) { return "<SPAN CLASS=KEYWORD>" + std::string(word) + "</SPAN>"; };
    Harness<CCppConverter> exact(keywords, 1);
    Harness<CVbConverter> ignoringCase(keywords, 0);
    // The words that are not keywords are near misses: one letter changed, a prefix, or a keyword
    // with more letters after it. The last one begins with the whole long keyword, so only its
    // length tells it apart.
    const std::string words = "abcd abxd abzd abc abcdd q qq while whilst " + longKeyword + " " + longKeyword + "s";
    const std::string expected = keyword("abcd") + " " + keyword("abxd") + " abzd abc abcdd " + keyword("q") +
                                 " qq " + keyword("while") + " whilst " + keyword(longKeyword) + " " + longKeyword + "s";
    EXPECT_EQ(exact.Convert(words + " x"), expected + " x");
    // The same words without the closing " x", so that the last one ends where the text ends.
    EXPECT_EQ(exact.Convert(words), expected);
    for (const std::string_view last : {"abxd", "q", "while"})
        EXPECT_EQ(exact.Convert(std::string("x ") + std::string(last)), "x " + keyword(last));
    // Case is ignored in the search only; the output keeps the spelling of the input.
    EXPECT_EQ(ignoringCase.Convert("ABXD Q abzD While"), keyword("ABXD") + " " + keyword("Q") + " abzD " + keyword("While"));
}

TEST(Driver, TrimsDecorationsAsPartOfTheOutput)
{
    // Before trimming the output is "\r\nint  x \r\nint ". The break at the front and the blank at
    // the end go although decorations wrote them, while the same texts inside stay. The block
    // decorations, in contrast, are added outside the trimming.
    Harness<CCppConverter> h({"int"}, 1);
    h.m_decorations.m_slots[DecorationSet::Keyword] = "\r\n";
    h.m_decorations.m_slots[DecorationSet::Keyword + DecorationSet::kAfter] = " ";
    EXPECT_EQ(h.Convert("int x int"), "int  x \r\nint");
}

namespace
{
// Counts the bytes and keeps none, so an output of 256 MiB can be measured without being held in
// memory.
class CDiscardingSink : public COutputSink
{
public:
    void Write(std::string_view piece) override { m_nBytes += piece.size(); }
    size_t m_nBytes = 0;
};
} // namespace

// The one scan of the conversion step: a NUL or a tab at each place of a block of sixteen and
// of the 255 blocks whose counts are summed together, and none at all.
TEST(Conversion, ScanFindsTheFirstNulAndTheTabsBeforeIt)
{
    // Tabs stand at 3, 10, 17 and so on; as 7 and 16 share no factor, they come to fall on every
    // place of a block. The 8200 bytes are 512 blocks and a rest of 8, so the end that fills no
    // block is scanned too.
    std::string text;
    for (size_t i = 0; i < 8200; ++i)
        text += i % 7 == 3 ? '\t' : 'x';
    // 255 blocks of 16 are 4080 bytes, so 4079 and 4080 lie on either side of the first group's
    // end and 8159 is the last byte of the second. 8192 and 8199 lie in the rest after the last
    // full block, and text.size() stands for no NUL at all. A NUL at 17 replaces a tab and leaves
    // two before it, at 3 and 10.
    for (const size_t nul : {size_t{0}, size_t{1}, size_t{15}, size_t{16}, size_t{17}, size_t{4079},
                             size_t{4080}, size_t{4081}, size_t{8159}, size_t{8192}, size_t{8199}, text.size()})
    {
        std::string cut = text;
        if (nul < cut.size())
            cut[nul] = '\0';
        // Without a NUL find returns npos, which min turns into the full length.
        const size_t first = std::min(cut.find('\0'), cut.size());
        const ScannedText scanned(cut);
        EXPECT_EQ(scanned.text.size(), first) << "NUL at " << nul;
        EXPECT_EQ(scanned.bCutAtNul, first < cut.size()) << "NUL at " << nul;
        EXPECT_EQ(scanned.nTabs, static_cast<size_t>(std::count(cut.begin(), cut.begin() + static_cast<long>(first), '\t')))
            << "NUL at " << nul;
    }
}

// A text given up to its conversion comes out as the same bytes as one kept, though its pages go
// as the converter passes them: a long text of every language's tokens, with comments, literals
// and white space across the pieces and pages; and its failures are named the same.
TEST(Conversion, AGivenTextComesOutAsAKeptOne)
{
    const std::vector<std::string_view> pieces = {
        "int", " ", "\t", "\n", "\r\n", "/*", "*/", "//", "\"", "'", "\\", "<", "&", "#define", "0x1F",
        "1.5e+3", "uuid(", "Dim", "End Sub", ";", "x", "_y", "    ", "return", "\"\"", "\n\n\n"};
    std::string text;
    // Gives about 1.5 MiB, the same on each run. The factor steps through all 26 pieces, and i /
    // 13 shifts the order as it goes on, so the pieces meet in changing neighbourhoods: the first
    // are "int", "1.5e+3" and "\r\n".
    for (size_t i = 0; text.size() < (size_t{3} << 19); ++i)
        text += pieces[(i * 7919 + i / 13) % pieces.size()];
    for (const char* language : {"cpp", "vb", "idl", "def", "python"})
        for (const int preformatted : {0, 1})
        {
            // The converter keeps pointers to this copy and to the decorations, so both are
            // declared before it and outlive it.
            int bPreformatted = preformatted;
            DecorationSet decorations = DecorationSet::Defaults();
            const std::unique_ptr<CConverter> converter =
                CreateConverter(FindLanguage(language), &bPreformatted, &decorations);
            const Conversion kept = ConvertText(converter.get(), preformatted, decorations, text);
            const Conversion given = ConvertGivenText(converter.get(), preformatted, decorations, text);
            EXPECT_EQ(given.outcome, kept.outcome) << language;
            EXPECT_TRUE(given.strResult == kept.strResult) << language << ", preformatted " << preformatted;
        }
    int preformatted = 1;
    DecorationSet decorations = DecorationSet::Defaults();
    decorations.m_nTabSize = 256;
    CCppConverter converter(&preformatted, &decorations);
    // 2097152 tabs of 256 columns would make 512 MiB, twice the bound, so the text is refused and
    // the result holds the error text instead of a partial conversion.
    const Conversion refused = ConvertGivenText(&converter, preformatted, decorations, std::string(2 << 20, '\t'));
    EXPECT_EQ(refused.outcome, Conversion::TabsTooWide);
    EXPECT_EQ(refused.strResult, kConversionErrorText);
    EXPECT_EQ(ConvertGivenText(nullptr, preformatted, decorations, "x").outcome, Conversion::NoConverter);
}

// The tabs of a text may grow to 256 MiB together and no further; counted over many blocks.
TEST(Conversion, TabsGrowUpToTheirBoundAndAreRefusedBeyondIt)
{
    int preformatted = 1;
    DecorationSet decorations = DecorationSet::Defaults();
    decorations.m_nTabSize = 65536; // 4096 tabs make 256 MiB
    CCppConverter converter(&preformatted, &decorations);
    std::string text;
    for (int i = 0; i < 4096; ++i)
        text += i % 3 ? "\tx" : "\t";
    // Ends the text in something other than white space; otherwise the tab before it would be
    // trimmed and missing from the count.
    text += "x";
    CDiscardingSink sink;
    EXPECT_EQ(ConvertTextTo(&converter, preformatted, decorations, text, false, sink), Conversion::Converted);
    // The bound itself is still allowed. Besides the tabs there are 2731 "x", one byte each; the
    // false passed above leaves out the block decorations, so nothing else is counted.
    EXPECT_EQ(sink.m_nBytes, (256u << 20) + static_cast<size_t>(std::count(text.begin(), text.end(), 'x')));
    // One tab more, 4097 in all, goes beyond the bound.
    text.insert(text.size() / 2, "\t");
    CDiscardingSink refused;
    EXPECT_EQ(ConvertTextTo(&converter, preformatted, decorations, text, false, refused), Conversion::TabsTooWide);
    // The refusal comes before the first write, so a sink never receives part of a text that is
    // too wide.
    EXPECT_EQ(refused.m_nBytes, 0u);
    EXPECT_EQ(ConvertText(&converter, preformatted, decorations, text).outcome, Conversion::TabsTooWide);
    // Only the tabs before the first NUL count.
    for (const size_t nul : {size_t{0}, size_t{5}, text.size() / 2 - 1, text.size() / 2, text.size() - 2})
    {
        std::string cut = text;
        cut[nul] = '\0';
        // The NUL at size() - 2 takes the place of the last tab and leaves 4096 before it, exactly
        // the bound, so that text converts although it is refused without the NUL.
        const bool beyond = std::count(cut.begin(), cut.begin() + static_cast<long>(nul), '\t') > 4096;
        CDiscardingSink discarded;
        EXPECT_EQ(ConvertTextTo(&converter, preformatted, decorations, cut, false, discarded),
                  beyond ? Conversion::TabsTooWide : Conversion::Converted) << "NUL at " << nul;
    }
}
