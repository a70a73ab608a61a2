/*
 * Runs the built snipmark-convert program as a child process and checks its exit code, standard
 * output and standard error from outside. A test takes its data through the fixture: it writes
 * input files, an INI profile or a configuration store into a temporary directory of its own, and
 * the program then runs with that directory as its current one. The files must be written before
 * the run that is to find them, and what one run or step leaves behind is still there for the next
 * in the same test. Exit code 0 stands for success, warnings included, 1 for a failure while
 * working and 2 for wrong arguments. Expected output is built from the small tag helpers, so a
 * change in the default decoration shows up in one place.
 */
#include "configs/ConfigStore.h"
#include "configs/ReadyMade.h"
#include "engine/InlineStyle.h"
#include "engine/Languages.h"
#include "tests/cli/RunProgram.h"

#include <fcntl.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

using ::testing::HasSubstr;

namespace
{
// The directory is the state that the runs of one test share. GoogleTest makes a new fixture
// object for each test, so no file, profile or store carries over from one test to another.
class ConvertTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six X in place, so it needs a writable buffer and not a literal.
        std::string pattern = ::testing::TempDir() + "snipmark-cli-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        // Set only after mkdtemp has succeeded. If it fails, the name stays empty and TearDown,
        // which GoogleTest still calls, has nothing to remove.
        m_strDir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_strDir); }

    // Writes a file into the test's directory, which is the program's current directory.
    void Write(const std::string& name, const std::string& contents)
    {
        // The length comes from the string, so NUL bytes are written too. The stream is a
        // temporary that is flushed and closed at the end of the statement, before the program can
        // be started.
        std::ofstream(m_strDir + "/" + name, std::ios::binary) << contents;
    }

    // A store of named configurations in the current directory, in the given order.
    void SaveConfigurations(const ConfigurationList& list)
    {
        StoreLocations here;
        here.strDataDir = m_strDir + "/";
        // A failed ASSERT leaves this helper but not the test that called it: the test goes on
        // without a store, and its own checks then fail as well.
        ASSERT_TRUE(WriteStore(list, here));
    }

    // With outputFd the program's standard output goes to that descriptor, as the tests of write
    // failures need it. The descriptor stays the caller's, who closes it after the run.
    RunResult Run(const std::vector<std::string>& args, const std::string& input = {},
                  std::optional<int> outputFd = {})
    {
        return RunProgram(SNIPMARK_CONVERT, args, m_strDir, input, outputFd);
    }

    std::string m_strDir;
};

// What the default decoration puts around a whole converted text; --bare leaves it out.
const std::string kPre = "<PRE>";
const std::string kEndPre = "</PRE>";
// The default decoration of a keyword. The word goes in as it is, so this suits only words without
// characters that the program escapes, such as "<".
std::string Keyword(const std::string& word) { return "<SPAN CLASS=KEYWORD>" + word + "</SPAN>"; }
} // namespace

TEST_F(ConvertTest, OptionsShapeTheOutput)
{
    struct Case
    {
        std::vector<std::string> args;
        std::string input;
        std::string output;
    };
    Write("x.txt", "x\n");
    // The list says DIM and the input below says dim: Visual Basic words match whatever their
    // case, and the output keeps the spelling of the input.
    Write("vbwords.txt", "DIM\n");
    // A tab becomes a fixed number of spaces and is not filled up to a tab stop: at size 256,
    // "a\tb" gets 256 spaces after the a, where a stop would leave 255. Sizes 0 and 256 are the
    // two ends of the accepted range. --no-pre changes how blanks and line ends are written, but
    // the PRE tags of the decoration stay.
    const Case cases[] = {
        {{}, "int x;", kPre + Keyword("int") + " x;" + kEndPre},
        {{"-"}, "int x;", kPre + Keyword("int") + " x;" + kEndPre},
        {{}, "", kPre + kEndPre},
        {{"--bare"}, "int x;", Keyword("int") + " x;"},
        {{"--no-pre"}, "int x;\r\n", kPre + Keyword("int") + "&nbsp;x;<BR>" + kEndPre},
        {{"--tab-size", "2"}, "\tx", kPre + "  x" + kEndPre},
        {{"--tab-size=0"}, "a\tb", kPre + "ab" + kEndPre},
        {{"--tab-size", "256"}, "a\tb", kPre + "a" + std::string(256, ' ') + "b" + kEndPre},
        {{"--lang", "vb"}, "Dim x", kPre + Keyword("Dim") + " x" + kEndPre},
        {{"--lang=def"}, "EXPORTS f", kPre + Keyword("EXPORTS") + " f" + kEndPre},
        // The file replaces the language's list, read with the language's case rule.
        {{"--keywords", "x.txt"}, "int x;", kPre + "int " + Keyword("x") + ";" + kEndPre},
        {{"--lang", "vb", "--keywords=vbwords.txt"},
         "dim x",
         kPre + Keyword("dim") + " x" + kEndPre},
        // A text left open at the end is still closed in the output.
        {{"--bare"}, "s = \"abc", "s = <SPAN CLASS=STRING>\"abc</SPAN>"},
        {{"--bare"}, "/* open", "<SPAN CLASS=COMMENT>/* open</SPAN>"},
        // Through a grammar, by name or other name, with the keyword file of --keywords.
        {{"--bare", "--lang", "python"}, "x = 1  # n", "x = <SPAN CLASS=NUMBER>1</SPAN>  <SPAN CLASS=COMMENT># n</SPAN>"},
        {{"--bare", "--lang=sh"}, "echo 'a'", "echo <SPAN CLASS=STRING>'a'</SPAN>"},
        {{"--bare", "--lang", "sql", "--keywords", "x.txt"}, "select X", Keyword("select") + " " + Keyword("X")},
    };
    for (const Case& c : cases)
    {
        // Standard input is C++ here unless the case names its language: no guess to depend on.
        std::vector<std::string> args = c.args;
        // The prefix test covers both "--lang vb" and "--lang=vb". The default goes to the front,
        // where it cannot come between an option and its value.
        if (std::none_of(args.begin(), args.end(), [](const std::string& arg) { return arg.starts_with("--lang"); }))
            args.insert(args.begin(), "--lang=cpp");
        const RunResult result = Run(args, c.input);
        EXPECT_EQ(result.nExitCode, 0) << ::testing::PrintToString(c.args) << result.strErr;
        EXPECT_EQ(result.strOut, c.output) << ::testing::PrintToString(c.args);
        // Also demands that no warning is given, for instance for an unclosed string or comment.
        EXPECT_EQ(result.strErr, "") << ::testing::PrintToString(c.args);
    }
}

