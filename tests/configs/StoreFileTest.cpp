#include "configs/ConfigStore.h"
#include "tests/configs/StoreFixtures.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace std::string_literals;

namespace
{
constexpr uid_t kNobody = 65534;

ConfigurationList Named(const std::string& name)
{
    return {{name, DecorationSet::Defaults()}};
}

bool Exists(const std::string& path)
{
    return std::filesystem::exists(path);
}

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
        m_locations.strDataDir = m_root.Make("home") + "share/Snipmark/";
    }

    std::string InCwd() const { return m_locations.strCurrentDir + kStoreFileName; }
    std::string InBin() const { return m_locations.strProgramDir + kStoreFileName; }
    std::string InData() const { return m_locations.strDataDir + kStoreFileName; }

    // A store that ends inside its third entry.
    std::string Damaged() const
    {
        const std::string three = StoreBytes({{"A", {}}, {"B", {}}, {"C", DecorationSet::Defaults()}});
        return three.substr(0, three.size() - 20);
    }

    TempDir m_root;
    StoreLocations m_locations;
};
} // namespace

TEST_F(StoreFile, CurrentDirectoryIsReadFirstAndNeverWritten)
{
    WriteBytes(InCwd(), StoreBytes(Named("Cwd")));
    WriteBytes(InBin(), StoreBytes(Named("Bin")));

    const StoreContents contents = ReadStore(m_locations);
    EXPECT_EQ(contents.strPath, InCwd());
    EXPECT_EQ(Names(contents.list), std::vector<std::string>{"Cwd"});
    EXPECT_FALSE(contents.bFailed);

    EXPECT_TRUE(WriteStore(Named("New"), m_locations));
    EXPECT_EQ(ReadBytes(InCwd()), StoreBytes(Named("Cwd")));
    EXPECT_EQ(ReadBytes(InBin()), StoreBytes(Named("New")));
    EXPECT_FALSE(Exists(m_locations.strDataDir));
    EXPECT_EQ(Listing(m_locations.strProgramDir), std::vector<std::string>{kStoreFileName});
}

TEST_F(StoreFile, WritableProgramDirectoryIsReadBeforeTheDataDirectory)
{
    EXPECT_EQ(ReadStore(m_locations).strPath, "");
    EXPECT_TRUE(ReadStore(m_locations).list.empty());

    std::filesystem::create_directories(m_locations.strDataDir);
    WriteBytes(InData(), StoreBytes(Named("Data")));
    EXPECT_EQ(ReadStore(m_locations).strPath, InData());

    WriteBytes(InBin(), StoreBytes(Named("Bin")));
    const StoreContents contents = ReadStore(m_locations);
    EXPECT_EQ(contents.strPath, InBin());
    EXPECT_EQ(Names(contents.list), std::vector<std::string>{"Bin"});
}

TEST_F(StoreFile, UnknownProgramDirectoryWritesTheDataDirectory)
{
    m_locations.strProgramDir.clear();
    EXPECT_TRUE(WriteStore(Named("Data"), m_locations));
    EXPECT_EQ(ReadBytes(InData()), StoreBytes(Named("Data")));
    EXPECT_EQ(ReadStore(m_locations).strPath, InData());
}

// Installed, even where the program's directory can be written (root and /usr/bin): a store
// there is still read, but the write goes to the data directory.
TEST_F(StoreFile, InstalledProgramDirectoryIsNeverWritten)
{
    m_locations.bInstalled = true;
    WriteBytes(InBin(), StoreBytes(Named("Bin")));
    EXPECT_EQ(ReadStore(m_locations).strPath, InBin());
    EXPECT_TRUE(WriteStore(Named("Mine"), m_locations));
    EXPECT_EQ(ReadBytes(InBin()), StoreBytes(Named("Bin")));
    EXPECT_EQ(ReadBytes(InData()), StoreBytes(Named("Mine")));
    EXPECT_EQ(ReadStore(m_locations).strPath, InData());
}

