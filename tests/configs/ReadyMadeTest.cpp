/*
 * Checks the three sets offered when there is no store, and the conditions under which they are
 * offered. The first two tests look at the list ReadyMadeConfigurations returns: its names, their
 * order and the markup in the slots. The others work in throwaway directories, where StoreExists
 * reports whether something occupies a store's place, WriteStore and ReadStore carry the sets
 * through a file, and ReadStoreOrReadyMade returns the built-in list until a store has been
 * written. The tests share no state.
 */
#include "configs/ReadyMade.h"
#include "engine/InlineStyle.h"
#include "tests/configs/StoreFixtures.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace
{
// DecorationSet::All is left out because its markup is PRE, not SPAN; it is checked on its own.
constexpr DecorationSet::Slot kElements[] = {
    DecorationSet::Keyword, DecorationSet::Comment, DecorationSet::Preprocessor,
    DecorationSet::Character, DecorationSet::Number, DecorationSet::String,
};

// The result refers into list, so list must outlive it. FindConfiguration gives a negative index
// for a missing name; throwing then fails the test instead of indexing with it.
const DecorationSet& SetNamed(const ConfigurationList& list, const char* name)
{
    const int index = FindConfiguration(list, name);
    if (index < 0)
        throw std::runtime_error(std::string("no set named ") + name);
    return list[index].set;
}
} // namespace

TEST(ReadyMade, ThreeSetsInTheStoresOrder)
{
    const ConfigurationList list = ReadyMadeConfigurations();
    std::vector<std::string> names;
    for (const NamedConfiguration& entry : list)
        names.push_back(entry.strName);
    EXPECT_EQ(names, std::vector<std::string>({"Dark block (inline colours)",
                                               "Mail (inline colours)", "Web (CSS classes)"}));
    EXPECT_EQ(SetNamed(list, "Web (CSS classes)"), DecorationSet::Defaults());
}

TEST(ReadyMade, InlineSetsColourEveryElementWithoutAStylesheet)
{
    const ConfigurationList list = ReadyMadeConfigurations();
    for (const char* name : {"Mail (inline colours)", "Dark block (inline colours)"})
    {
        const DecorationSet& set = SetNamed(list, name);
        for (const DecorationSet::Slot slot : kElements)
        {
            // The two ends are compared and not the colour between them, which may differ by set
            // and slot.
            EXPECT_TRUE(set.Before(slot).starts_with("<SPAN STYLE=\"color:#")) << name << ": " << set.Before(slot);
            EXPECT_TRUE(set.Before(slot).ends_with("\">")) << name << ": " << set.Before(slot);
            EXPECT_EQ(set.Before(slot).find("CLASS"), std::string::npos) << name;
            EXPECT_EQ(set.After(slot), "</SPAN>") << name;
        }
        // A prefix is enough here: Mail has a bare PRE, Dark a PRE with a background.
        EXPECT_TRUE(set.Before(DecorationSet::All).starts_with("<PRE")) << name;
        EXPECT_EQ(set.After(DecorationSet::All), "</PRE>") << name;
        EXPECT_EQ(set.m_nTabSize, DecorationSet::Defaults().m_nTabSize) << name;
    }
    // Mail carries the stylesheet's own colours in a plain PRE.
    const DecorationSet& mail = SetNamed(list, "Mail (inline colours)");
    // StyleAttribute brings its own leading space: nothing separates it from SPAN here, yet the
    // prefix tested above contains one.
    EXPECT_EQ(mail.Before(DecorationSet::Keyword),
              "<SPAN" + StyleAttribute(DefaultClassStyles().at("KEYWORD")) + ">");
    EXPECT_EQ(mail.Before(DecorationSet::String),
              "<SPAN" + StyleAttribute(DefaultClassStyles().at("STRING")) + ">");
    EXPECT_EQ(mail.Before(DecorationSet::All), "<PRE>");
    // Dark brings its own background.
    EXPECT_TRUE(SetNamed(list, "Dark block (inline colours)")
                    .Before(DecorationSet::All)
                    .starts_with("<PRE STYLE=\"background:#"));
}