TEST_F(ConvertTest, ExtensionChoosesTheLanguage)
{
    // Converts differently in each of the four languages.
    const std::string text = "Dim uuid(1) ; 'a'";
    std::map<std::string, std::string> byLanguage;
    for (const char* language : {"cpp", "vb", "idl", "def"})
        byLanguage[language] = Run({"--lang", language}, text).strOut;
    // If two languages gave the same output, an extension mapped to the wrong one of them would
    // pass unnoticed below. Four different outputs in the set rule that out.
    std::set<std::string> outputs;
    for (const auto& [language, output] : byLanguage)
        outputs.insert(output);
    ASSERT_EQ(outputs.size(), 4u);

    // The last two rows are the edge cases: an extension in capitals counts, and so does a name
    // that is nothing but an extension.
    const std::pair<const char*, const char*> cases[] = {
        {"a.c", "cpp"},       {"a.cc", "cpp"}, {"a.cpp", "cpp"}, {"a.cxx", "cpp"},
        {"a.h", "cpp"},       {"a.hh", "cpp"}, {"a.hpp", "cpp"}, {"a.hxx", "cpp"},
        {"a.inl", "cpp"},     {"a.bas", "vb"}, {"a.cls", "vb"},  {"a.frm", "vb"},
        {"a.vb", "vb"},       {"a.vbs", "vb"}, {"a.idl", "idl"}, {"a.odl", "idl"},
        {"a.def", "def"},     {"A.BAS", "vb"}, {".def", "def"},
    };
    for (const auto& [name, language] : cases)
    {
        std::filesystem::create_directories(
            std::filesystem::path(m_strDir + "/" + name).parent_path());
        Write(name, text);
        EXPECT_EQ(Run({name}).strOut, byLanguage[language]) << name;
    }
    // --lang wins over the extension.
    EXPECT_EQ(Run({"--lang", "vb", "a.def"}).strOut, byLanguage["vb"]);

    // The grammar languages' extensions.
    const std::string python = "# c\nx = 'y'";
    Write("a.PY", python);
    Write("b.yml", "a: 1");
    // The file is compared with the same text sent through standard input under --lang python, so
    // the test does not depend on how Python is decorated.
    EXPECT_EQ(Run({"a.PY"}).strOut, Run({"--lang", "python"}, python).strOut);
    EXPECT_EQ(Run({"--bare", "b.yml"}).strOut, "a: <SPAN CLASS=NUMBER>1</SPAN>");
}

// Where nothing names the language, it is guessed as under --lang auto; --lang still wins.
TEST_F(ConvertTest, StandardInputAndUnknownExtensionsAreGuessed)
{
    const std::string python = "import os\nprint(os.getcwd())\n";
    const std::string asPython = Run({"--lang", "python"}, python).strOut;
    const std::string asCpp = Run({"--lang", "cpp"}, python).strOut;
    // Without a difference between the two, the comparisons below could not tell which language
    // was chosen.
    ASSERT_NE(asPython, asCpp);
    EXPECT_EQ(Run({}, python).strOut, asPython);
    // In "v.def.d/a" the ".def" belongs to the directory. The file itself has no extension, so it
    // must be guessed and not be taken for a module definition file.
    for (const char* name : {"script", "a.txt", "v.def.d/a"})
    {
        // Needed for the name with a directory in it; for the other names the parent is the test's
        // directory, and an existing directory is no error.
        std::filesystem::create_directories(
            std::filesystem::path(m_strDir + "/" + name).parent_path());
        Write(name, python);
        EXPECT_EQ(Run({name}).strOut, asPython) << name;
        EXPECT_EQ(Run({"--lang", "cpp", name}).strOut, asCpp) << name;
    }
    const std::string prose = "Dear Ann, thanks for the photos of the trip. We will be back home on\n"
                              "Sunday evening and call you then.\n";
    // Text taken for prose comes out byte for byte. A conversion would have turned the inner line
    // end into CR LF and dropped the last one.
    EXPECT_EQ(Run({"--bare"}, prose).strOut, prose);
}

// A file of NUL and control bytes is named "binary" by --guess; it passes unchanged unless a
// language is named, and either way the user is warned.
TEST_F(ConvertTest, AFileThatIsNoTextIsReportedAndConvertedOnlyWhenNamed)
{
    // The literal is split because a hex escape takes all the hex digits that follow it, and the E
    // of "ELF" is one.
    std::string bytes = "\x7F" "ELF";
    // Every seventh byte is an "a", the others run through the control codes 0 to 31. The first
    // NUL comes at i = 32, since 32 % 7 is 4 and 32 % 32 is 0; with the four bytes in front that
    // is offset 36.
    for (int i = 0; i < 300; ++i)
        bytes += static_cast<char>(i % 7 == 0 ? 'a' : i % 32);
    Write("program", bytes);
    // Control bytes but no NUL, in a file whose extension names a language: --guess still calls it
    // binary, as it goes by the content.
    Write("controls.cpp", std::string(20, '\x1b') + "int x;\n");
    EXPECT_EQ(Run({"--guess", "program", "controls.cpp"}).strOut,
              "program: binary\ncontrols.cpp: binary\n");

    const RunResult passed = Run({"--bare", "program"});
    EXPECT_EQ(passed.nExitCode, 0);
    // The whole file is there, with the bytes after its first NUL: passing a file through does not
    // stop where a conversion would.
    EXPECT_EQ(passed.strOut, bytes);
    EXPECT_THAT(passed.strErr, HasSubstr("program: warning: the file is no text; it passes unchanged"));

    const RunResult named = Run({"--lang", "cpp", "program"});
    EXPECT_EQ(named.nExitCode, 0);
    EXPECT_THAT(named.strOut, HasSubstr("ELF"));
    EXPECT_THAT(named.strErr, HasSubstr("program: warning: NUL byte at offset"));

    // Here the extension names the language, so the file is converted. It has no NUL to end at, so
    // the keyword behind the 20 escape bytes is reached and decorated.
    const RunResult converted = Run({"controls.cpp"});
    EXPECT_THAT(converted.strOut, HasSubstr(Keyword("int")));
    EXPECT_THAT(converted.strErr,
                HasSubstr("controls.cpp: warning: the file is no text; it is converted all the same"));
}

