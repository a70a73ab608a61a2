// The languages highlighted through tree-sitter grammars: the golden files of each, the queries'
// predicates and the order of their patterns, the keyword files, and the size bound beyond which
// a text is not highlighted.
#include "engine/GrammarCaptures.h"
#include "engine/GrammarConverter.h"
#include "engine/Languages.h"
#include "engine/ModuleDir.h"
#include "grammars/Grammars.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/engine/MarkedConversion.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace
{
namespace fs = std::filesystem;

// A file that can't be opened gives an empty string, so a missing golden file shows up as a
// mismatch against "" and not as an exception.
std::string ReadFile(const fs::path& path)
{
    // Binary mode keeps "\r\n" as stored. The converters write such line breaks, and a translating
    // read on Windows would turn them into "\n" and spoil the comparison.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// A converter of the language named name, without any keyword file.
struct Grammar
{
    // The converter receives the addresses of the two members declared before it, so they exist
    // when it is built, and a test can change them between conversions. A copied Grammar would
    // still point into the one it was copied from.
    explicit Grammar(const GrammarSource& source) : m_converter(&m_bPreformatted, &m_decorations, source, 1) {}

    // The text passes as a C string and so ends at its first null byte. The result is a reference,
    // which the tests finish with before they convert again.
    const std::string& Convert(const std::string& text) { return m_converter.Convert(text.c_str()); }

    // With 0, a space becomes "&nbsp;" and a line break "<BR>\r\n"; with 1, spaces stay and a
    // break is "\r\n".
    int m_bPreformatted = 1;
    DecorationSet m_decorations = DecorationSet::Defaults();
    CGrammarConverter m_converter;
};

// A query of our own over the JSON grammar, for the rules of patterns and predicates.
GrammarSource JsonWith(const char* highlights)
{
    // Takes the parser from the table's own JSON entry, so "json" has to be in that table; the
    // query there is replaced by the caller's.
    return {"json", FindGrammar("json")->pfnLanguage, highlights, ""};
}
} // namespace

// tests/engine/golden/<language>/<case>.<ext> converts to <case>.<ext>.html beside it, with the
// built-in decorations and no keyword file. SNIPMARK_UPDATE_GOLDEN=1 writes the results instead.
TEST(Grammars, GoldenFilesOfEveryLanguage)
{
    const bool update = std::getenv("SNIPMARK_UPDATE_GOLDEN") != nullptr;
    for (size_t i = 0; i < g_languages.size(); ++i)
    {
        const Language& language = g_languages[i];
        const fs::path folder = fs::path(SNIPMARK_GOLDEN_DIR) / language.pszName;
        if (language.IsExact())
            continue; // their scanners' own tests compare their output
        SCOPED_TRACE(language.pszName);
        ASSERT_TRUE(fs::is_directory(folder)) << "every grammar language has golden files";
        int preformatted = 1;
        DecorationSet decorations = DecorationSet::Defaults();
        const std::unique_ptr<CConverter> converter =
            CreateBareConverter(static_cast<int>(i), &preformatted, &decorations);
        int cases = 0;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        {
            // An expected output is a case's name and ".html".
            const fs::path input = entry.path();
            if (input.extension() == ".html" && fs::exists(fs::path(input).replace_extension()))
                continue;
            const fs::path expected = input.string() + ".html";
            ++cases;
            const std::string& output = converter->Convert(ReadFile(input).c_str());
            if (update)
                std::ofstream(expected, std::ios::binary) << output;
            else
            {
                EXPECT_EQ(output, ReadFile(expected)) << input;
                EXPECT_EQ(Streamed(*converter, ReadFile(input), 64), ReadFile(expected)) << input;
            }
        }
        EXPECT_GT(cases, 0);
    }
}

TEST(Grammars, EveryQueryCompiles)
{
    for (const Language& language : g_languages)
    {
        if (!language.IsExact())
        {
            EXPECT_EQ(GrammarQueryError(*FindGrammar(language.pszGrammar)), "") << language.pszName;
        }
    }
}

// The visible text is the input, trimmed as the driver trims, and the markup balanced, over
// generated inputs made of pieces of every language.
TEST(Grammars, MarkedConversionsHoldInEveryLanguage)
{
    // Many pieces open or close something without its partner, so joining them at random gives
    // unterminated strings, comments and tags. "\xE9" alone is not valid UTF-8.
    static constexpr std::string_view kPieces[] = {
        " ", "\t", "\n", "\r\n", "\r", "&", "<", ">", "\xE9", "x", "if", "int", "def", "0x1F", "1.5",
        "'", "\"", "`", "\\", "#", "#!", "//", "/*", "*/", "--", "<!--", "-->", "<?php", "?>", "${",
        "}", "{", "(", ")", "[", "]", ":", ";", ",", "@", "=", "<script>", "</script>", "<a b=\"c\">",
        "SELECT", "null", "true", "- ", "key: ", "\"\"\"", "r#\"", "$x", "%", "=end",
    };
    // The fixed seed makes a failing input come back on the next run with the same standard
    // library.
    std::mt19937 random(20261224);
    std::uniform_int_distribution<size_t> piece(0, std::size(kPieces) - 1);
    std::uniform_int_distribution<int> length(0, 40);
    // Starts at 1 because a null byte would cut the converted text short while the check still
    // compares it with the whole input.
    std::uniform_int_distribution<int> byte(1, 255);
    int preformatted = 1;
    DecorationSet decorations;
    for (size_t i = 0; i < g_languages.size(); ++i)
    {
        SCOPED_TRACE(g_languages[i].pszName);
        const std::unique_ptr<CConverter> converter =
            CreateBareConverter(static_cast<int>(i), &preformatted, &decorations);
        // Ends a language after three failures to keep the log readable. The generator is shared,
        // so stopping early changes the inputs of the languages after it.
        int failures = 0;
        for (int n = 0; n < 300 && failures < 3; ++n)
        {
            std::string input;
            // The length is drawn once, and 0 gives an empty input. Every fifth input is made of
            // raw bytes, the others of pieces.
            for (int k = length(random); k > 0; --k)
                input += n % 5 == 0 ? std::string(1, static_cast<char>(byte(random))) : std::string(kPieces[piece(random)]);
            // The converter holds pointers to these two variables, so assigning them is enough to
            // change its settings. The cycles of 2, 3 and 5 share no factor, so each combination
            // of mode, decorations and kind of input comes up once in 30 rounds.
            preformatted = n % 2;
            decorations = MarkerDecorations(n % 3 == 0 ? 0 : 4);
            const std::string& output = converter->Convert(input.c_str());
            const MarkedConversion check = CheckMarkedConversion(output, input, preformatted != 0, decorations.m_nTabSize);
            if (!check.error.empty())
            {
                ++failures;
                ADD_FAILURE() << check.error << "\ninput " << testing::PrintToString(input) << "\noutput "
                              << testing::PrintToString(output);
            }
        }
    }
}

TEST(Grammars, PredicatesDecideWhetherAPatternMatches)
{
    static const GrammarSource kSource = JsonWith(R"q(
((pair key: (_) @a value: (_) @number) (#eq? @a @number))
((string) @keyword (#eq? @keyword "\"k\""))
((string) @comment (#match? @comment "^\"c\\d+\"$"))
((string) @number (#any-of? @number "\"n\"" "\"m\""))
((string) @preproc (#not-match? @preproc "^\"[a-z]"))
((string) @character (#not-eq? @character "\"zz\"") (#not-any-of? @character "\"q\""))
((string) @string (#unknown? @string))
)q");
    Grammar json(kSource);
    // "c1x" fails the digits of the @comment pattern and falls through to @character. "zz" and "q"
    // are shut out there, and the last pattern's unknown predicate keeps it from matching, so both
    // stay plain.
    EXPECT_EQ(json.Convert(R"(["k", "c12", "c1x", "n", "m", "X", "zz", "q"])"),
              R"([<SPAN CLASS=KEYWORD>"k"</SPAN>, <SPAN CLASS=COMMENT>"c12"</SPAN>, )"
              R"(<SPAN CLASS=CHARACTER>"c1x"</SPAN>, <SPAN CLASS=NUMBER>"n"</SPAN>, )"
              R"(<SPAN CLASS=NUMBER>"m"</SPAN>, <SPAN CLASS=PREPROCESSOR>"X"</SPAN>, "zz", "q"])");
    // With equal key and value the first pattern matches: @a claims the key without decorating it,
    // and the value becomes a number. "a" and "b" differ, so neither is claimed and both reach
    // @character.
    EXPECT_EQ(json.Convert(R"({"same": "same", "a": "b"})"),
              R"({"same": <SPAN CLASS=NUMBER>"same"</SPAN>, <SPAN CLASS=CHARACTER>"a"</SPAN>: )"
              R"(<SPAN CLASS=CHARACTER>"b"</SPAN>})");
}

TEST(Grammars, TheEarliestPatternOfANodeWinsAndNothingNests)
{
    // A plain capture claims its node, not the nodes inside it; a decorated one its node and
    // all inside it. Of one pattern's captures of a node the decorating one decides.
    static const GrammarSource kSource = JsonWith(R"(
(pair key: (_) @property)
(pair value: (array) @comment)
(string) @string
(number) @spell @number
(string_content) @keyword
)");
    Grammar json(kSource);
    EXPECT_EQ(json.Convert(R"({"a": [1, "b"], "c": 2})"),
              R"({"<SPAN CLASS=KEYWORD>a</SPAN>": <SPAN CLASS=COMMENT>[1, "b"]</SPAN>, )"
              R"("<SPAN CLASS=KEYWORD>c</SPAN>": <SPAN CLASS=NUMBER>2</SPAN>})");
}

TEST(Grammars, KeywordFilesAddWordsOutsideTheDecoratedRanges)
{
    const TempDir dir;
    const ScopedCurrentDir cwd(dir.Path());
    dir.Write("python.txt", "self\n");
    dir.Write("sql.txt", "Revenue\ncache\n");
    int preformatted = 1;
    DecorationSet decorations = DecorationSet::Defaults();
    const std::unique_ptr<CConverter> python = CreateConverter(FindLanguage("py"), &preformatted, &decorations);
    EXPECT_EQ(python->Convert("self.selfish = 'self'"),
              "<SPAN CLASS=KEYWORD>self</SPAN>.selfish = <SPAN CLASS=STRING>'self'</SPAN>");
    const std::unique_ptr<CConverter> sql = CreateConverter(FindLanguage("sql"), &preformatted, &decorations);
    EXPECT_EQ(sql->Convert("SELECT REVENUE"),
              "<SPAN CLASS=KEYWORD>SELECT</SPAN> <SPAN CLASS=KEYWORD>REVENUE</SPAN>")
        << "SQL's keywords ignore case";
    // A quoted name is a name, whatever its words: T-SQL's, MySQL's and the standard's quotes.
    EXPECT_EQ(sql->Convert("SELECT [cache], `cache`, [primary] FROM \"cache\""),
              "<SPAN CLASS=KEYWORD>SELECT</SPAN> [cache], `cache`, [primary] <SPAN CLASS=KEYWORD>FROM</SPAN> \"cache\"");
    EXPECT_EQ(sql->Convert("SELECT cache[1], 'cache' FROM t"),
              "<SPAN CLASS=KEYWORD>SELECT</SPAN> <SPAN CLASS=KEYWORD>cache</SPAN>[<SPAN CLASS=NUMBER>1</SPAN>], "
              "<SPAN CLASS=STRING>'cache'</SPAN> <SPAN CLASS=KEYWORD>FROM</SPAN> t");
}

TEST(Grammars, AllTextsRenderAsTheExactScannersDo)
{
    // Tabs, spaces and line breaks in both modes, and the driver's trim.
    static const GrammarSource kSource = JsonWith("(string) @string");
    Grammar json(kSource);
    json.m_decorations.m_nTabSize = 2;
    // The tab after "[" becomes two spaces, the full tab size, and doesn't stop at the next
    // multiple of two.
    EXPECT_EQ(json.Convert("\r\n\n[\t\"a b\",\r\n\"<&>\"]  \n\n"),
              "[  <SPAN CLASS=STRING>\"a b\"</SPAN>,\r\n<SPAN CLASS=STRING>\"&lt;&amp;&gt;\"</SPAN>]");
    json.m_bPreformatted = 0;
    EXPECT_EQ(json.Convert("[\"a b\",\n1]"), "[<SPAN CLASS=STRING>\"a&nbsp;b\"</SPAN>,<BR>\r\n1]");
}

TEST(Grammars, ALongTextIsHighlightedInPiecesAsAWhole)
{
    int preformatted = 1;
    DecorationSet decorations = DecorationSet::Defaults();
    const std::unique_ptr<CConverter> python = CreateBareConverter(FindLanguage("python"), &preformatted, &decorations);
    const std::string unit = "class A:\n    def f(self):\n        return 'x'  # c\n\n    n = 0x1F\n\n";
    // A copy, because the converter is used again below.
    const std::string one = python->Convert(unit.c_str());
    std::string text;
    std::string expected;
    while (text.size() < 3 * kPieceSize)
    {
        text += unit;
        // The unit's two final line breaks are trimmed from a single conversion but kept between
        // units, so they are put back here as "\r\n\r\n".
        expected += (expected.empty() ? "" : "\r\n\r\n") + one;
    }
    // EXPECT_TRUE on the comparison keeps two very long strings out of a failure's message.
    EXPECT_TRUE(python->Convert(text.c_str()) == expected);
}

// A long text's pieces are parsed on several threads, each following the pieces from its own
// start until it meets those of the thread before: the output is the one thread's. The texts are
// a language's golden inputs (copies cut from files among them) over and over.
TEST(Grammars, ThreadsGiveTheOutputOfOneThread)
{
    // Of the golden inputs, those whose repetition one thread highlights within its budget.
    // HTML's scripts and styles are other languages.
    const std::pair<const char*, std::vector<const char*>> cases[] = {
        {"python", {"cut.py", "fragment.py", "inventory.py"}},
        {"rust", {"cut.rs", "fragment.rs", "stack.rs"}},
        {"sql", {"cut-quotes.sql", "cut-statements.sql", "cut.sql", "fragment.sql", "report.sql"}},
        {"html", {"cut.html", "fragment.html", "page.html"}},
        {"yaml", {"ci.yaml", "cut.yaml", "fragment.yaml"}},
    };
    for (const auto& [language, inputs] : cases)
    {
        SCOPED_TRACE(language);
        std::string unit;
        for (const char* input : inputs)
            unit += ReadFile(fs::path(SNIPMARK_GOLDEN_DIR) / language / input) + "\n";
        std::string text;
        while (text.size() < 3 * kBytesPerPieceThread)
            text += unit;
        Grammar grammar(*FindGrammar(language));
        grammar.m_converter.LimitThreads(1);
        const std::string one = grammar.Convert(text);
        EXPECT_TRUE(grammar.m_converter.WasHighlighted());
        grammar.m_converter.LimitThreads(5);
        EXPECT_TRUE(grammar.Convert(text) == one);
        EXPECT_TRUE(grammar.m_converter.WasHighlighted());
    }
}

// The work on a long text is bounded by its budget, not by its size: a text beyond 16 MiB is
// highlighted piece by piece as a short one is.
TEST(Grammars, ALongTextIsHighlightedPieceByPiece)
{
    Grammar json(*FindGrammar("json"));
    EXPECT_EQ(json.Convert("[1, \"<\"]"), "[<SPAN CLASS=NUMBER>1</SPAN>, <SPAN CLASS=STRING>\"&lt;\"</SPAN>]");
    const std::string element = "\"<" + std::string(1000, 'a') + "\"";
    std::string huge = "[1";
    size_t elements = 0;
    for (; huge.size() <= 16u << 20; ++elements)
        huge += ", " + element;
    huge += "]";
    ASSERT_GT(huge.size(), 16u << 20);
    const std::string& output = json.Convert(huge);
    EXPECT_TRUE(json.m_converter.WasHighlighted());
    EXPECT_TRUE(output.starts_with("[<SPAN CLASS=NUMBER>1</SPAN>, <SPAN CLASS=STRING>\"&lt;aaa"));
    size_t strings = 0;
    for (size_t at = output.find("<SPAN CLASS=STRING>"); at != std::string::npos; at = output.find("<SPAN CLASS=STRING>", at + 1))
        ++strings;
    EXPECT_EQ(strings, elements);
}

// A text too long for the cures of copies keeps SQL's strings inside its parse errors: a
// PL/pgSQL body that the grammar cannot read, far into a long script.
TEST(Grammars, ALongSqlTextKeepsTheStringsInsideItsErrors)
{
    Grammar sql(*FindGrammar("sql"));
    std::string text;
    while (text.size() <= kMaxRepairedSize)
        text += "SELECT 1;\n";
    text += "CREATE FUNCTION f() RETURNS void AS $$\nBEGIN\n  RAISE NOTICE 'done, %', x;\nEND;\n$$ LANGUAGE plpgsql;\n";
    EXPECT_NE(sql.Convert(text).find("<SPAN CLASS=STRING>'done, %'</SPAN>"), std::string::npos);
}

// A lone CR is a line break as LF is: the grammar sees the same lines, and the output's line
// breaks are the same.
TEST(Grammars, CrAndMixedLineBreaksHighlightAsLfDoes)
{
    const std::pair<const char*, std::string> cases[] = {
        {"python", "x = 1\ny = \"a\"\n# c\nz = 2\n"},
        {"javascript", "let x = 1;\n// c\nconst s = 'a';\n"},
        {"sql", "SELECT 1;\n-- c\nSELECT 'a' FROM t;\n"},
        {"bash", "x=1 # c\necho \"$x\"\n"},
    };
    for (const auto& [name, lf] : cases)
    {
        SCOPED_TRACE(name);
        int preformatted = 1;
        DecorationSet decorations = DecorationSet::Defaults();
        const std::unique_ptr<CConverter> converter = CreateBareConverter(FindLanguage(name), &preformatted, &decorations);
        const std::string expected = converter->Convert(lf.c_str());
        std::string cr = lf;
        std::replace(cr.begin(), cr.end(), '\n', '\r');
        std::string mixed;
        const char* const breaks[] = {"\r", "\r\n", "\n\r", "\n"};
        size_t nBreak = 0;
        for (const char c : lf)
            mixed += c == '\n' ? breaks[nBreak++ % std::size(breaks)] : std::string(1, c);
        EXPECT_EQ(converter->Convert(cr.c_str()), expected);
        EXPECT_EQ(converter->Convert(mixed.c_str()), expected);
    }
}

TEST(Grammars, EveryPackageHasItsLicenceBesideTheProgram)
{
    const std::span<const GrammarPackage> packages = GrammarPackages();
    ASSERT_FALSE(packages.empty());
    EXPECT_EQ(std::string_view(packages[0].pszName), "tree-sitter");
    for (const GrammarPackage& package : packages)
    {
        SCOPED_TRACE(package.pszName);
        EXPECT_NE(std::string_view(package.pszVersion), "");
        EXPECT_NE(std::string_view(package.pszLicence), "");
        const fs::path licence = fs::path(GetModuleDir()) / "licenses" / package.pszLicenceFile;
        // The missing first letter lets "Permission" and "permission" both match. An absent
        // licence file reads as empty and fails here.
        EXPECT_NE(ReadFile(licence).find("ermission"), std::string::npos) << licence;
    }
}
