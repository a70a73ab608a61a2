// Over generated inputs, every decoration is closed before the next one opens, each decorated
// token is of its class, and without the decorations the output is the plain rendering of the
// input, trimmed as the driver trims.
#include "engine/CppConverter.h"
#include "engine/DefConverter.h"
#include "tests/engine/EngineTestSupport.h"
#include "engine/IdlConverter.h"
#include "tests/engine/MarkedConversion.h"
#include "engine/VbConverter.h"

#include <random>
#include <set>
#include <vector>

namespace
{
// One language's half of the typed test: the converter, its case flag, the keywords loaded into
// it, the pieces inputs are made of, and the rule for how each class of token begins. The test
// reaches all of them through Traits, so a new language needs the same five names.
struct CppTraits
{
    using Converter = CCppConverter;
    static constexpr int kCaseSensitive = 1;
    static inline const std::vector<std::string_view> kKeywords = {"int", "_x"};
    static inline const std::vector<std::string_view> kFragments = {
        "int", "Int", "_x", "x1", "0x1F", "1.5e-3", "10UL", "10i64", ".5", ".", "e", "E", "+", "-",
        "'", "\"", "\\", "#", "#include", "/", "*", "/*", "*/", "//", "uuid(", ")", ";"};
    // The first character of a token of each class, in its output form.
    static bool Starts(int slot, char c)
    {
        switch (slot)
        {
        case DecorationSet::Keyword: return IsLetter(c) || c == '_';
        case DecorationSet::Comment: return c == '/';
        case DecorationSet::Preprocessor: return c == '#';
        case DecorationSet::Character: return c == '\'';
        // The point is allowed because ".5" is a number with no digit in front.
        case DecorationSet::Number: return IsDigit(c) || c == '.';
        case DecorationSet::String: return c == '"';
        // A false here forbids the slot for this language: any token decorated with it fails the
        // test, and the closing loop does not ask for one.
        default: return false;
        }
    }
};

// Starts and kCaseSensitive come from CppTraits; the three names declared here hide the inherited
// ones.
struct IdlTraits : CppTraits
{
    using Converter = CIdlConverter;
    static inline const std::vector<std::string_view> kKeywords = {"uuid", "object", "in"};
    static inline const std::vector<std::string_view> kFragments = {
        "uuid", "uuid(", "Uuid", "(", ")", "object", "[in]", "0x10L", "1.5e-3f", ".5", "'", "\"",
        "\\", "#", "#include", "/", "*", "/*", "*/", "//", "_", "-", "+"};
};

struct VbTraits
{
    using Converter = CVbConverter;
    // With 0 the test lowers a token before looking it up, so the words in kKeywords must be lower
    // case.
    static constexpr int kCaseSensitive = 0;
    static inline const std::vector<std::string_view> kKeywords = {"dim", "as"};
    static inline const std::vector<std::string_view> kFragments = {
        "Dim", "DIM", "as", "x", "_", "a_b", "1.5E+3", "12", "0x1F", "%", "&", "#", "!", "@",
        "\"", "\"\"", "'", ".", ".5", "&H1F", "e", "+", "-"};
    static bool Starts(int slot, char c)
    {
        switch (slot)
        {
        case DecorationSet::Keyword: return IsLetter(c);
        case DecorationSet::Comment: return c == '\'';
        case DecorationSet::Number: return IsDigit(c) || c == '.';
        case DecorationSet::String: return c == '"';
        default: return false;
        }
    }
};

struct DefTraits
{
    using Converter = CDefConverter;
    static constexpr int kCaseSensitive = 0;
    static inline const std::vector<std::string_view> kKeywords = {"library", "exports", "data"};
    static inline const std::vector<std::string_view> kFragments = {
        "LIBRARY", "exports", "Data", "Get_Data", "x", "'", "\"", ";", "_", "@", "12", "0x1F", "1e5",
        ".", "=", "-"};
    static bool Starts(int slot, char c)
    {
        switch (slot)
        {
        case DecorationSet::Keyword: return IsLetter(c);
        case DecorationSet::Comment: return c == ';';
        // No point here, unlike the other languages: a number decorated from its "." on is an
        // error.
        case DecorationSet::Number: return IsDigit(c);
        case DecorationSet::String: return c == '\'' || c == '"';
        default: return false;
        }
    }
};

// Bytes and pieces that start, continue or end the language's tokens, rendered specially or not.
constexpr std::string_view kCommonFragments[] = {" ", "  ", "\t", "\r\n", "\n", "\r", "\n\r", "\v", "&", "<",
                                                 ">", "\xE9", "a", "b9", "0", "("};

// Joins random pieces into one input. With anyBytes each piece is one random byte; otherwise a
// roll of 0 to 99 picks it: below 8 a random byte, 8 or 9 a NUL, 10 to 54 a fragment of the
// language, 55 and up a common one.
template <class Traits> std::string Generate(std::mt19937& random, bool anyBytes)
{
    // Counts pieces, not bytes, and 0 gives the empty input.
    std::uniform_int_distribution<int> length(0, 48);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> percent(0, 99);
    const std::vector<std::string_view>& fragments = Traits::kFragments;
    // The bounds are inclusive, hence the - 1, which needs a list that is not empty.
    std::uniform_int_distribution<size_t> fragment(0, fragments.size() - 1);
    std::uniform_int_distribution<size_t> common(0, std::size(kCommonFragments) - 1);
    std::string input;
    for (int n = length(random); n > 0; --n)
    {
        const int roll = percent(random);
        if (anyBytes || roll < 8)
            input += static_cast<char>(byte(random));
        else if (roll < 10)
            input += '\0';
        else if (roll < 55)
            input += fragments[fragment(random)];
        else
            input += kCommonFragments[common(random)];
    }
    return input;
}

// Changes A to Z only, whatever the locale; bytes from 0x80 up stay as they are.
std::string Lowered(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + ('a' - 'A'));
    return text;
}