TEST_F(ConvertTest, SeveralFilesAreWrittenInTurn)
{
    Write("a.cpp", "int a;");
    Write("b.bas", "Dim b");
    Write("-x", "x");
    // "-" reads standard input at its place among the files. After "--", "-x" is the name of a
    // file; without it, it would be an unknown option and a usage error.
    const RunResult result = Run({"a.cpp", "-", "b.bas", "--", "-x"}, "s");
    EXPECT_EQ(result.nExitCode, 0);
    // Standard input and "-x" name no language: a single word is guessed to be no code.
    EXPECT_EQ(result.strOut, kPre + Keyword("int") + " a;" + kEndPre + "s" + kPre + Keyword("Dim") +
                                 " b" + kEndPre + "x");
}

TEST_F(ConvertTest, KeywordFilesAreFoundNextToTheProgram)
{
    // The current directory is empty, so every list comes from the program's directory.
    const std::pair<const char*, const char*> cases[] = {
        {"cpp", "constexpr"}, {"vb", "Dim"}, {"idl", "uuid"}, {"def", "EXPORTS"}};
    // The output is the decorated word alone only if the program has found the list for that
    // language.
    for (const auto& [language, word] : cases)
        EXPECT_EQ(Run({"--bare", "--lang", language}, word).strOut, Keyword(word)) << language;
    // One in the current directory wins.
    Write("cpp.txt", "x\n");
    // The file replaces the shipped list and does not add to it, so "int" loses its decoration.
    EXPECT_EQ(Run({"--bare", "--lang", "cpp"}, "int x").strOut, "int " + Keyword("x"));
}

TEST_F(ConvertTest, EveryShippedKeywordIsDecorated)
{
    // An entry the language's scanner cannot take as one word would never match. The "()"
    // after each keeps IDL's "uuid" from taking the next lines as its interface identifier.
    const std::string programDir = std::filesystem::path(SNIPMARK_CONVERT).parent_path();
    // Empty lines and lines that begin with ";" are no entries. Input lines end in LF, while the
    // output joins them with CR LF and has no line end after the last. The entries "a" and "b"
    // would give the input "a()\nb()\n" and the output a() CR LF b(), both words decorated.
    for (const char* language : {"cpp", "vb", "idl", "def"})
    {
        std::ifstream file(programDir + "/" + language + ".txt");
        std::string input, expected;
        for (std::string line; std::getline(file, line);)
            if (!line.empty() && line[0] != ';')
            {
                input += line + "()\n";
                expected += (expected.empty() ? "" : "\r\n") + Keyword(line) + "()";
            }
        // A list that is missing or empty would give an empty input and an empty expected text,
        // which would agree and prove nothing.
        ASSERT_FALSE(input.empty()) << language;
        EXPECT_EQ(Run({"--bare", "--lang", language}, input).strOut, expected) << language;
    }
}

TEST_F(ConvertTest, UsageErrorsExitWithTwo)
{
    // Covers an unknown option, a value given to a flag, a missing value, an unknown language and
    // tab sizes that are out of range or not wholly a number. " 4" and "4x" are refused although
    // common number parsers would read a 4 from them.
    const std::vector<std::string> cases[] = {
        {"--frob"},           {"-x"},
        {"--bare=1"},         {"--lang", "cobol"},
        {"--lang"},           {"--tab-size", "257"},
        {"--tab-size", "-1"}, {"--tab-size", "4x"},
        {"--tab-size="},      {"--tab-size", " 4"},
        {"--keywords"},       {"--config"},
    };
    for (const std::vector<std::string>& args : cases)
    {
        const RunResult result = Run(args, "int x;");
        EXPECT_EQ(result.nExitCode, 2) << ::testing::PrintToString(args);
        // The arguments are checked before anything is converted, so nothing reaches standard
        // output.
        EXPECT_EQ(result.strOut, "") << ::testing::PrintToString(args);
        EXPECT_THAT(result.strErr, HasSubstr("Usage: snipmark-convert"));
    }
    EXPECT_THAT(Run({"--frob"}).strErr, HasSubstr("unknown option '--frob'"));
    EXPECT_THAT(Run({"--lang", "cobol"}).strErr, HasSubstr("unknown language 'cobol'"));
    EXPECT_THAT(Run({"--tab-size", "257"}).strErr, HasSubstr("invalid tab size '257'"));
}

// Under a German locale the help, the messages and the usage line are German, an argument's bytes
// stay as they were given, and the output is the same.
TEST_F(ConvertTest, TextsFollowTheLocale)
{
    const char* pszLang = std::getenv("LANG");
    // Copied, because setenv may invalidate the pointer that getenv returned. After that the
    // pointer is only compared with null, to tell an unset LANG from an empty one.
    const std::string oldLang = pszLang ? pszLang : "";
    setenv("LANG", "de_DE.UTF-8", 1);
    // These three take precedence over LANG when messages are chosen and would hide the value set
    // above.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"})
        unsetenv(name);

    // A search backwards from position 0 can match only at the very start, so a result of 0 means
    // that the help begins with this text.
    EXPECT_EQ(Run({"--help"}).strOut.rfind("Aufruf: snipmark-convert [OPTION]... [DATEI]...\n"
                                           "Wandelt jede DATEI in HTML",
                                           0),
              0u);
    // The byte 0xFF does not occur in UTF-8. The message must repeat it unchanged, neither dropped
    // nor replaced.
    const RunResult wrong = Run({"--lang", "c\xff"});
    EXPECT_EQ(wrong.nExitCode, 2);
    // Compared up to the first "(", which leaves the bracketed rest of the message out of the
    // test.
    EXPECT_EQ(wrong.strErr.substr(0, wrong.strErr.find('(')),
              "snipmark-convert: unbekannte Sprache 'c\xff' ");
    EXPECT_THAT(wrong.strErr, HasSubstr("\nAufruf: snipmark-convert [OPTION]... [DATEI]...\n"
                                        "Mehr dazu mit 'snipmark-convert --help'.\n"));
    // The length of 9 takes in the NUL that ends the literal as well. "int x;" fills offsets 0 to
    // 5, so the first NUL, the one reported, is at offset 6.
    Write("x.cpp", std::string("int x;\0y", 9));
    const RunResult converted = Run({"x.cpp"});
    EXPECT_EQ(converted.strOut, kPre + Keyword("int") + " x;" + kEndPre);
    EXPECT_THAT(converted.strErr, HasSubstr("x.cpp: Warnung: NUL-Byte an Position 6"));

    // The environment belongs to the whole test process and is passed on to the programs it
    // starts, so a German LANG left here would change the messages that later tests expect.
    if (pszLang)
        setenv("LANG", oldLang.c_str(), 1);
    else
        unsetenv("LANG");
}

