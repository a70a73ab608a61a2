#pragma once

#include "configs/Archive.h"
#include "configs/ConfigStore.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>

// A fresh directory under the system's temporary directory, removed with all it holds.
class TempDir
{
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "snipmark-XXXXXX").string();
        m_strPath = std::string(mkdtemp(pattern.data())) + "/";
    }
    ~TempDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_strPath, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // With a trailing "/".
    const std::string& Path() const { return m_strPath; }
    // Creates the directory name below this one; returns it with a trailing "/".
    std::string Make(const std::string& name) const
    {
        std::filesystem::create_directories(m_strPath + name);
        return m_strPath + name + "/";
    }

private:
    std::string m_strPath;
};

inline std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::string& path, std::string_view bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// An anonymous file holding bytes, read from its start.
inline CFile FileWith(std::string_view bytes)
{
    CFile file(memfd_create("store", MFD_CLOEXEC));
    if (write(file.Handle(), bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        std::abort();
    lseek(file.Handle(), 0, SEEK_SET);
    return file;
}

// What a storing archive writes.
inline std::string Stored(const std::function<void(CArchive&)>& writeContent)
{
    CFile file(memfd_create("store", MFD_CLOEXEC));
    CArchive archive(file, CArchive::store);
    writeContent(archive);
    if (!archive.Close())
        std::abort();
    lseek(file.Handle(), 0, SEEK_SET);
    std::string bytes;
    char buffer[4096];
    for (ssize_t count; (count = read(file.Handle(), buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, static_cast<size_t>(count));
    return bytes;
}

// For checks run in a child process, where a failed expectation cannot reach the parent.
inline bool Check(bool condition, const char* what)
{
    if (!condition)
        std::cerr << "failed: " << what << std::endl;
    return condition;
}

// Runs check in a child process, which may drop privileges or set limits of its own.
inline void ExpectInChild(const std::function<bool()>& check)
{
    EXPECT_EXIT(std::exit(check() ? 0 : 1), testing::ExitedWithCode(0), "");
}

inline std::string StoreBytes(const ConfigurationList& list)
{
    return Stored([&](CArchive& archive) { WriteConfigurations(archive, list); });
}

inline std::vector<std::string> Names(const ConfigurationList& list)
{
    std::vector<std::string> names;
    for (const NamedConfiguration& entry : list)
        names.push_back(entry.strName);
    return names;
}
