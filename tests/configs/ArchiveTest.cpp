/*
 * Checks the bytes CArchive writes, how it reads them back, and how it reports input that ends
 * early or output that cannot be written. The format tests serialise through Stored, compare the
 * result with byte literals and load the same bytes again from FileWith. The failure tests feed
 * short or misleading input and expect the target variable to keep its old value. Close gives the
 * final verdict, so it comes after the reads or writes.
 */
#include "configs/Archive.h"
#include "tests/configs/StoreFixtures.h"

#include <fcntl.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

using namespace std::string_literals;

TEST(Archive, CountedStringPrefixes)
{
    // The lengths sit on both sides of each change of prefix: one byte up to 254, FF and 16 bits
    // up to 65533, then FF FF FF and 32 bits. 65534 already needs the long form, because FF FE FF
    // marks 16-bit characters. 70000 is 0x11170, hence 70 11 01 00.
    const struct
    {
        size_t length;
        std::string prefix;
    } cases[] = {
        {0, "\x00"s},
        {254, "\xFE"s},
        {255, "\xFF\xFF\x00"s},
        {65533, "\xFF\xFD\xFF"s},
        {65534, "\xFF\xFF\xFF\xFE\xFF\x00\x00"s},
        {70000, "\xFF\xFF\xFF\x70\x11\x01\x00"s},
    };
    for (const auto& c : cases)
    {
        std::string text(c.length, 'x');
        // Steps of 7 reach every byte value within 256 characters, so the longer texts hold zero
        // and FF bytes too.
        for (size_t i = 0; i < text.size(); ++i)
            text[i] = static_cast<char>(i * 7);
        const std::string bytes = Stored([&](CArchive& archive) { archive << text; });
        EXPECT_EQ(bytes, c.prefix + text) << "length " << c.length;

        const CFile file = FileWith(bytes);
        CArchive archive(file, CArchive::load);
        std::string read = "old";
        archive >> read;
        EXPECT_TRUE(archive.Close()) << "length " << c.length;
        EXPECT_TRUE(archive.AtEnd());
        EXPECT_EQ(read, text) << "length " << c.length;
    }
}

TEST(Archive, IntegersAreLittleEndian)
{
    const std::string bytes = Stored([](CArchive& archive) {
        archive << int32_t{4} << int32_t{-1} << int32_t{0x12345678} << INT32_MIN;
    });
    EXPECT_EQ(bytes, "\x04\x00\x00\x00\xFF\xFF\xFF\xFF\x78\x56\x34\x12\x00\x00\x00\x80"s);

    const CFile file = FileWith(bytes);
    CArchive archive(file, CArchive::load);
    int32_t values[4] = {};
    for (int32_t& value : values)
        archive >> value;
    EXPECT_TRUE(archive.Close());
    EXPECT_EQ(values[0], 4);
    EXPECT_EQ(values[1], -1);
    EXPECT_EQ(values[2], 0x12345678);
    EXPECT_EQ(values[3], INT32_MIN);
}

// Each of these ends the reading, leaves the string as it was and makes later reads fail too.
TEST(Archive, DamagedStringsFail)
{
    // In the cases without a note, FF 00 01 claims 256 characters where 255 follow, and the last
    // claims 0x80000000 with nothing behind it.
    const std::string cases[] = {
        ""s,                                 // no prefix
        "\xFF"s,                             // 16-bit length missing
        "\xFF\x10"s,                         // 16-bit length cut short
        "\xFF\xFF\xFF\x01\x00"s,             // 32-bit length cut short
        "\x05" "abcd"s,                      // one byte short
        "\xFF\x00\x01" + std::string(255, 'a'),
        "\xFF\xFE\xFF\x02" "a\0b\0"s,        // 16-bit characters
        "\xFF\xFF\xFF\xF0\xFF\xFF\xFF" "abcd"s, // about 4 GiB claimed
        "\xFF\xFF\xFF\x00\x00\x00\x80"s,
    };
    for (const std::string& bytes : cases)
    {
        const CFile file = FileWith(bytes);
        CArchive archive(file, CArchive::load);
        std::string read = "old";
        archive >> read;
        EXPECT_TRUE(archive.Failed()) << testing::PrintToString(bytes);
        EXPECT_EQ(read, "old");
        int32_t value = 7;
        archive >> value;
        EXPECT_EQ(value, 7);
        EXPECT_FALSE(archive.Close());
    }
}

// Under a limit of address space far below the claimed lengths, reading must still end cleanly.
TEST(Archive, LengthBeyondTheFileAllocatesNothing)
{
    // The limit stays with the process that sets it, so a child takes it and the later tests keep
    // their memory.
    ExpectInChild([] {
        const rlimit limit = {512 << 20, RLIM_INFINITY};
        setrlimit(RLIMIT_AS, &limit);
        bool ok = true;
        for (const std::string& bytes :
             {"\xFF\xFF\xFF\xF0\xFF\xFF\xFF" "abcd"s, "\xFF\xFF\xFF\x00\x00\x00\x80"s})
        {
            const CFile file = FileWith(bytes);
            CArchive archive(file, CArchive::load);
            std::string read;
            archive >> read;
            ok &= Check(archive.Failed(), "the read fails");
        }
        return ok;
    });
}

TEST(Archive, IntegerCutShortFails)
{
    const CFile file = FileWith("\x01\x02\x03"s);
    CArchive archive(file, CArchive::load);
    int32_t value = 7;
    archive >> value;
    EXPECT_TRUE(archive.Failed());
    EXPECT_EQ(value, 7);
}

TEST(Archive, AtEndOnlyAfterTheLastByte)
{
    // The literal is split because "\x01a" would be read as one hexadecimal escape. The empty
    // string still has its count byte, so one read leaves the archive short of its end.
    const CFile file = FileWith("\x01" "a" "\x00"s);
    CArchive archive(file, CArchive::load);
    std::string read;
    archive >> read;
    EXPECT_FALSE(archive.AtEnd());
    archive >> read;
    EXPECT_TRUE(archive.AtEnd());
    EXPECT_TRUE(archive.Close());
}

TEST(Archive, WriteToAFullDeviceFails)
{
    const CFile full(open("/dev/full", O_WRONLY | O_CLOEXEC));
    ASSERT_TRUE(full.IsOpen());
    CArchive archive(full, CArchive::store);
    // Twice the buffer cannot wait for Close, so the failure must show right after the write.
    archive << std::string(2 * CArchive::kBufferSize, 'x');
    EXPECT_TRUE(archive.Failed());
    EXPECT_FALSE(archive.Close());

    // Short enough to stay in the buffer until the archive is closed.
    CArchive small(full, CArchive::store);
    small << int32_t{1};
    EXPECT_FALSE(small.Close());
}