TEST_F(ConvertTest, UnreadableFilesAreReportedAndTheOthersConverted)
{
    Write("a.cpp", "a");
    // On Linux a directory can be opened for reading and fails only when it is read, so this is a
    // different failure from that of the missing file.
    std::filesystem::create_directory(m_strDir + "/dir");
    // The good file stands between two bad ones: an error neither stops the run nor is forgotten,
    // since the exit code is still 1 after a later success.
    const RunResult result = Run({"missing.cpp", "a.cpp", "dir"});
    EXPECT_EQ(result.nExitCode, 1);
    EXPECT_EQ(result.strOut, kPre + "a" + kEndPre);
    EXPECT_THAT(result.strErr, HasSubstr("missing.cpp: No such file or directory"));
    EXPECT_THAT(result.strErr, HasSubstr("dir: Is a directory"));
}

TEST_F(ConvertTest, AnUnreadableKeywordFileIsAnError)
{
    std::filesystem::create_directory(m_strDir + "/dir");
    // The empty name counts as a file that cannot be read, not as if the option were absent.
    // Unlike an unreadable input file, an unreadable list stops the run before any output.
    for (const char* file : {"missing.txt", "dir", ""})
    {
        const RunResult result = Run({"--keywords", file}, "int x;");
        EXPECT_EQ(result.nExitCode, 1) << file;
        EXPECT_EQ(result.strOut, "") << file;
        EXPECT_THAT(result.strErr, HasSubstr(std::string(file) + ": cannot read keyword file"));
    }
}

TEST_F(ConvertTest, ATextIsConvertedUpToItsFirstNul)
{
    // The explicit length keeps the NUL bytes, at which a plain literal would end. The offset in
    // the warning counts bytes of the input: 2 here, although "<" takes four characters in the
    // output.
    Write("n.cpp", std::string("a<\0b\0", 5));
    const RunResult result = Run({"--lang", "cpp", "n.cpp", "-"}, std::string("int\0x", 5));
    EXPECT_EQ(result.nExitCode, 0);
    EXPECT_EQ(result.strOut, kPre + "a&lt;" + kEndPre + kPre + Keyword("int") + kEndPre);
    EXPECT_THAT(result.strErr, HasSubstr("n.cpp: warning: NUL byte at offset 2"));
    EXPECT_THAT(result.strErr, HasSubstr("standard input: warning: NUL byte at offset 3"));
}

// The input is read in pieces, a pipe into room that grows: a NUL and tabs pieces after the first
// are found, from a file as from standard input.
TEST_F(ConvertTest, ALongTextIsConvertedUpToItsFirstNulWhateverPieceHoldsIt)
{
    std::string text;
    // Lines of 5 bytes, so the text is exactly 140000 lines long.
    while (text.size() < 700000)
        text += "x\ty;\n";
    text[600001] = '\0';
    // A second NUL behind the first: the search must settle on the earlier one.
    text[650000] = '\0';
    Write("long.cpp", text);
    for (const std::string file : {"long.cpp", "-"})
    {
        const RunResult result = Run({"--lang", "cpp", "--bare", "--tab-size", "2", file}, file == "-" ? text : "");
        EXPECT_EQ(result.nExitCode, 0) << file;
        EXPECT_THAT(result.strErr, HasSubstr("warning: NUL byte at offset 600001")) << file;
        std::string expected;
        // The expected text is made by hand from the bytes before the NUL: two spaces for a tab,
        // CR LF for a line feed, anything else unchanged.
        for (const char c : std::string_view(text).substr(0, 600001))
            expected += c == '\t' ? std::string("  ") : c == '\n' ? std::string("\r\n") : std::string(1, c);
        // A conversion drops line ends at the end of the text. Here 600001 is 120000 * 5 + 1, so
        // the part ends in an "x" and nothing is cut. EXPECT_TRUE keeps a mismatch from printing
        // both long texts.
        EXPECT_TRUE(result.strOut == expected.substr(0, expected.find_last_not_of("\r\n") + 1)) << file;
    }
}

namespace
{
// Gives an empty string if the file cannot be opened.
std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Changes the file at path in a loop on a thread of its own until destroyed.
class FileChanger
{
public:
    // The file must exist already, as the flags do not create it. O_CLOEXEC keeps the descriptor
    // out of the program that is started meanwhile. The callback is copied into the thread, so the
    // caller's need not outlive the constructor.
    FileChanger(const std::string& path, std::function<void(int fd)> change)
        : m_fd(open(path.c_str(), O_WRONLY | O_CLOEXEC)), m_thread([this, change] {
              while (!m_bStop)
              {
                  change(m_fd);
                  usleep(1);
              }
          })
    {
    }
    // The order matters: the thread may still be using the descriptor until it is joined. The flag
    // is looked at only between changes, so the last change is finished in full before the
    // destructor returns.
    ~FileChanger()
    {
        m_bStop = true;
        m_thread.join();
        close(m_fd);
    }

private:
    int m_fd;
    std::atomic<bool> m_bStop = false;
    // Must stay the last member: members are initialised in the order of their declaration, and
    // the thread uses the descriptor and the flag as soon as it starts.
    std::thread m_thread;
};
} // namespace

