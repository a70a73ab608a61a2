/*
 * Pins down the byte format of the configuration store and the rules for reading, sorting,
 * searching and merging its list. Lists go out through StoreBytes into an anonymous file, and Read
 * feeds bytes back through a loading archive, so no test here needs a store on disk. Malformed
 * input is made by patching the count or cutting or extending valid bytes. The list tests call the
 * sort, find and merge functions directly on lists in memory.
 */
#include "configs/ConfigStore.h"
#include "tests/configs/StoreFixtures.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace std::string_literals;

namespace
{
// The store bytes with another entry count.
std::string WithCount(std::string bytes, int32_t count)
{
    // The count is the first four bytes, so the entries behind it stay as they were. bytes must
    // hold at least those four.
    std::memcpy(bytes.data(), &count, sizeof count);
    return bytes;
}

// A failed read can still carry entries: list keeps those completed before the failure, so tests
// check both fields.
struct Reading
{
    ConfigurationList list;
    bool bOk;
};

Reading Read(const std::string& bytes)
{
    // Declared before the archive so that it is destroyed after it.
    const CFile file = FileWith(bytes);
    CArchive archive(file, CArchive::load);
    Reading reading;
    reading.bOk = ReadConfigurations(archive, reading.list);
    return reading;
}

// A set whose slots all differ, "a0" to "a13" for tag "a", so that a slot lost or read out of
// order shows up in a comparison.
DecorationSet Numbered(const std::string& tag, int tabSize)
{
    DecorationSet set;
    for (int slot = 0; slot < DecorationSet::kSlotCount; ++slot)
        set.m_slots[slot] = tag + std::to_string(slot);
    set.m_nTabSize = tabSize;
    return set;
}
} // namespace

TEST(StoreFormat, OneEntryOfDefaultsIsTheWorkedExample)
{
    // The s suffix keeps the zero bytes; as a plain C string the literal would end after \x01.
    std::string expected = "\x01\x00\x00\x00" "\x03" "Web"s;
    for (const char* slot : {"<SPAN CLASS=KEYWORD>", "<SPAN CLASS=COMMENT>", "<SPAN CLASS=PREPROCESSOR>",
                             "<SPAN CLASS=CHARACTER>", "<SPAN CLASS=NUMBER>", "<SPAN CLASS=STRING>",
                             "<PRE>", "</SPAN>", "</SPAN>", "</SPAN>", "</SPAN>", "</SPAN>", "</SPAN>",
                             "</PRE>"})
        expected += static_cast<char>(std::strlen(slot)) + std::string(slot);
    expected += "\x04\x00\x00\x00"s;

    const std::string bytes = StoreBytes({{"Web", DecorationSet::Defaults()}});
    // 4 for the count, 1 + 3 for the name, 14 length bytes, 178 bytes of slot text and 4 for the
    // tab size.
    EXPECT_EQ(bytes.size(), 204u);
    EXPECT_EQ(bytes, expected);

    const Reading reading = Read(bytes);
    EXPECT_TRUE(reading.bOk);
    ASSERT_EQ(reading.list.size(), 1u);
    EXPECT_EQ(reading.list[0].strName, "Web");
    EXPECT_EQ(reading.list[0].set, DecorationSet::Defaults());
}

TEST(StoreFormat, EmptyListIsFourZeroBytes)
{
    EXPECT_EQ(StoreBytes({}), "\x00\x00\x00\x00"s);
}

