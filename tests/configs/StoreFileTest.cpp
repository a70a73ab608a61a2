#include "configs/ConfigStore.h"
#include "configs/ReadyMade.h"
#include "tests/configs/StoreFixtures.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace std::string_literals;

namespace
{
// Serves as both the user id and the group id.
constexpr uid_t kNobody = 65534;

ConfigurationList Named(const std::string& name)
{
    return {{name, DecorationSet::Defaults()}};
}

// Sorted because directory_iterator promises no order. Names starting with a dot are listed too,
// so a leftover hidden file would show up in the comparisons.
std::vector<std::string> Listing(const std::string& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The current directory, the program's directory and a data directory that does not exist yet.
class StoreFile : public testing::Test
{
protected:
    StoreFile()
    {
        m_locations.strCurrentDir = m_root.Make("cwd");
        m_locations.strProgramDir = m_root.Make("bin");
        // Make creates home but not the two directories below it, so a test that does not create
        // them relies on WriteStore to do so.
        m_locations.strDataDir = m_root.Make("home") + "share/Snipmark/";
    }

    std::string InCwd() const { return m_locations.strCurrentDir + kStoreFileName; }
    std::string InBin() const { return m_locations.strProgramDir + kStoreFileName; }
    std::string InData() const { return m_locations.strDataDir + kStoreFileName; }

    // A store that ends inside its third entry.
    std::string Damaged() const
    {
        // The 20 bytes cut off are the tab size (4), the last slot "</PRE>" with its length byte
        // (7), one whole "</SPAN>" with its length byte (8), and the final ">" of the "</SPAN>"
        // before that (1). The name C and the slots ahead of the cut stay readable.
        const std::string three = StoreBytes({{"A", {}}, {"B", {}}, {"C", DecorationSet::Defaults()}});
        return three.substr(0, three.size() - 20);
    }

    // Owns the directories that m_locations names; its destructor removes them after the test.
    TempDir m_root;
    StoreLocations m_locations;
};
} // namespace

// An older Snipmark wrote its store beside itself (or the user ran it in a directory that
// holds one): read while the data directory has none, and never written.
TEST_F(StoreFile, AnOlderStoreIsReadUntilTheDataDirectoryHasOne)
{
    EXPECT_EQ(ReadStore(m_locations).strPath, "");
    EXPECT_TRUE(ReadStore(m_locations).list.empty());

    WriteBytes(InBin(), StoreBytes(Named("Bin")));
    EXPECT_EQ(ReadStore(m_locations).strPath, InBin());
    // With stores in both older places, the current directory wins over the program's directory.
    WriteBytes(InCwd(), StoreBytes(Named("Cwd")));
    const StoreContents contents = ReadStore(m_locations);
    EXPECT_EQ(contents.strPath, InCwd());
    EXPECT_EQ(Names(contents.list), std::vector<std::string>{"Cwd"});
    EXPECT_FALSE(contents.bFailed);

    EXPECT_TRUE(WriteStore(Named("New"), m_locations));
    // The new store holds just the list passed in; nothing is merged from the older ones.
    EXPECT_EQ(ReadBytes(InData()), StoreBytes(Named("New")));
    EXPECT_EQ(ReadStore(m_locations).strPath, InData());
    EXPECT_EQ(ReadBytes(InCwd()), StoreBytes(Named("Cwd")));
    EXPECT_EQ(ReadBytes(InBin()), StoreBytes(Named("Bin")));
    // The exact listings also rule out a backup or temporary file left beside either store.
    EXPECT_EQ(Listing(m_locations.strProgramDir), std::vector<std::string>{kStoreFileName});
    EXPECT_EQ(Listing(m_locations.strDataDir), std::vector<std::string>{kStoreFileName});
}

// The build tree of ./run, where the program's directory can be written: the store moves to
// the data directory with every configuration, byte for byte, at the first write.
TEST_F(StoreFile, TheFirstWriteMovesAnOlderStoreOverWhole)
{
    // "Bold" and "bold" are equal when case is ignored, and both must survive the move.
    ConfigurationList old = {{"Web", DecorationSet::Defaults()}, {"Bold", {}}, {"bold", {}}};
    old[1].set.m_slots[0] = "<B>";
    old[1].set.m_nTabSize = 8;
    // The explicit length 7 keeps the zero byte, at which a plain literal would end.
    old[2].set.m_slots[DecorationSet::All] = std::string("\xff\x00<PRE>", 7);
    // Sorted beforehand, so the byte comparison still holds if a later step puts the list in this
    // order.
    SortConfigurations(old);
    WriteBytes(InBin(), StoreBytes(old));

    const StoreContents contents = ReadStore(m_locations);
    ASSERT_EQ(contents.strPath, InBin());
    EXPECT_TRUE(WriteStore(contents.list, m_locations));
    EXPECT_EQ(ReadBytes(InData()), StoreBytes(old));
    EXPECT_EQ(ReadBytes(InBin()), StoreBytes(old));
}

TEST_F(StoreFile, UnknownProgramDirectoryWritesTheDataDirectory)
{
    m_locations.strProgramDir.clear();
    EXPECT_TRUE(WriteStore(Named("Data"), m_locations));
    EXPECT_EQ(ReadBytes(InData()), StoreBytes(Named("Data")));
    EXPECT_EQ(ReadStore(m_locations).strPath, InData());
}

TEST_F(StoreFile, NoDataDirectoryIsNoPlaceToWrite)
{
    m_locations.strDataDir.clear();
    // An empty write path makes WriteStore return false; it does not fall back to the program's
    // directory, as the empty listing shows.
    EXPECT_EQ(m_locations.WritePath(), "");
    EXPECT_FALSE(WriteStore(Named("Lost"), m_locations));
    EXPECT_EQ(Listing(m_locations.strProgramDir), std::vector<std::string>{});
}

// As installed in /usr/bin: the program's directory cannot be written by its user. Run as an
// unprivileged user, since permissions do not bind root.
TEST_F(StoreFile, UnwritableProgramDirectoryMovesTheStoreToTheDataDirectory)
{
    WriteBytes(InBin(), StoreBytes(Named("Shipped")));
    // mkdtemp creates the directory for its owner alone, so the unprivileged user could not reach
    // anything below it without this.
    chmod(m_root.Path().c_str(), 0755);
    chmod(m_locations.strProgramDir.c_str(), 0555);
    if (geteuid() == 0)
    {
        // The child has to create share/Snipmark inside home, which root owns until now.
        ASSERT_EQ(chown((m_root.Path() + "home").c_str(), kNobody, kNobody), 0);
    }

    ExpectInChild([&] {
        // The group goes first: once the user id is dropped, the process may no longer change its
        // group.
        if (geteuid() == 0 && !Check(setgid(kNobody) == 0 && setuid(kNobody) == 0, "dropping root"))
            return false;
        const StoreContents shipped = ReadStore(m_locations);
        bool ok = Check(shipped.strPath == InBin(), "the shipped store is read");
        // The &= form evaluates the check even after an earlier failure, so one run prints each
        // message that applies.
        ok &= Check(WriteStore(Named("Mine"), m_locations), "the write succeeds");
        ok &= Check(ReadBytes(InData()) == StoreBytes(Named("Mine")), "the data directory holds it");
        ok &= Check(ReadBytes(InBin()) == StoreBytes(Named("Shipped")), "the shipped store is kept");
        ok &= Check(ReadStore(m_locations).strPath == InData(), "the data directory is read first");
        struct stat status;
        ok &= Check(stat(m_locations.strDataDir.c_str(), &status) == 0 &&
                        (status.st_mode & 0777) == 0700,
                    "the data directory is private");
        return ok;
    });
    // Entries can be deleted only from a writable directory, so without this an ordinary user's
    // cleanup would leave the files behind, and TempDir ignores the error.
    chmod(m_locations.strProgramDir.c_str(), 0755);
}

// A file size limit makes the write fail after its first buffers have reached the disk.
TEST_F(StoreFile, WriteFailingPartWayKeepsTheOldStore)
{
    std::filesystem::create_directories(m_locations.strDataDir);
    const std::string old = StoreBytes(Named("Old"));
    WriteBytes(InData(), old);
    ConfigurationList big = Named("Big");
    // Five buffers of data against a limit of three: the write must fail with part of the new
    // store already out.
    big[0].set.m_slots[0] = std::string(5 * CArchive::kBufferSize, 'x');

    ExpectInChild([&] {
        // The signal's default action would kill the child; when it is ignored, the write returns
        // an error that WriteStore can report.
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit = {3 * CArchive::kBufferSize, RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &limit);
        bool ok = Check(!WriteStore(big, m_locations), "the write reports failure");
        ok &= Check(ReadBytes(InData()) == old, "the old store is intact");
        ok &= Check(Listing(m_locations.strDataDir) == std::vector<std::string>{kStoreFileName},
                    "no temporary file is left");
        return ok;
    });
}

TEST_F(StoreFile, SomethingThatCannotBeReplacedStopsTheWrite)
{
    // A directory stands where the store belongs, and the file inside it must outlive the refused
    // write.
    std::filesystem::create_directories(InData());
    WriteBytes(InData() + "/keep", "x");
    EXPECT_FALSE(WriteStore(Named("New"), m_locations));
    EXPECT_EQ(ReadBytes(InData() + "/keep"), "x");
}

// The backup keeps what could not be read (or would be dropped) before the store is replaced.
TEST_F(StoreFile, StoreThatDoesNotReadCleanlyIsBackedUpBeforeTheWrite)
{
    std::filesystem::create_directories(m_locations.strDataDir);
    const std::string backup = m_locations.strDataDir + kBackupFileName;
    // The first store fails to read. The second reads without error, but its trailing bytes are
    // not in the list and would be lost on writing.
    for (const std::string& original : {Damaged(), StoreBytes(Named("Web")) + "trailing"})
    {
        WriteBytes(InData(), original);
        WriteBytes(backup, "an older backup");
        const StoreContents contents = ReadStore(m_locations);
        // WriteStore gets the list and the locations but not bFailed, so the caller does not have
        // to ask for a backup. The older backup is overwritten.
        EXPECT_TRUE(WriteStore(contents.list, m_locations));
        EXPECT_EQ(ReadBytes(backup), original);
        EXPECT_EQ(ReadBytes(InData()), StoreBytes(contents.list));

        // The store is sound now: the next write leaves the backup alone.
        EXPECT_TRUE(WriteStore({}, m_locations));
        EXPECT_EQ(ReadBytes(backup), original);
        EXPECT_EQ(ReadBytes(InData()), "\x00\x00\x00\x00"s);
    }
}

TEST_F(StoreFile, DamagedStoreReadsWhatPrecedesTheDamage)
{
    std::filesystem::create_directories(m_locations.strDataDir);
    WriteBytes(InData(), Damaged());
    const StoreContents contents = ReadStore(m_locations);
    EXPECT_TRUE(contents.bFailed);
    EXPECT_EQ(contents.strPath, InData());
    EXPECT_EQ(Names(contents.list), (std::vector<std::string>{"A", "B"}));
}

TEST_F(StoreFile, BackupThatCannotBeWrittenKeepsTheDamagedStore)
{
    std::filesystem::create_directories(m_locations.strDataDir);
    WriteBytes(InData(), Damaged());
    // A directory that is not empty blocks the backup's path. The write must then give up before
    // it touches the store.
    std::filesystem::create_directories(m_locations.strDataDir + kBackupFileName + "/x");
    EXPECT_FALSE(WriteStore({}, m_locations));
    EXPECT_EQ(ReadBytes(InData()), Damaged());
}

// Something at the store's place that cannot be read is reported with its cause; an older store
// elsewhere does not stand in for it, and the ready-made sets do not either. Mode 000 is read by
// an unprivileged user, since permissions do not bind root.
TEST_F(StoreFile, WhatCannotBeReadIsReportedNotPassedOver)
{
    struct Case
    {
        const char* pszWhat;
        std::function<void(const std::string& path)> make;
        int nError;
    };
    const Case cases[] = {
        {"a FIFO", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); chmod(path.c_str(), 0666); }, EINVAL},
        {"a directory", [](const std::string& path) { std::filesystem::create_directory(path); }, EISDIR},
        {"a link to nothing", [&](const std::string& path) { std::filesystem::create_symlink(m_root.Path() + "gone", path); }, ENOENT},
        {"mode 000", [](const std::string& path) { WriteBytes(path, StoreBytes(Named("Locked"))); chmod(path.c_str(), 0); }, EACCES},
    };
    std::filesystem::create_directories(m_locations.strDataDir);
    chmod(m_root.Path().c_str(), 0755);
    WriteBytes(InBin(), StoreBytes(Named("Bin")));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        c.make(InData());
        ExpectInChild([&] {
            if (geteuid() == 0 && !Check(setgid(kNobody) == 0 && setuid(kNobody) == 0, "dropping root"))
                return false;
            for (const StoreContents& contents : {ReadStore(m_locations), ReadStoreOrReadyMade(m_locations)})
                if (!Check(contents.strPath == InData() && contents.nError == c.nError &&
                               contents.list.empty() && !contents.bReadyMade,
                           c.pszWhat))
                    return false;
            return true;
        });
        std::filesystem::remove(InData());
    }
}
