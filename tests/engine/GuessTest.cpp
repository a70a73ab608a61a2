#include "engine/Guess.h"
#include "engine/GuessTable.h"
#include "engine/Languages.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

namespace
{
// The one-liners users copy most, each one language's.
TEST(GuessTest, NamesShortCopies)
{
    const std::pair<const char*, const char*> cases[] = {
        {"java", "System.out.println(\"hi\");"},
        {"rust", "fn add(a: i32, b: i32) -> i32 {\n    a + b\n}"},
        {"python", "import os\nprint(os.getcwd())"},
        {"python", "for i in range(10):\n    print(i)"},
        {"sql", "DELETE FROM sessions WHERE expires < now();"},
        {"bash", "sudo apt-get install -y curl"},
        {"def", "LIBRARY api-ms-win-core-file-l1-1-0\nEXPORTS"},
    };
    for (const auto& [language, text] : cases)
        EXPECT_EQ(GuessLanguage(text).strLanguage, language) << text;
}

// Code that more than one language writes alike: code all the same, of one of them.
TEST(GuessTest, AmbiguousShortCodeIsStillCode)
{
    const std::pair<const char*, std::set<std::string_view>> cases[] = {
        {"int main() { return 0; }", {"c", "cpp"}},
        {"console.log('hi');", {"javascript", "typescript", "tsx"}},
        {"int x = 5;", {"c", "cpp", "java", "csharp"}},
        {"var x = 0;", {"javascript", "typescript", "tsx", "csharp", "go", "swift", "kotlin"}},
        {"const x = 5;", {"javascript", "typescript", "tsx", "c", "cpp", "rust", "go", "swift"}},
    };
    for (const auto& [text, languages] : cases)
    {
        const std::string_view name = GuessLanguage(text).strLanguage;
        EXPECT_TRUE(languages.contains(name)) << text << ": " << name;
    }
}

// What no user wants converted: it is left alone.
TEST(GuessTest, NoCodeIsText)
{
    const char* const texts[] = {
        "Thanks for the quick reply. I will be in the office on Monday and we can go through the\n"
        "remaining points of the proposal then. Please send me the latest draft before that.\n",
        "https://www.example.org/docs/install?lang=en&version=2",
        "ann.smith@example.com",
        "/home/ann/Documents/report-2024.pdf",
        "C:\\Users\\ann\\Desktop\\notes.txt",
        "hello",
        "42",
        "3.14159",
        "",
        "   \n\t\n",
        "snipmark (2.1-1) unstable; urgency=medium\n\n"
        "  * New upstream release.\n  * Fix the build with newer compilers.\n\n"
        " -- Ann Smith <ann@example.org>  Mon, 02 Dec 2024 10:00:00 +0100\n",
        // One word a line, as a list of a module definition's exports is, but words of prose.
        "Milk\nEggs\nBread\nButter\nCoffee\n",
        // A changelog's entries, a shortlog's, and a commit's author.
        "- Allow contacts without an e-mail address (#5079)\n\n- Relax the address check to allow Unicode in the local part (#5120)\n\n- Keep the attachment name when it has a comma (#3717)\n",
        "Ann Smith (4):\n      shelf: keep a pointer to the local store\n      shelf: read the size from the configuration\n      index: make the writer easier to read\n      sparse-shelf: design notes and format update\n",
        "Author: Ann Smith <ann@example.org>\n",
        // A statement's words opening a line of prose that ends with ";".
        "Update the mirror list before the release;\nthe old hosts are gone.\nDrop table tennis on Friday: the room is booked.\n",
    };
    for (const char* text : texts)
        EXPECT_EQ(GuessLanguage(text).strLanguage, kNoCode) << text;
}

// Every answer is a name --lang knows, "text" or "binary", whatever the bytes; what holds NUL
// bytes or mostly control bytes is no text.
TEST(GuessTest, AnswersANameForAnyBytes)
{
    std::string bytes;
    for (int i = 0; i < 4096; ++i)
        bytes += static_cast<char>((i * 7919) % 256);
    const std::string texts[] = {bytes, std::string(200000, 'x'), std::string(100, '\0'),
                                 "\xEF\xBB\xBF" "EXPORTS\n    f @1\n    g @2\n"};
    for (const std::string& text : texts)
    {
        const std::string_view name = GuessLanguage(text).strLanguage;
        bool known = name == kNoText;
        for (int i = 0; i < kGuessLanguageCount; ++i)
            known = known || name == kGuessLanguages[i];
        EXPECT_TRUE(known) << name;
    }
    EXPECT_EQ(GuessLanguage(texts[3]).strLanguage, "def"); // after a byte order mark
    EXPECT_EQ(GuessLanguage(texts[0]).strLanguage, kNoText);
    EXPECT_EQ(GuessLanguage(texts[2]).strLanguage, kNoText);
    EXPECT_EQ(GuessLanguage(std::string(30, '\x1b') + "int x;\n").strLanguage, kNoText);
    EXPECT_FALSE(HoldsNoText("caf\xC3\xA9 \xE2\x82\xAC 5 \xF0\x9F\x98\x80\tend\r\n"));
    EXPECT_FALSE(HoldsNoText(std::string(100, 'x') + "\xC3")); // a read cut inside a character
}

// Only the first 64 KiB are read: what follows cannot change the answer.
TEST(GuessTest, ReadsOnlyTheFirst64KiB)
{
    std::string text;
    while (text.size() < kGuessReadLimit)
        text += "def f(x):\n    return x + 1\n";
    text.resize(kGuessReadLimit);
    const std::string_view before = GuessLanguage(text).strLanguage;
    EXPECT_EQ(before, "python");
    EXPECT_EQ(GuessLanguage(text + "\n#include <stdio.h>\nint main(void) { return 0; }\n").strLanguage,
              before);
}

// A text too short to tell keeps the previous copy's language; a clear one, and prose, do not.
TEST(GuessTest, PreviousLanguageWinsWhenTooCloseToTell)
{
    const LanguageGuess alone = GuessLanguage("x = 1");
    EXPECT_TRUE(alone.bClose) << alone.strBest << " " << alone.strRunnerUp;
    EXPECT_EQ(GuessLanguage("x = 1", alone.strRunnerUp).strLanguage, alone.strRunnerUp);
    EXPECT_EQ(GuessLanguage("x = 1", "binary").strLanguage, alone.strBest);

    // One-liners the table scores close to another language: the copy before decides.
    for (const auto& [language, text] : {std::pair{"ruby", "puts \"hello\" if x > 1"},
                                         std::pair{"css", "body { margin: 0; }"}})
    {
        EXPECT_TRUE(GuessLanguage(text).bClose) << text;
        EXPECT_EQ(GuessLanguage(text, language).strLanguage, language) << text;
    }

    const char* const clear = "#include <vector>\n\nstd::vector<int> values;\nstd::cout << values.size() << std::endl;\n";
    ASSERT_FALSE(GuessLanguage(clear).bClose);
    EXPECT_EQ(GuessLanguage(clear, "python").strLanguage, "cpp");

    // A long snippet is named for itself, also after a copy of a language it resembles.
    const char* const server = "const express = require('express');\n"
                               "const path = require('path');\n\n"
                               "const app = express();\n"
                               "const port = process.env.PORT || 3000;\n\n"
                               "app.use(express.static(path.join(__dirname, 'public')));\n\n"
                               "app.get('/api/items', function (req, res) {\n"
                               "  const items = [];\n"
                               "  for (var i = 0; i < 10; i++) {\n"
                               "    items.push({ id: i, name: 'item ' + i });\n"
                               "  }\n"
                               "  res.json(items);\n"
                               "});\n\n"
                               "app.listen(port, function () {\n"
                               "  console.log('listening on ' + port);\n"
                               "});\n";
    ASSERT_EQ(GuessLanguage(server).strLanguage, "javascript");
    EXPECT_EQ(GuessLanguage(server, "typescript").strLanguage, "javascript");

    EXPECT_EQ(GuessLanguage("Meeting moved to Friday, see you there.", "python").strLanguage, kNoCode);
}

// The guesser's names of the four exact languages are the table's names.
TEST(GuessTest, NamesAreTheLanguageTablesNames)
{
    for (const char* name : {"cpp", "vb", "idl", "def"})
        EXPECT_GE(FindLanguage(name), 0) << name;
}
} // namespace