TEST(ReadyMade, StoreExistsForAnythingAtAStorePlace)
{
    TempDir root;
    StoreLocations locations;
    locations.strCurrentDir = root.Make("cwd");
    locations.strProgramDir = root.Make("bin");
    locations.strDataDir = root.Path() + "home/share/Snipmark/"; // not made yet
    EXPECT_FALSE(StoreExists(locations));
    WriteBytes(locations.strProgramDir + kBackupFileName, "x");
    EXPECT_FALSE(StoreExists(locations)) << "a backup alone";
    EXPECT_FALSE(StoreExists(StoreLocations{"", "", ""}));

    // Empties the three store places. remove_all takes files, directories and links alike, removes
    // a link and not its target, and accepts a missing path. The data directory goes together with
    // its parents.
    const auto clear = [&] {
        for (const std::string* dir : {&locations.strCurrentDir, &locations.strProgramDir})
            std::filesystem::remove_all(*dir + kStoreFileName);
        std::filesystem::remove_all(root.Path() + "home");
    };
    // What lies at the path need not be a readable store. The dangling link counts although its
    // target is missing, and the FIFO must be noticed without waiting for a writer, or the test
    // would hang.
    const std::function<void(const std::string&)> kinds[] = {
        [](const std::string& path) { WriteBytes(path, StoreBytes({})); }, // an empty store
        [](const std::string& path) { WriteBytes(path, ""); },
        [](const std::string& path) { WriteBytes(path, "junk"); },
        [](const std::string& path) { std::filesystem::create_directories(path); },
        [](const std::string& path) { std::filesystem::create_symlink("/nonexistent", path); },
        [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
    };
    for (const auto& make : kinds)
        for (const std::string* dir :
             {&locations.strCurrentDir, &locations.strProgramDir, &locations.strDataDir})
        {
            // Clearing first leaves a single occupied place per round, so a hit in one directory
            // cannot hide a miss in another.
            clear();
            // Needed for the data directory, which clear has just removed.
            std::filesystem::create_directories(*dir);
            make(*dir + kStoreFileName);
            EXPECT_TRUE(StoreExists(locations)) << *dir;
        }
}

TEST(ReadyMade, SetsRoundTripThroughTheStore)
{
    TempDir root;
    StoreLocations locations;
    locations.strCurrentDir = root.Make("cwd");
    locations.strDataDir = root.Make("data");
    ASSERT_TRUE(WriteStore(ReadyMadeConfigurations(), locations));
    const StoreContents read = ReadStore(locations);
    EXPECT_FALSE(read.bFailed);
    // Stops on a wrong size, because the loop uses the same index on the ready-made list.
    ASSERT_EQ(read.list.size(), 3u);
    for (size_t i = 0; i < read.list.size(); ++i)
    {
        EXPECT_EQ(read.list[i].strName, ReadyMadeConfigurations()[i].strName);
        EXPECT_EQ(read.list[i].set, ReadyMadeConfigurations()[i].set);
    }
}

TEST(ReadyMade, OfferedWhereNoStoreExistsAndMarkedSo)
{
    TempDir root;
    StoreLocations locations;
    locations.strCurrentDir = root.Make("cwd");
    locations.strDataDir = root.Path() + "data/";
    const StoreContents offered = ReadStoreOrReadyMade(locations);
    EXPECT_TRUE(offered.bReadyMade);
    EXPECT_EQ(offered.strPath, "");
    EXPECT_EQ(Names(offered.list), Names(ReadyMadeConfigurations()));

    // An empty list still makes a store, so the next read returns no sets instead of the
    // ready-made ones.
    ASSERT_TRUE(WriteStore({}, locations));
    const StoreContents empty = ReadStoreOrReadyMade(locations);
    EXPECT_FALSE(empty.bReadyMade);
    EXPECT_EQ(empty.strPath, locations.strDataDir + kStoreFileName);
    EXPECT_TRUE(empty.list.empty());
}
