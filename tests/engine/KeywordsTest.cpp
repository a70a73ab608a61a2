// Keyword files and where they are looked for.
#include "engine/CppConverter.h"
#include "tests/engine/EngineTestSupport.h"
#include "engine/ModuleDir.h"

#include <unistd.h>

#include <set>
#include <vector>

using namespace std::string_literals;
using namespace std::string_view_literals;

namespace
{
using Entries = std::set<std::string>;

// Returns what the converter holds after loading fileText from a temporary file. The set ignores
// order, so tests compare content alone.
Entries Read(std::string_view fileText, int caseSensitive)
{
    int preformatted = 1;
    // Passed to the converter by address, like preformatted, so both are declared first and
    // outlive it.
    DecorationSet decorations = DecorationSet::Defaults();
    CCppConverter converter(&preformatted, &decorations);
    const TempDir dir;
    // EXPECT rather than ASSERT, because ASSERT macros cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(converter.LoadKeywordsFrom(dir.Write("keywords.txt", fileText).string(), caseSensitive));
    return Entries(converter.Keywords().begin(), converter.Keywords().end());
}

// Unlike Read, this passes a bare file name to LoadKeywords, so the directory search decides which
// file is read. The load's result is not checked; a file that is not found shows up as an empty
// set.
Entries Loaded(const std::string& fileName)
{
    int preformatted = 1;
    DecorationSet decorations = DecorationSet::Defaults();
    CCppConverter converter(&preformatted, &decorations);
    converter.LoadKeywords(fileName, 1);
    return Entries(converter.Keywords().begin(), converter.Keywords().end());
}

struct FileCase
{
    // A view with its own length, so a row can carry a NUL inside the file text.
    std::string_view file;
    Entries caseSensitive;
    Entries caseInsensitive;
};
} // namespace

TEST(KeywordFile, ReadsOneEntryALine)
{
    // A semicolon starts a comment only in the first column, so " ;x" is an entry, and blanks
    // around a word are kept. One \r before the \n belongs to the line end: for\r\r\n leaves
    // "for\r". Without case sensitivity entries are stored in lower case, so Dim and DIM merge
    // into dim, but bytes beyond ASCII such as \xC9 stay as they are.
    for (const FileCase& c : std::initializer_list<FileCase>{
             {";keywords\nint\nInt\n for\n", {"int", "Int", " for"}, {"int", " for"}},
             {";keywords\r\nint\r\nInt\r\n for\r\n", {"int", "Int", " for"}, {"int", " for"}},
             {"int\nfor", {"int", "for"}, {"int", "for"}},
             {"int\r\nfor", {"int", "for"}, {"int", "for"}},
             {";\n;int\n ;x\n\tx \n", {" ;x", "\tx "}, {" ;x", "\tx "}},
             {"Dim\nDIM\n", {"Dim", "DIM"}, {"dim"}},
             {"\n\r\n\nint\n\n", {"int"}, {"int"}},
             {"\rint\nfor\r\r\n", {"for\r"}, {"for\r"}},
             {"a b\n\xE9t\xC9\n", {"a b", "\xE9t\xC9"}, {"a b", "\xE9t\xC9"}},
             {"a\0b\n"sv, {"a\0b"s}, {"a\0b"s}},
             {"", {}, {}},
         })
    {
        EXPECT_EQ(Read(c.file, 1), c.caseSensitive) << testing::PrintToString(std::string(c.file));
        EXPECT_EQ(Read(c.file, 0), c.caseInsensitive) << testing::PrintToString(std::string(c.file));
    }
}

TEST(KeywordFile, HasNoLimitOnLinesOrTheirLength)
{
    const std::string longLine(100000, 'k');
    std::string file = longLine + "\n";
    for (int i = 0; i < 20000; ++i)
        file += "w" + std::to_string(i) + "\n";
    const Entries entries = Read(file, 1);
    // One long line plus w0 to w19999 makes 20001 distinct entries; finding w19999 shows that
    // reading reached the last line.
    EXPECT_EQ(entries.size(), 20001u);
    EXPECT_TRUE(entries.contains(longLine));
    EXPECT_TRUE(entries.contains("w19999"));
}

TEST(KeywordFile, DecidesWhatIsAKeyword)
{
    // The blanks in " for" and "Int " are part of the entries, so the plain words for and Int do
    // not match them.
    Harness<CCppConverter> h({"int", " for", "Int "}, 1);
    ExpectConversions(h, {
        {"int for Int", "<SPAN CLASS=KEYWORD>int</SPAN> for Int"},
        {"integer in", "integer in"},
    });
}