// A file is read as far as it reached when opened: what another program appends meanwhile is no
// part of it, and a cut ends it early. A write may grow the file a page at a time, so the text
// is one of the file's beginnings, at least as long as the file ever was while read. Each run
// starts afresh, so that the change happens while the file is read.
TEST_F(ConvertTest, AFileChangingWhileReadGivesTheBytesItHad)
{
    // 12388 bytes, three pages of 4096 and a part of a fourth; the cut at 5000 lies inside the
    // second page.
    const size_t kSize = 3 * 4096 + 100;
    const size_t kCut = 5000;
    // Letters without tabs, line ends or characters to escape: with --bare the output equals the
    // bytes that were read and can be compared with the file directly.
    const std::string original(kSize, 'a');
    const std::string appended(1000, 'b');
    struct Writer
    {
        const char* pszName;
        std::function<void(int fd)> change;
        // The fewest bytes the program may have read: the full original while the file grows, the
        // part before the cut while it is truncated.
        size_t nShortest;
    };
    const Writer writers[] = {
        {"appending",
         [&](int fd) {
             // lseek returns the file's size and also moves to its end, where the write then
             // appends. From 2 MB (2 << 20 bytes) on nothing more is added, so the file cannot
             // grow without limit.
             if (lseek(fd, 0, SEEK_END) < 2 << 20)
             {
                 EXPECT_EQ(write(fd, appended.data(), appended.size()), static_cast<ssize_t>(appended.size()));
             }
         },
         kSize},
        {"truncating",
         [&](int fd) {
             // The bytes written back are the same as those cut off, starting exactly at the cut.
             // So at any moment the file is a beginning of the original, at least 5000 bytes long,
             // with no gap.
             EXPECT_EQ(ftruncate(fd, kCut), 0);
             usleep(1);
             EXPECT_EQ(pwrite(fd, original.data() + kCut, kSize - kCut, kCut), static_cast<ssize_t>(kSize - kCut));
         },
         kCut},
    };
    // Whether a change falls into the reading is a matter of timing, so one run would prove
    // little.
    for (const Writer& writer : writers)
        for (int run = 0; run < 40; ++run)
        {
            Write("changing.cpp", original);
            RunResult result;
            {
                // The inner block ends the changer before the file is read back below: by then its
                // thread has stopped and the content is final.
                const FileChanger changer(m_strDir + "/changing.cpp", writer.change);
                result = Run({"--bare", "changing.cpp"});
            }
            const std::string content = ReadFile(m_strDir + "/changing.cpp");
            ASSERT_EQ(result.nExitCode, 0) << writer.pszName << " run " << run << ": " << result.strErr;
            // Appending leaves the earlier bytes alone and truncating restores them, so whatever
            // the program saw is a beginning of the final content.
            EXPECT_TRUE(result.strOut.size() >= writer.nShortest && content.starts_with(result.strOut))
                << writer.pszName << " run " << run << ": " << result.strOut.size() << " bytes";
        }
}

TEST_F(ConvertTest, LargeInputsReadFromAPipeAndAFileAgree)
{
    std::string text;
    // 18 bytes a line, 3.6 MB in all, far more than a pipe holds at once. A line has a keyword, a
    // number, a comment and characters to escape.
    for (int i = 0; i < 200000; ++i)
        text += "int x = 1; // <&>\n";
    Write("big.cpp", text);
    // Standard input has no extension to go by, so the language is named to match that of the
    // file.
    const RunResult fromPipe = Run({"--lang", "cpp"}, text);
    const RunResult fromFile = Run({"big.cpp"});
    EXPECT_EQ(fromPipe.nExitCode, 0);
    // Without this, two runs that both gave nothing would agree and pass.
    EXPECT_GT(fromPipe.strOut.size(), text.size());
    EXPECT_TRUE(fromPipe.strOut == fromFile.strOut);
}

TEST_F(ConvertTest, ATextTooComplexToHighlightIsConvertedAndSaidSo)
{
    // Brackets nested 200000 deep, which is still well-formed JSON. They need no escaping, so the
    // text without highlighting is the input itself between the tags.
    const std::string nested = std::string(200000, '[') + std::string(200000, ']');
    const RunResult result = Run({"--lang", "json"}, nested);
    EXPECT_EQ(result.nExitCode, 0);
    EXPECT_TRUE(result.strOut == kPre + nested + kEndPre);
    EXPECT_THAT(result.strErr, HasSubstr("standard input: warning: too large or too complex to highlight; "
                                         "converted without highlighting"));
    // The same kind of text at a small size gives no warning, so it is the size or depth that
    // causes it and not the brackets.
    const RunResult small = Run({"--lang", "json"}, "[[]]");
    EXPECT_EQ(small.strOut, kPre + "[[]]" + kEndPre);
    EXPECT_EQ(small.strErr, "");
}

TEST_F(ConvertTest, RunningOutOfMemoryIsReported)
{
    // Each "<" becomes "&lt;": 32 MB of output, more than the limit allows when it is whole in
    // memory, as --inline needs it; written as it is made, it fits.
    const std::string big(8 << 20, '<');
    Write("big.cpp", big);
    Write("small.cpp", "a");
    // The limit is in units of 1024 bytes, so about 98 MB of address space. The word after the
    // script becomes $0, which passes the program's path without quoting it into the script. exec
    // puts the program in the shell's place, so the limit and the exit code are its own.
    const auto run = [this](const std::string& options) {
        return RunProgram("/bin/sh",
                          {"-c", "ulimit -v 100000 && exec \"$0\" " + options + " big.cpp small.cpp",
                           SNIPMARK_CONVERT},
                          m_strDir);
    };
    const RunResult inlined = run("--inline");
    EXPECT_EQ(inlined.nExitCode, 1);
    // Nothing of the failed file is in the output, and the small file after it is converted as if
    // it were alone: the run goes on after running out of memory.
    EXPECT_EQ(inlined.strOut, Run({"--inline", "small.cpp"}).strOut);
    EXPECT_THAT(inlined.strErr, HasSubstr("big.cpp: out of memory"));

    const RunResult streamed = run("");
    EXPECT_EQ(streamed.nExitCode, 0) << streamed.strErr;
    std::string escaped;
    for (size_t i = 0; i < big.size(); ++i)
        escaped += "&lt;";
    EXPECT_TRUE(streamed.strOut == kPre + escaped + kEndPre + kPre + "a" + kEndPre);
}

TEST_F(ConvertTest, WriteFailuresAreReported)
{
    // Linux fails any write to this device as if the disk were full.
    const int full = open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, {"--help"}, {"--version"}})
    {
        const RunResult result = Run(args, "int x;", full);
        EXPECT_EQ(result.nExitCode, 1) << ::testing::PrintToString(args);
        EXPECT_THAT(result.strErr, HasSubstr("write error: No space left on device"));
    }
    close(full);

    // A failure in the middle of a long output ends the run, the other files left alone.
    const int fullAgain = open("/dev/full", O_WRONLY);
    ASSERT_GE(fullAgain, 0);
    Write("big.cpp", std::string(4 << 20, 'x'));
    const RunResult midway = Run({"big.cpp", "big.cpp"}, {}, fullAgain);
    close(fullAgain);
    EXPECT_EQ(midway.nExitCode, 1);
    // The whole of standard error is compared: had the run gone on to the second file, there could
    // be a second message.
    EXPECT_EQ(midway.strErr, "snipmark-convert: standard output: write error: No space left on device\n");

    // A pipe whose reader is gone.
    int closedPipe[2];
    ASSERT_EQ(pipe(closedPipe), 0);
    // With no reader left, a write raises SIGPIPE, which by default ends a process without a word.
    // The exit code and message expected below need the write to return an error instead.
    close(closedPipe[0]);
    const RunResult result = Run({}, "int x;", closedPipe[1]);
    close(closedPipe[1]);
    EXPECT_EQ(result.nExitCode, 1);
    EXPECT_THAT(result.strErr, HasSubstr("write error: Broken pipe"));
}

