/*
 * Checks how decorations, a configuration name, a tab size and on/off switches survive a trip
 * through an INI file. The fixture holds a temporary directory and a current file number:
 * WriteFile moves on to the next number, while Read and Write open whatever file is current, each
 * with a QSettings of its own. A test that never calls WriteFile works on number 0, which does not
 * exist until Write makes it.
 */
#include "profile/Profile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{
class ProfileTest : public ::testing::Test
{
protected:
    QString Path() const { return m_dir.filePath(QString("Snipmark%1.ini").arg(m_nFile)); }

    // A profile as a user may have typed it. Each gets a new name: QSettings caches a file and
    // may miss a rewrite of the same size within the same second.
    void WriteFile(const std::string& text)
    {
        // Raised before the open, so that Path() already names the new file here and in the Read
        // or Write that follows.
        ++m_nFile;
        QFile file(Path());
        // A failed ASSERT returns from WriteFile only; the calling test goes on, with the number
        // already raised.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.data(), static_cast<qint64>(text.size()));
    }

    void Read(DecorationSet& decorations, std::string& cfgName) const
    {
        QSettings profile(Path(), QSettings::IniFormat);
        ReadProfile(profile, decorations, cfgName);
    }

    void Write(const DecorationSet& decorations, const std::string& cfgName) const
    {
        QSettings profile(Path(), QSettings::IniFormat);
        WriteProfile(profile, decorations, cfgName);
    }

    QTemporaryDir m_dir;
    int m_nFile = 0;
};

TEST_F(ProfileTest, MissingProfileGivesEveryDefault)
{
    DecorationSet decorations;
    std::string cfgName = "stale";
    Read(decorations, cfgName);
    EXPECT_EQ(decorations, DecorationSet::Defaults());
    EXPECT_EQ(cfgName, "");
}

TEST_F(ProfileTest, WritesAllSixteenKeysInTheConfigurationGroup)
{
    Write(DecorationSet::Defaults(), "");
    QSettings profile(Path(), QSettings::IniFormat);
    profile.beginGroup("Configuration");
    EXPECT_EQ(profile.childKeys().size(), 16);
    EXPECT_TRUE(profile.contains("CfgName"));
    EXPECT_TRUE(profile.contains("Tabsize"));
    for (const char* key : DecorationSet::kSlotKeys)
        EXPECT_TRUE(profile.contains(key)) << key;
    EXPECT_EQ(profile.value("CfgName").toString(), "");
    EXPECT_EQ(profile.value("All").toString(), "<PRE>");
    EXPECT_EQ(profile.value("Tabsize").toInt(), 4);
}

TEST_F(ProfileTest, EveryByteRoundTrips)
{
    // Values that the INI format or QSettings would otherwise treat specially: a comma splits a
    // list, a semicolon starts a comment, @ByteArray( marks a stored type, outer spaces are
    // trimmed, and backslashes and line breaks need escapes.
    const std::string values[] = {
        "",
        std::string("\xff\xfe not UTF-8 \x80", 17),
        std::string("nul\0and\x01\x1f controls", 21),
        "<SPAN STYLE=\"color: red, bold\">",
        "; not a comment # either",
        "@ByteArray(looks like Qt's)",
        "  spaces around  ",
        "back\\slash\r\nline break",
        "\xc3\xa9t\xc3\xa9",
    };
    // Write keeps the file number, so each round overwrites the values of the one before.
    for (const std::string& value : values)
    {
        DecorationSet written = DecorationSet::Defaults();
        for (std::string& slot : written.m_slots)
            slot = value;
        written.m_nTabSize = 256;
        Write(written, value);

        DecorationSet read;
        std::string cfgName;
        Read(read, cfgName);
        EXPECT_EQ(read, written) << value;
        EXPECT_EQ(cfgName, value);
    }
}