TEST(KeywordFile, LoadingReplacesTheSet)
{
    int preformatted = 1;
    DecorationSet decorations = DecorationSet::Defaults();
    CCppConverter converter(&preformatted, &decorations);
    const TempDir dir;
    EXPECT_TRUE(converter.LoadKeywordsFrom(dir.Write("a.txt", "alpha\n").string(), 1));
    EXPECT_TRUE(converter.LoadKeywordsFrom(dir.Write("b.txt", "beta\n").string(), 1));
    EXPECT_EQ(Entries(converter.Keywords().begin(), converter.Keywords().end()), Entries{"beta"});
    EXPECT_EQ(converter.Convert("alpha beta"), "alpha <SPAN CLASS=KEYWORD>beta</SPAN>");
    // A failed load also empties the set, so beta from the previous file is no longer decorated.
    EXPECT_FALSE(converter.LoadKeywordsFrom((dir.Path() / "missing.txt").string(), 1));
    EXPECT_TRUE(converter.Keywords().empty());
    EXPECT_EQ(converter.Convert("alpha beta"), "alpha beta");
    EXPECT_FALSE(converter.LoadKeywordsFrom(dir.Path().string(), 1)) << "a directory is no keyword file";
}

TEST(GetModuleDir, IsTheProgramsDirectoryWithATrailingSlash)
{
    const std::string dir = GetModuleDir();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), '/');
    // On Linux /proc/self/exe links to the running program, so this comparison also ties the test
    // to the executable name engine_tests.
    EXPECT_EQ(std::filesystem::path(dir + "engine_tests"), std::filesystem::read_symlink("/proc/self/exe"));
    EXPECT_TRUE(std::filesystem::exists(dir + "cpp.txt")) << "the build puts the keyword files next to the program";
}

// The lookup: the current directory, then the program's, then the installed data directory.
class KeywordLookup : public testing::Test
{
protected:
    // The process id keeps test processes that run at the same time from sharing a file in the
    // program's directory.
    KeywordLookup() : m_fileName("lookup-" + std::to_string(getpid()) + ".txt"), m_cwd(m_currentDir.Path()) {}
    ~KeywordLookup() override
    {
        // Those files lie outside the temporary directory, and one left behind could be found by a
        // later lookup.
        for (const std::string& path : m_written)
            std::filesystem::remove(path);
    }

    void WriteBeside(const std::string& dir, std::string_view content)
    {
        // dir must end in a slash, since the file name is appended to it directly.
        std::filesystem::create_directories(dir);
        m_written.push_back(TempDir::WriteFile(dir + m_fileName, content).string());
    }

    const std::string m_fileName;
    const TempDir m_currentDir;
    // Declared after m_currentDir, so it is constructed once that directory exists and destroyed
    // before it.
    const ScopedCurrentDir m_cwd;
    std::vector<std::string> m_written;
};

TEST_F(KeywordLookup, FindsTheFileInTheProgramsDirectory)
{
    WriteBeside(GetModuleDir(), "beside\n");
    // The current directory is a fresh temporary one without this file, so the entry can only come
    // from beside the program.
    EXPECT_EQ(Loaded(m_fileName), Entries{"beside"});
}

TEST_F(KeywordLookup, PrefersTheCurrentDirectory)
{
    WriteBeside(GetModuleDir(), "beside\n");
    m_currentDir.Write(m_fileName, "here\n");
    EXPECT_EQ(Loaded(m_fileName), Entries{"here"});
}

TEST_F(KeywordLookup, PassesOverADirectoryOfTheSameName)
{
    WriteBeside(GetModuleDir(), "beside\n");
    // A directory in the first place searched must not end the search, or the file beside the
    // program would be missed.
    std::filesystem::create_directory(m_currentDir.Path() / m_fileName);
    EXPECT_EQ(Loaded(m_fileName), Entries{"beside"});
}

TEST_F(KeywordLookup, FallsBackToTheDataDirectory)
{
    // Only where the data directory lies in the build tree, never in a system directory.
    if (!GetDataDir().starts_with(GetModuleDir()))
        GTEST_SKIP() << GetDataDir() << " is outside the build";
    WriteBeside(GetDataDir(), "installed\n");
    EXPECT_EQ(Loaded(m_fileName), Entries{"installed"});
    // The installed file is still there, so this second load shows that the program's directory
    // comes before the data directory.
    WriteBeside(GetModuleDir(), "beside\n");
    EXPECT_EQ(Loaded(m_fileName), Entries{"beside"});
}

TEST_F(KeywordLookup, AMissingFileGivesAnEmptySet)
{
    // Nothing was written under this name, so every place in the search comes up empty.
    EXPECT_TRUE(Loaded(m_fileName).empty());
}