TEST_F(ConvertTest, TheDesktopProfileDecoratesUnlessDefaultsIsGiven)
{
    struct Case
    {
        std::vector<std::string> args;
        std::string output;
    };
    std::filesystem::create_directory(m_strDir + "/Snipmark");
    // A key holds the text put before a part and the same key with a 2 the text after it. "All"
    // stands for the whole text; here it has nothing in front and a rule behind.
    Write("Snipmark/Snipmark.ini", "[Configuration]\nKeyword=<B>\nKeyword2=</B>\nAll=\n"
                                   "All2=<HR>\nTabsize=2\n");
    // An option overrides the one setting it names and leaves the rest of the profile in force.
    // --bare removes just what surrounds the whole text, so the keyword tags and the tab size of 2
    // stay. --defaults sets the profile aside, which brings the tab size back to 4.
    const Case cases[] = {
        {{}, "<B>int</B>  x;<HR>"},
        {{"--tab-size", "1"}, "<B>int</B> x;<HR>"},
        {{"--bare"}, "<B>int</B>  x;"},
        {{"--defaults"}, kPre + Keyword("int") + "    x;" + kEndPre},
        {{"--defaults", "--tab-size=1"}, kPre + Keyword("int") + " x;" + kEndPre},
    };
    for (const Case& c : cases)
    {
        const RunResult result = Run(c.args, "int\tx;");
        EXPECT_EQ(result.nExitCode, 0) << ::testing::PrintToString(c.args);
        EXPECT_EQ(result.strOut, c.output) << ::testing::PrintToString(c.args);
    }

    // A profile that is no INI file gives the defaults for what it lacks.
    Write("Snipmark/Snipmark.ini", std::string("\0\xff[[Configuration\nKeyword", 25));
    EXPECT_EQ(Run({"--lang", "cpp"}, "int\tx;").strOut, kPre + Keyword("int") + "    x;" + kEndPre);

    // A tab size the Properties dialog would refuse, kept in the profile as it stands.
    for (const char* tabSize : {"-1", "257", "100000"})
    {
        Write("Snipmark/Snipmark.ini", std::string("[Configuration]\nTabsize=") + tabSize + "\n");
        const RunResult refused = Run({}, "\t");
        // A bad value in the profile is a failure at work, exit code 1, and not a usage error: the
        // arguments were right.
        EXPECT_EQ(refused.nExitCode, 1) << tabSize;
        EXPECT_EQ(refused.strOut, "") << tabSize;
        EXPECT_THAT(refused.strErr, HasSubstr("Snipmark/Snipmark.ini: tab size " +
                                              std::string(tabSize) + " is outside 0 to 256"));
        // The range is checked for the tab size that is used. One given as an option replaces the
        // profile's, and --defaults does not take it from there, so both runs succeed.
        EXPECT_EQ(Run({"--tab-size", "1", "--lang", "cpp"}, "\t").strOut, kPre + kEndPre) << tabSize;
        EXPECT_EQ(Run({"--defaults"}, "\t").nExitCode, 0) << tabSize;
    }
}

TEST_F(ConvertTest, ANamedConfigurationDecoratesInsteadOfTheProfile)
{
    struct Case
    {
        std::vector<std::string> args;
        std::string output;
    };
    DecorationSet web;
    // A slot's own index holds the text before a part, and the index plus kAfter the text after
    // it.
    web.m_slots[DecorationSet::Keyword] = "<B>";
    web.m_slots[DecorationSet::Keyword + DecorationSet::kAfter] = "</B>";
    web.m_slots[DecorationSet::All] = "<DIV>";
    web.m_slots[DecorationSet::All + DecorationSet::kAfter] = "</DIV>";
    web.m_nTabSize = 2;
    SaveConfigurations({{"Forum", DecorationSet::Defaults()}, {"Web", web}});
    std::filesystem::create_directory(m_strDir + "/Snipmark");
    // The profile differs from both configurations in its tags and its tab size, so anything taken
    // from it would show in the output.
    Write("Snipmark/Snipmark.ini", "[Configuration]\nKeyword=<I>\nKeyword2=</I>\nTabsize=8\n");
    // Names are found whatever their case. The tab size comes with the configuration, 2 for Web
    // and 4 for Forum, until --tab-size overrides it, and --bare takes the DIV tags away but not
    // the keyword's.
    const Case cases[] = {
        {{"--config", "Web"}, "<DIV><B>int</B>  x;</DIV>"},
        {{"--config=wEB"}, "<DIV><B>int</B>  x;</DIV>"},
        {{"--config", "Forum"}, kPre + Keyword("int") + "    x;" + kEndPre},
        {{"--config", "Web", "--tab-size", "0"}, "<DIV><B>int</B>x;</DIV>"},
        {{"--no-pre", "--config", "Web"}, "<DIV><B>int</B>&nbsp;&nbsp;x;</DIV>"},
        {{"--config", "Web", "--bare"}, "<B>int</B>  x;"},
    };
    for (const Case& c : cases)
    {
        const RunResult result = Run(c.args, "int\tx;");
        EXPECT_EQ(result.nExitCode, 0) << ::testing::PrintToString(c.args) << result.strErr;
        EXPECT_EQ(result.strOut, c.output) << ::testing::PrintToString(c.args);
    }
}

// On a fresh install, as the dialog's first opening offers them; once saved, from the store.
TEST_F(ConvertTest, TheReadyMadeSetsWorkBeforeAndAfterTheyAreSaved)
{
    // Built from the same style table that the program uses, so a change of colours does not break
    // this test. at() throws if a class has no style.
    const std::string mailOutput = "<PRE><SPAN" + StyleAttribute(DefaultClassStyles().at("KEYWORD")) +
                                   ">int</SPAN> x; <SPAN" + StyleAttribute(DefaultClassStyles().at("COMMENT")) +
                                   ">// c</SPAN></PRE>";
    // The unsaved pass must come first, since the store written in the second stays in the
    // directory.
    for (const bool bSaved : {false, true})
    {
        if (bSaved)
            SaveConfigurations(ReadyMadeConfigurations());
        const RunResult mail = Run({"--config", "Mail (inline colours)"}, "int x; // c");
        EXPECT_EQ(mail.nExitCode, 0) << mail.strErr;
        EXPECT_EQ(mail.strOut, mailOutput);
        EXPECT_EQ(Run({"--config", "web (css classes)"}, "int x;").strOut,
                  kPre + Keyword("int") + " x;" + kEndPre);
        const RunResult list = Run({"--list-configs"});
        EXPECT_EQ(list.strOut, "Dark block (inline colours)\nMail (inline colours)\nWeb (CSS classes)\n");
        // The note that the sets are the ready-made ones goes to standard error, and only as long
        // as no store exists. The list on standard output is the same either way.
        EXPECT_EQ(list.strErr.find("ready-made") != std::string::npos, !bSaved) << list.strErr;
    }
}

