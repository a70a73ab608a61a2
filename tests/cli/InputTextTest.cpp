/*
 * Checks how CInputText loads text from an open descriptor, be it a file or a pipe. Each test
 * works through the descriptor alone: it fills the source, calls Load and compares Text() with the
 * bytes written. SetUp gives each file test its own temporary path, and TearDown removes it.
 */
#include "cli/FileIo.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace
{
class InputTextTest : public testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/snipmark-input-XXXXXX";
        const int fd = mkstemp(pattern);
        ASSERT_GE(fd, 0);
        close(fd);
        m_strPath = pattern;
    }
    void TearDown() override { unlink(m_strPath.c_str()); }

    void Write(const std::string& content) const
    {
        const int fd = open(m_strPath.c_str(), O_WRONLY | O_TRUNC);
        ASSERT_EQ(write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
        close(fd);
    }

    std::string m_strPath;
};
} // namespace

TEST_F(InputTextTest, GivesTheWholeText)
{
    const long page = sysconf(_SC_PAGESIZE);
    for (const size_t size : {size_t{0}, size_t{1}, size_t(page - 1), size_t(page), size_t(3 * page),
                              size_t(3 * page + 7)})
    {
        std::string content(size, 'a');
        // A digit at every 97th byte (offset 97 gets '7', 194 gets '4') makes a shifted or
        // repeated block show up in the comparison.
        for (size_t i = 0; i < size; i += 97)
            content[i] = static_cast<char>('0' + i % 10);
        Write(content);
        const int fd = open(m_strPath.c_str(), O_RDONLY);
        CInputText input;
        ASSERT_TRUE(input.Load(fd));
        close(fd);
        EXPECT_EQ(input.Text(), content) << "size " << size;
    }
}

TEST_F(InputTextTest, TheTextStaysAsItWasReadWhateverHappensToTheFile)
{
    const std::string content(3 * 4096 + 100, 'x');
    Write(content);
    const int fd = open(m_strPath.c_str(), O_RDWR);
    CInputText input;
    ASSERT_TRUE(input.Load(fd));
    // The 12388 bytes are cut to 5000 and two are overwritten at 4096, so a text still tied to the
    // file would change.
    ASSERT_EQ(ftruncate(fd, 5000), 0);
    ASSERT_EQ(pwrite(fd, "yy", 2, 4096), 2);
    close(fd);
    EXPECT_EQ(input.Text(), content);
}

TEST_F(InputTextTest, ReadsAPipe)
{
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    ASSERT_EQ(write(pipeEnds[1], "a<b", 3), 3);
    // Without this close the reader would not see the end of the input.
    close(pipeEnds[1]);
    CInputText input;
    ASSERT_TRUE(input.Load(pipeEnds[0]));
    close(pipeEnds[0]);
    EXPECT_EQ(input.Text(), "a<b");
}
