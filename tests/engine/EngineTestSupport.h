#pragma once

#include "engine/Converter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// A fresh directory under the temporary directory, removed with its contents.
class TempDir
{
public:
    TempDir()
    {
        // mkdtemp replaces the six X in place with a unique ending, so it needs a writable string,
        // and the real path is known after the call.
        std::string pattern = (std::filesystem::temp_directory_path() / "snipmark-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::filesystem::filesystem_error("mkdtemp", std::error_code(errno, std::generic_category()));
        m_path = pattern;
    }
    ~TempDir()
    {
        // With an error code a failed removal is dropped; an exception leaving a destructor would
        // end the test program.
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    // A copy would remove the directory while the other object still uses it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }

    std::filesystem::path Write(const std::string& name, std::string_view content) const
    {
        return WriteFile(m_path / name, content);
    }

    static std::filesystem::path WriteFile(const std::filesystem::path& path, std::string_view content)
    {
        // Binary mode keeps line ends as given. The temporary stream closes at the end of the
        // statement, so the file is flushed before the path is returned.
        std::ofstream(path, std::ios::binary).write(content.data(), static_cast<std::streamsize>(content.size()));
        return path;
    }

private:
    std::filesystem::path m_path;
};

// Makes dir the current directory until the end of the scope.
class ScopedCurrentDir
{
public:
    // The old directory is saved before the body changes it. Declared after the TempDir it enters,
    // this object is destroyed first and leaves the directory before its removal.
    explicit ScopedCurrentDir(const std::filesystem::path& dir) : m_previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(dir);
    }
    ~ScopedCurrentDir() { std::filesystem::current_path(m_previous); }
    ScopedCurrentDir(const ScopedCurrentDir&) = delete;
    ScopedCurrentDir& operator=(const ScopedCurrentDir&) = delete;

private:
    std::filesystem::path m_previous;
};

// A converter with the settings it points to, its keywords read from a keyword file.
template <class T> struct Harness
{
    Harness(const std::vector<std::string_view>& keywords, int caseSensitive)
    {
        std::string file;
        for (const std::string_view keyword : keywords)
            file.append(keyword).append("\n");
        // The directory lasts until the constructor returns, so the converter must have read the
        // words by then.
        const TempDir dir;
        EXPECT_TRUE(m_converter.LoadKeywordsFrom(dir.Write("keywords.txt", file).string(), caseSensitive));
    }

    // The input is NUL-terminated here; a NUL inside it ends the text early.
    std::string Convert(std::string_view input) { return m_converter.Convert(std::string(input).c_str()); }

    int m_bPreformatted = 1;
    DecorationSet m_decorations = DecorationSet::Defaults();
    // Points at the two members above, which are declared first and so exist before it. A copied
    // harness could leave its converter pointing at the source's settings.
    T m_converter{&m_bPreformatted, &m_decorations};
};

// Collects what a converter hands over, and how many pieces it came in.
class CCollectingSink : public COutputSink
{
public:
    void Write(std::string_view piece) override
    {
        m_strText.append(piece);
        ++m_nPieces;
    }
    std::string m_strText;
    int m_nPieces = 0;
};

// The output of ConvertTo in pieces of about pieceSize, which must be Convert's.
inline std::string Streamed(CConverter& converter, std::string_view input, size_t pieceSize)
{
    CCollectingSink sink;
    converter.ConvertTo(input, sink, pieceSize);
    EXPECT_EQ(converter.Result(), "") << "a streamed result is not kept";
    return sink.m_strText;
}

// The views do not own their text; the tests fill them from literals, which outlive the table.
struct Case
{
    std::string_view input;
    std::string_view output;
    int preformatted = 1;
    int tabSize = 4;
};

template <class T> void ExpectConversions(Harness<T>& harness, std::initializer_list<Case> cases)
{
    for (const Case& c : cases)
    {
        harness.m_bPreformatted = c.preformatted;
        harness.m_decorations.m_nTabSize = c.tabSize;
        EXPECT_EQ(harness.Convert(c.input), c.output)
            << "input " << testing::PrintToString(std::string(c.input)) << ", preformatted "
            << c.preformatted << ", tab size " << c.tabSize;
        // Handed over in small pieces, the trimming meets every boundary.
        for (const size_t pieceSize : {1, 2, 5})
            EXPECT_EQ(Streamed(harness.m_converter, c.input, pieceSize), c.output)
                << "in pieces of " << pieceSize << ", input " << testing::PrintToString(std::string(c.input))
                << ", preformatted " << c.preformatted << ", tab size " << c.tabSize;
    }
}