TEST(StoreFormat, ArbitraryBytesRoundTrip)
{
    DecorationSet odd;
    // A zero byte, CR LF and Ctrl-Z would be lost or changed by C string handling or text mode
    // translation.
    odd.m_slots[0] = "\x00\xFF\r\n\x1A"s;
    // Lengths 254 and 255 lie at the edge of what one length byte can hold, and 70000 exceeds 16
    // bits.
    odd.m_slots[5] = std::string(254, '\xFE');
    odd.m_slots[6] = std::string(255, '\0');
    odd.m_slots[13] = std::string(70000, '\x80');
    odd.m_nTabSize = INT32_MIN;
    const ConfigurationList list = {
        {""s, Numbered("e", -1)},
        {"\x00name"s, odd},
        {"N\xE9"s, Numbered("\xFF", 256)},
        {std::string(300, 'z'), DecorationSet::Defaults()},
    };
    const Reading reading = Read(StoreBytes(list));
    EXPECT_TRUE(reading.bOk);
    ASSERT_EQ(reading.list.size(), list.size());
    for (size_t i = 0; i < list.size(); ++i)
    {
        EXPECT_EQ(reading.list[i].strName, list[i].strName);
        EXPECT_EQ(reading.list[i].set, list[i].set) << "entry " << i;
    }
}

TEST(StoreReading, CountsAndEndings)
{
    const std::string two = StoreBytes({{"One", Numbered("a", 1)}, {"Two", Numbered("b", 2)}});
    // A count of zero or less is a valid empty list, while a file too short to hold a count is a
    // failure. Bytes after the last counted entry do not fail the read. A count larger than the
    // entries present fails but keeps the two complete ones.
    const struct
    {
        const char* what;
        std::string bytes;
        std::vector<std::string> names;
        bool bOk;
    } cases[] = {
        {"zero count", WithCount(two, 0), {}, true},
        {"negative count", WithCount(two, -1), {}, true},
        {"most negative count", WithCount(two, INT32_MIN), {}, true},
        {"trailing bytes", two + "\x03junk"s, {"One", "Two"}, true},
        {"ends before the third name", WithCount(two, 3), {"One", "Two"}, false},
        {"huge count", WithCount(two, INT32_MAX), {"One", "Two"}, false},
        {"empty file", "", {}, false},
        {"count cut short", "\x01\x00"s, {}, false},
        {"name beyond the end", WithCount(two, 3) + "\xFF\xFF\xFF\xFF\xFF\xFF\x7F" "abc"s,
         {"One", "Two"}, false},
    };
    for (const auto& c : cases)
    {
        const Reading reading = Read(c.bytes);
        EXPECT_EQ(reading.bOk, c.bOk) << c.what;
        EXPECT_EQ(Names(reading.list), c.names) << c.what;
    }
}

// The entry being read when the file ends is kept with what it got; the rest of it is empty.
// Written back, a record cut short would pass for a configuration someone saved.
TEST(StoreReading, AnEntryCutShortIsLeftOut)
{
    const ConfigurationList three = {
        {"One", Numbered("a", 1)}, {"Two", Numbered("b", 2)}, {"Three", Numbered("c", 3)}};
    const std::string bytes = StoreBytes(three);
    // Where the third entry starts, as the count takes four bytes whatever its value. "Three"
    // takes 6 bytes and a slot such as "c0" takes 3, so the second cut falls after the length byte
    // and the "c" of "c2".
    const size_t third = StoreBytes({three[0], three[1]}).size();
    // In its name; in its third slot; in its tab size.
    for (const size_t cut : {third + 3, third + 6 + 3 + 3 + 2, bytes.size() - 2})
    {
        const Reading reading = Read(bytes.substr(0, cut));
        EXPECT_FALSE(reading.bOk) << cut;
        EXPECT_EQ(reading.list, (ConfigurationList{three[0], three[1]})) << cut;
    }
}

TEST(StoreReading, EntriesOfOneNameAreAllKeptAndWrittenBack)
{
    const ConfigurationList list = {
        {"Web", Numbered("a", 1)}, {"web", Numbered("b", 2)}, {"Web", Numbered("c", 3)}};
    const std::string bytes = StoreBytes(list);
    const Reading reading = Read(bytes);
    EXPECT_TRUE(reading.bOk);
    EXPECT_EQ(Names(reading.list), Names(list));
    // Equal bytes show that reading neither merges, renames nor reorders entries.
    EXPECT_EQ(StoreBytes(reading.list), bytes);
}