TEST_F(ConvertTest, AFreshInstallKnowsOnlyTheReadyMadeNames)
{
    const RunResult missing = Run({"--config", "Bold"}, "x");
    EXPECT_EQ(missing.nExitCode, 1);
    EXPECT_THAT(missing.strErr, HasSubstr("ready-made configurations"));
    EXPECT_THAT(missing.strErr, HasSubstr("no configuration named 'Bold'"));
    // Looking a name up must not create a store, or the next run would no longer count as a fresh
    // install.
    EXPECT_FALSE(std::filesystem::exists(m_strDir + "/Snipmark/Snipmark.cfg"));
}

// The page and the inline flavour, each alone and together; a browser's view of them is the
// end-to-end test's.
TEST_F(ConvertTest, PageAndInlineWrapTheConvertedTexts)
{
    // The "&" in the name must come out escaped in the page's title.
    Write("a&b.c", "int x;");
    Write("two.h", "y");
    const std::string keyword = "<SPAN CLASS=KEYWORD STYLE=\"color:#3770e2;font-weight:bold\">int</SPAN>";
    const std::string block = "<DIV STYLE=\"font-family:monospace;white-space:pre\">";
    const std::string pageStart = "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>";
    const std::string pageEnd = "\n</body>\n</html>\n";

    const RunResult inlined = Run({"--inline", "--defaults"}, "int x;");
    EXPECT_EQ(inlined.strOut, "<meta charset=\"utf-8\">" + block + kPre + keyword + " x;" + kEndPre + "</DIV>");
    // Without PRE the blanks are written as &nbsp;, so the block no longer needs white-space:pre.
    EXPECT_EQ(Run({"--inline", "--defaults", "--no-pre", "--bare"}, "int x;").strOut,
              "<meta charset=\"utf-8\"><DIV STYLE=\"font-family:monospace\">" + keyword + "&nbsp;x;</DIV>");

    // two.h exists, but the way to it leads through a directory that does not, so opening it
    // fails.
    const RunResult page = Run({"--page", "--defaults", "a&b.c", "dir/../two.h"});
    EXPECT_EQ(page.nExitCode, 1) << "dir/ does not exist";
    EXPECT_TRUE(page.strOut.ends_with(pageEnd)) << "the page is whole all the same";
    const RunResult pages = Run({"--page", "--defaults", "a&b.c", "./two.h"});
    EXPECT_EQ(pages.nExitCode, 0) << pages.strErr;
    // The title has the names of the files without their directories, joined by commas: "./two.h"
    // appears as "two.h".
    EXPECT_TRUE(pages.strOut.starts_with(pageStart + "a&amp;b.c, two.h</title>\n<style>\n"));
    EXPECT_THAT(pages.strOut, HasSubstr(std::string(DefaultStyleSheet()) + "</style>\n</head>\n<body>\n" +
                                        kPre + Keyword("int") + " x;" + kEndPre + kPre + "y" + kEndPre + pageEnd));
    EXPECT_TRUE(pages.strOut.ends_with(pageEnd));

    // In a page the block follows the body tag directly: the charset is already declared in the
    // head, so the meta tag that starts a lone inline text is left out.
    const RunResult both = Run({"--page", "--inline", "--defaults"}, "int x;");
    EXPECT_TRUE(both.strOut.starts_with(pageStart + "standard input</title>")) << both.strOut;
    EXPECT_TRUE(both.strOut.ends_with("<body>\n" + block + kPre + keyword + " x;" + kEndPre + "</DIV>" + pageEnd))
        << both.strOut;
}

TEST_F(ConvertTest, ListConfigsPrintsTheNamesInTheDialogsOrder)
{
    // Sorting by bytes would give Forum, Web, plain text, web. The list ignores case instead, and
    // the two names that differ in nothing else keep the order in which they were saved.
    SaveConfigurations({{"web", {}}, {"Forum", {}}, {"plain text", {}}, {"Web", {}}});
    const RunResult result = Run({"--list-configs"});
    EXPECT_EQ(result.nExitCode, 0);
    EXPECT_EQ(result.strOut, "Forum\nplain text\nweb\nWeb\n");
    // The path of the store goes to standard error, so a script that reads standard output gets
    // nothing but names.
    EXPECT_THAT(result.strErr, HasSubstr("./Snipmark.cfg"));
}

// Shell completion offers the first column after --lang; every name and alias is taken.
TEST_F(ConvertTest, ListLanguagesPrintsNamesAliasesAndExtensions)
{
    const RunResult result = Run({"--list-languages"});
    EXPECT_EQ(result.nExitCode, 0);
    std::istringstream lines(result.strOut);
    size_t count = 0;
    for (std::string line; std::getline(lines, line); ++count)
    {
        SCOPED_TRACE(line);
        std::vector<std::string> columns;
        std::istringstream fields(line);
        for (std::string field; std::getline(fields, field, '\t');)
            columns.push_back(field);
        // Name, aliases, display name and extensions, separated by tabs. An empty list is printed
        // as "-": an empty last field would be lost in the splitting above and leave three
        // columns.
        ASSERT_EQ(columns.size(), 4u);
        // Guards the index below in case the program prints more lines than there are languages.
        ASSERT_LT(count, g_languages.size());
        const Language& language = g_languages[count];
        EXPECT_EQ(columns[0], language.pszName);
        EXPECT_EQ(columns[2], language.pszDisplayName);
        EXPECT_EQ(columns[3], *language.pszExtensions ? language.pszExtensions : "-");
        std::istringstream names(columns[0] + (columns[1] == "-" ? "" : " " + columns[1]));
        for (std::string name; names >> name;)
            EXPECT_EQ(Run({"--lang", name}, "x").nExitCode, 0) << name;
    }
    // The loop checks just the lines that were printed; this catches languages missing at the end.
    EXPECT_EQ(count, g_languages.size());
}