template <class Traits> class MarkedConversions : public testing::Test
{
};
using AllLanguages = testing::Types<CppTraits, VbTraits, IdlTraits, DefTraits>;
TYPED_TEST_SUITE(MarkedConversions, AllLanguages);
} // namespace

TYPED_TEST(MarkedConversions, HoldOverGeneratedInputs)
{
    using Traits = TypeParam;
    // One converter serves all the inputs, so anything one conversion leaves behind can show up in
    // the next.
    Harness<typename Traits::Converter> h(Traits::kKeywords, Traits::kCaseSensitive);
    const std::set<std::string_view> keywords(Traits::kKeywords.begin(), Traits::kKeywords.end());
    // The seed is fixed so that a failure comes back on the next run.
    std::mt19937 random(20261222);
    // A size of 0 or below makes the reference loop add nothing for a tab, so -2 must convert like
    // 0.
    const int tabSizes[] = {4, 0, 1, -2};
    int failures = 0;
    std::set<int> slotsSeen;
    // Stops after five failed checks to keep the log readable; a mismatch with Streamed is
    // reported but not counted.
    for (int i = 0; i < 4000 && failures < 5; ++i)
    {
        const std::string input = Generate<Traits>(random, i % 4 == 0);
        h.m_bPreformatted = i % 2;
        // i picks the mode and i / 2 the tab size, so eight inputs in a row meet all eight pairs.
        // For i = 5 the mode is preformatted and the tab size is tabSizes[2], which is 1.
        h.m_decorations = MarkerDecorations(tabSizes[(i / 2) % std::size(tabSizes)]);
        const std::string output = h.Convert(input);
        // Streamed must give the same output as Convert for each last argument from 1 to 16.
        EXPECT_EQ(Streamed(h.m_converter, input, 1 + i % 16), output) << testing::PrintToString(input);
        MarkedConversion check = CheckMarkedConversion(output, input, h.m_bPreformatted, h.m_decorations.m_nTabSize);
        for (const DecoratedToken& token : check.tokens)
        {
            slotsSeen.insert(token.slot);
            // text[0] exists because CheckMarkedConversion reports an empty token instead of
            // storing it. The first error found is the one kept.
            if (check.error.empty() && !Traits::Starts(token.slot, token.text[0]))
                check.error = "slot " + std::to_string(token.slot) + " around " + token.text;
            const std::string key = Traits::kCaseSensitive ? token.text : Lowered(token.text);
            // Checks one direction only: a decorated word must be in the list, but a listed word
            // left plain is not reported here.
            if (check.error.empty() && token.slot == DecorationSet::Keyword && !keywords.contains(key))
                check.error = "decorated as a keyword: " + token.text;
        }
        if (!check.error.empty())
        {
            ++failures;
            ADD_FAILURE() << check.error << "\ninput " << testing::PrintToString(input) << "\npreformatted "
                          << h.m_bPreformatted << ", tab size " << h.m_decorations.m_nTabSize << "\noutput "
                          << testing::PrintToString(output);
        }
    }
    // Guards against a test that passes because nothing was decorated. A slot counts as the
    // language's own if Starts accepts some character for it, and then at least one such token
    // must have been seen. For VbTraits, Preprocessor and Character accept none and are skipped.
    for (int slot = 0; slot < DecorationSet::All; ++slot)
        for (int c = 1; c < 256; ++c)
            if (Traits::Starts(slot, static_cast<char>(c)))
            {
                EXPECT_TRUE(slotsSeen.contains(slot)) << "the inputs never made a token of slot " << slot;
                break;
            }
}