TEST(StoreList, SortsIgnoringCaseAndKeepsTheOrderOfEqualNames)
{
    ConfigurationList list = {{"b", Numbered("1", 1)}, {"a", Numbered("2", 2)}, {"_", {}},
                              {"C", {}}, {"A", Numbered("3", 3)}, {"ab", {}}, {"\xE9", {}}};
    SortConfigurations(list);
    // "_" comes before "a" only if letters are compared in lower case, and \xE9 comes last only if
    // bytes are compared as unsigned.
    EXPECT_EQ(Names(list), (std::vector<std::string>{"_", "a", "A", "ab", "b", "C", "\xE9"}));
    EXPECT_EQ(list[1].set.m_nTabSize, 2);
}

TEST(StoreList, FindsANameIgnoringCaseButNotAPrefix)
{
    const ConfigurationList list = {{"Forum", {}}, {"Web", {}}, {"WEB", {}}};
    // "WEB" at index 2 matches too; the first match wins.
    EXPECT_EQ(FindConfiguration(list, "web"), 1);
    EXPECT_EQ(FindConfiguration(list, "FORUM"), 0);
    EXPECT_EQ(FindConfiguration(list, "We"), -1);
    EXPECT_EQ(FindConfiguration(list, "Webs"), -1);
    EXPECT_EQ(FindConfiguration({}, ""), -1);
}

// The dialog's changes from the store it read, applied to the store as another Snipmark left it.
TEST(StoreList, MergeKeepsWhatWasSavedMeanwhile)
{
    // Sets made here differ only in tab size, so n alone tells which version of an entry survived.
    const auto set = [](int n) { return Numbered("x", n); };
    struct Case
    {
        const char* pszWhat;
        ConfigurationList base, edited, current, merged;
    };
    // An edit made here wins over a change or deletion there. A deletion here removes only an
    // entry still as it was in base: "Web" goes while its set is 2 but stays once the other side
    // has made it 3. With two entries named "Dup", the set decides which one goes.
    const Case cases[] = {
        {"nothing changed here", {{"Web", set(1)}}, {{"Web", set(1)}},
         {{"FromB", set(2)}, {"Web", set(1)}}, {{"FromB", set(2)}, {"Web", set(1)}}},
        {"one added on each side", {{"Web", set(1)}}, {{"A", set(2)}, {"Web", set(1)}},
         {{"B", set(3)}, {"Web", set(1)}}, {{"A", set(2)}, {"B", set(3)}, {"Web", set(1)}}},
        {"deleted here", {{"Forum", set(1)}, {"Web", set(2)}}, {{"Forum", set(1)}},
         {{"Forum", set(1)}, {"Web", set(2)}}, {{"Forum", set(1)}}},
        {"deleted here, changed there", {{"Forum", set(1)}, {"Web", set(2)}}, {{"Forum", set(1)}},
         {{"Forum", set(1)}, {"Web", set(3)}}, {{"Forum", set(1)}, {"Web", set(3)}}},
        {"changed on both sides", {{"Web", set(1)}}, {{"Web", set(2)}}, {{"Web", set(3)}},
         {{"Web", set(2)}}},
        {"changed here, deleted there", {{"Web", set(1)}}, {{"Web", set(2)}}, {}, {{"Web", set(2)}}},
        {"added on both sides, names equal but for case", {}, {{"NEW", set(1)}},
         {{"new", set(2)}}, {{"NEW", set(1)}}},
        {"one of two of a name deleted", {{"Dup", set(1)}, {"Dup", set(2)}}, {{"Dup", set(2)}},
         {{"Dup", set(1)}, {"Dup", set(2)}}, {{"Dup", set(2)}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MergeChanges(c.base, c.edited, c.current), c.merged) << c.pszWhat;
}