// As installed in /usr/bin: the program's directory cannot be written by its user. Run as an
// unprivileged user, since permissions do not bind root.
TEST_F(StoreFile, UnwritableProgramDirectoryMovesTheStoreToTheDataDirectory)
{
    WriteBytes(InBin(), StoreBytes(Named("Shipped")));
    chmod(m_root.Path().c_str(), 0755);
    chmod(m_locations.strProgramDir.c_str(), 0555);
    if (geteuid() == 0)
    {
        ASSERT_EQ(chown((m_root.Path() + "home").c_str(), kNobody, kNobody), 0);
    }

    ExpectInChild([&] {
        if (geteuid() == 0 && !Check(setgid(kNobody) == 0 && setuid(kNobody) == 0, "dropping root"))
            return false;
        const StoreContents shipped = ReadStore(m_locations);
        bool ok = Check(shipped.strPath == InBin(), "the shipped store is read");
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
    chmod(m_locations.strProgramDir.c_str(), 0755);
}

// A file size limit makes the write fail after its first buffers have reached the disk.
TEST_F(StoreFile, WriteFailingPartWayKeepsTheOldStore)
{
    const std::string old = StoreBytes(Named("Old"));
    WriteBytes(InBin(), old);
    ConfigurationList big = Named("Big");
    big[0].set.m_slots[0] = std::string(5 * CArchive::kBufferSize, 'x');

    ExpectInChild([&] {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit = {3 * CArchive::kBufferSize, RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &limit);
        bool ok = Check(!WriteStore(big, m_locations), "the write reports failure");
        ok &= Check(ReadBytes(InBin()) == old, "the old store is intact");
        ok &= Check(Listing(m_locations.strProgramDir) == std::vector<std::string>{kStoreFileName},
                    "no temporary file is left");
        return ok;
    });
}

TEST_F(StoreFile, SomethingThatCannotBeReplacedStopsTheWrite)
{
    std::filesystem::create_directories(InBin());
    WriteBytes(InBin() + "/keep", "x");
    EXPECT_FALSE(WriteStore(Named("New"), m_locations));
    EXPECT_EQ(ReadBytes(InBin() + "/keep"), "x");
}

// The backup keeps what could not be read (or would be dropped) before the store is replaced.
TEST_F(StoreFile, StoreThatDoesNotReadCleanlyIsBackedUpBeforeTheWrite)
{
    const std::string backup = m_locations.strProgramDir + kBackupFileName;
    for (const std::string& original : {Damaged(), StoreBytes(Named("Web")) + "trailing"})
    {
        WriteBytes(InBin(), original);
        WriteBytes(backup, "an older backup");
        const StoreContents contents = ReadStore(m_locations);
        EXPECT_TRUE(WriteStore(contents.list, m_locations));
        EXPECT_EQ(ReadBytes(backup), original);
        EXPECT_EQ(ReadBytes(InBin()), StoreBytes(contents.list));

        // The store is sound now: the next write leaves the backup alone.
        EXPECT_TRUE(WriteStore({}, m_locations));
        EXPECT_EQ(ReadBytes(backup), original);
        EXPECT_EQ(ReadBytes(InBin()), "\x00\x00\x00\x00"s);
    }
}

TEST_F(StoreFile, DamagedStoreReadsWhatPrecedesTheDamage)
{
    WriteBytes(InBin(), Damaged());
    const StoreContents contents = ReadStore(m_locations);
    EXPECT_TRUE(contents.bFailed);
    EXPECT_EQ(contents.strPath, InBin());
    EXPECT_EQ(Names(contents.list), (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(StoreFile, BackupThatCannotBeWrittenKeepsTheDamagedStore)
{
    WriteBytes(InBin(), Damaged());
    std::filesystem::create_directories(m_locations.strProgramDir + kBackupFileName + "/x");
    EXPECT_FALSE(WriteStore({}, m_locations));
    EXPECT_EQ(ReadBytes(InBin()), Damaged());
}

TEST_F(StoreFile, NonRegularFilesAreNoStore)
{
    ASSERT_EQ(mkfifo(InCwd().c_str(), 0600), 0);
    std::filesystem::create_directories(InBin());
    std::filesystem::create_directories(m_locations.strDataDir);
    WriteBytes(InData(), StoreBytes(Named("Data")));
    EXPECT_EQ(ReadStore(m_locations).strPath, InData());
}