TEST_F(ProfileTest, HandTypedValues)
{
    WriteFile("[Configuration]\n"
              "All=\n"
              "All2=</PRE>\n"
              "Keyword=<B>\n"
              "Comment=a, b\n"
              "String=\"quoted; kept\"\n"
              "CfgName=\xc3\xa9t\xc3\xa9\n"
              "Tabsize= 8 \n");
    DecorationSet decorations;
    std::string cfgName;
    Read(decorations, cfgName);
    // An empty value is still a value: only a key with no line falls back to its default.
    EXPECT_EQ(decorations.Before(DecorationSet::All), "");
    EXPECT_EQ(decorations.After(DecorationSet::All), "</PRE>");
    EXPECT_EQ(decorations.Before(DecorationSet::Keyword), "<B>");
    // QSettings takes an unquoted comma as a list separator, yet the text is expected back whole,
    // its space included.
    EXPECT_EQ(decorations.Before(DecorationSet::Comment), "a, b");
    EXPECT_EQ(decorations.Before(DecorationSet::String), "quoted; kept");
    EXPECT_EQ(decorations.After(DecorationSet::Keyword), "</SPAN>"); // missing: default
    EXPECT_EQ(cfgName, "\xc3\xa9t\xc3\xa9");
    EXPECT_EQ(decorations.m_nTabSize, 8);
}

TEST_F(ProfileTest, AnyWholeTabSizeIsKeptAndJunkGivesTheDefault)
{
    // The range is that of int, without clamping: 257 and -1 are kept, 2147483647 is the largest,
    // and 2147483648 gives 4. Outer spaces and a plus sign are accepted; hexadecimal, an exponent
    // or trailing letters are not. The smallest int is written as a subtraction because 2147483648
    // itself does not fit an int.
    const std::pair<const char*, int> cases[] = {
        {"0", 0},           {"256", 256},           {"257", 257},      {"-1", -1},
        {" +8 ", 8},        {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
        {"abc", 4},         {"12abc", 4},           {"", 4},           {"1e3", 4},
        {"0x10", 4},        {"99999999999999", 4},  {"2147483648", 4},
    };
    for (const auto& [text, expected] : cases)
    {
        WriteFile(std::string("[Configuration]\nTabsize=") + text + "\n");
        DecorationSet decorations;
        std::string cfgName;
        Read(decorations, cfgName);
        EXPECT_EQ(decorations.m_nTabSize, expected) << text;
    }
}

TEST_F(ProfileTest, GarbageFileGivesDefaultsForWhatItLacks)
{
    WriteFile(std::string("\x00\xff[Configuration\n=\n[[]]\nKeyword\n\x01=\x02\n", 28));
    DecorationSet decorations;
    std::string cfgName;
    Read(decorations, cfgName);
    EXPECT_EQ(decorations, DecorationSet::Defaults());
}
TEST_F(ProfileTest, SwitchesOfOurOwnAreOffWhenAbsent)
{
    // Here 1 and true turn the switch on, while 0, an empty value and other words leave it off.
    // The last case has the key in another group, which does not count.
    const std::pair<const char*, bool> cases[] = {
        {"", false},
        {"[Configuration]\nRichPaste=1\n", true},
        {"[Configuration]\nRichPaste= true \n", true},
        {"[Configuration]\nRichPaste=0\n", false},
        {"[Configuration]\nRichPaste=\n", false},
        {"[Configuration]\nRichPaste=on, please\n", false},
        {"[Other]\nRichPaste=1\n", false},
    };
    for (const auto& [text, on] : cases)
    {
        WriteFile(text);
        QSettings profile(Path(), QSettings::IniFormat);
        EXPECT_EQ(ReadSwitch(profile, "RichPaste"), on) << text;
    }
}

TEST_F(ProfileTest, ASwitchOffLeavesAProfileWithoutItAsItWas)
{
    WriteFile("");
    Write(DecorationSet::Defaults(), "Web");
    const auto bytes = [this] {
        QFile file(Path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("unreadable");
    };
    const QByteArray before = bytes();
    {
        // The block ends the QSettings, whose destructor saves any change, before bytes() reads
        // the file again.
        QSettings profile(Path(), QSettings::IniFormat);
        WriteSwitch(profile, "RichPaste", false);
    }
    EXPECT_EQ(bytes(), before);

    // On comes first: by the time of false the key exists, so off is stored as 0 and not left out
    // as above.
    for (const bool on : {true, false})
    {
        {
            QSettings profile(Path(), QSettings::IniFormat);
            WriteSwitch(profile, "RichPaste", on);
        }
        QSettings profile(Path(), QSettings::IniFormat);
        EXPECT_EQ(profile.value("Configuration/RichPaste").toString(), on ? "1" : "0");
        DecorationSet decorations;
        std::string cfgName;
        ReadProfile(profile, decorations, cfgName);
        EXPECT_EQ(decorations, DecorationSet::Defaults());
        EXPECT_EQ(cfgName, "Web");
    }
}
} // namespace