TEST_F(ConvertTest, ConfigurationsThatCannotBeHadAreErrors)
{
    DecorationSet wide = DecorationSet::Defaults();
    // Saving accepts this size. It is refused only when the configuration is used without a
    // --tab-size of its own.
    wide.m_nTabSize = 100000;
    SaveConfigurations({{"Web", {}}, {"Wide", wide}});
    const RunResult missing = Run({"--config", "Nope"}, "x");
    EXPECT_EQ(missing.nExitCode, 1);
    EXPECT_EQ(missing.strOut, "");
    EXPECT_THAT(missing.strErr, HasSubstr("./Snipmark.cfg: no configuration named 'Nope'"));

    // A tab size the Properties dialog would refuse.
    const RunResult tooWide = Run({"--config", "Wide"}, "\t");
    EXPECT_EQ(tooWide.nExitCode, 1);
    EXPECT_THAT(tooWide.strErr, HasSubstr("configuration 'Wide': tab size 100000 is outside 0 to 256"));
    EXPECT_EQ(Run({"--config", "Wide", "--tab-size", "1"}, "\t").nExitCode, 0);

    // Cut inside the second entry: the first can be listed, but nothing is taken from it; the
    // second is left out.
    std::filesystem::resize_file(m_strDir + "/Snipmark.cfg",
                                 std::filesystem::file_size(m_strDir + "/Snipmark.cfg") - 3);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--config", "Web"}, {"--list-configs"}})
    {
        const RunResult result = Run(args, "x");
        EXPECT_EQ(result.nExitCode, 1) << ::testing::PrintToString(args);
        EXPECT_THAT(result.strErr, HasSubstr("./Snipmark.cfg: damaged configuration store"));
    }
    // The undamaged entry is still listed, although the exit code checked above says that the
    // store is damaged.
    EXPECT_EQ(Run({"--list-configs"}).strOut, "Web\n");
}

// A store that is there but cannot be read is no empty store, nor one to pass over.
TEST_F(ConvertTest, AnUnreadableStoreIsAnErrorNamingItsPathAndCause)
{
    SaveConfigurations({{"Web", {}}}); // an older store in the current directory
    const std::string path = m_strDir + "/Snipmark/Snipmark.cfg";
    // Creates the store's own path as a directory, so the name exists but cannot be read as a
    // file.
    std::filesystem::create_directories(path);
    // The steps build on each other: the second removes the directory that the first case used and
    // puts a link to nowhere in its place. Opening the link reports a missing file, yet it must
    // not be taken for a store that was never made.
    const std::pair<std::function<void()>, std::string> stores[] = {
        {[] {}, "Is a directory"},
        {[&] {
             std::filesystem::remove(path);
             std::filesystem::create_symlink(m_strDir + "/gone", path);
         },
         "No such file or directory"},
    };
    for (const auto& [make, cause] : stores)
    {
        make();
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"--config", "Web"}, {"--list-configs"}})
        {
            const RunResult result = Run(args, "x");
            EXPECT_EQ(result.nExitCode, 1) << cause << ::testing::PrintToString(args);
            EXPECT_EQ(result.strOut, "") << cause << ::testing::PrintToString(args);
            // The exact text shows that the cause is the only message and that the older store was
            // not used in place of this one.
            EXPECT_EQ(result.strErr, "snipmark-convert: " + path + ": " + cause + "\n")
                << ::testing::PrintToString(args);
        }
    }
}

TEST_F(ConvertTest, GuessNamesTheLanguageOfEachFile)
{
    // No extension to go by: the text alone decides.
    Write("first", "Private Sub Form_Load()\n    Dim n As Integer\n    n = 1\nEnd Sub\n");
    Write("second", "Dear Ann, thanks for the photos of the trip. We will be back home on\n"
                    "Sunday evening and call you then.\n");
    Write("third.cpp", "def main():\n    print('hello')\n\n\nif __name__ == '__main__':\n    main()\n");
    const RunResult result = Run({"--guess", "first", "missing", "second", "third.cpp", "-"},
                                 "{\n  \"name\": \"demo\",\n  \"private\": true\n}\n");
    // The content decides even against the extension, as third.cpp shows. The missing file has no
    // line here; it is reported on standard error and makes the exit code 1.
    EXPECT_EQ(result.strOut, "first: vb\nsecond: text\nthird.cpp: python\n-: json\n");
    EXPECT_THAT(result.strErr, HasSubstr("missing: No such file or directory"));
    EXPECT_EQ(result.nExitCode, 1);
    EXPECT_EQ(Run({"--guess", "first"}).nExitCode, 0);
}

TEST_F(ConvertTest, LangAutoConvertsCodeAndPassesTextUnchanged)
{
    const std::string prose = "See you at 10 tomorrow.\r\nBring the <b>slides</b> & the notes.\n";
    Write("note.cpp", prose);
    Write("code.txt", "EXPORTS\n    f @1\n    g @2\n");
    const RunResult result = Run({"--lang", "auto", "--bare", "note.cpp", "code.txt"});
    EXPECT_EQ(result.nExitCode, 0);
    // "auto" overrules the extension, so note.cpp passes as prose with its mix of CR LF and LF
    // intact. code.txt is converted: its line ends become CR LF and the last one is dropped.
    EXPECT_EQ(result.strOut, prose + Keyword("EXPORTS") + "\r\n    f @<SPAN CLASS=NUMBER>1</SPAN>\r\n"
                                     "    g @<SPAN CLASS=NUMBER>2</SPAN>");
}

TEST_F(ConvertTest, HelpAndVersion)
{
    const RunResult help = Run({"--help"});
    EXPECT_EQ(help.nExitCode, 0);
    EXPECT_TRUE(help.strOut.starts_with("Usage: snipmark-convert [OPTION]... [FILE]...\n"));
    for (const char* option :
         {"--lang", "--no-pre", "--tab-size", "--bare", "--keywords", "--defaults", "--config",
          "--list-configs", "--list-languages", "--guess", "--version"})
        EXPECT_THAT(help.strOut, HasSubstr(option)) << option;
    const RunResult version = Run({"--version"});
    EXPECT_EQ(version.nExitCode, 0);
    // The version is a string literal from the build, joined to its neighbours at compile time.
    EXPECT_EQ(version.strOut, "snipmark-convert (Snipmark) " SNIPMARK_VERSION "\n");
}
