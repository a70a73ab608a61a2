/*
 * Finds the running program's directory through /proc/self/exe and derives the data directory from
 * it, with SNIPMARK_DATADIR as the fallback.
 */
#include "engine/ModuleDir.h"

#include <unistd.h>

#include <vector>

std::string GetModuleDir()
{
    std::vector<char> buffer(256);
    for (;;)
    {
        const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0)
            return {};
        // readlink cuts a long path without an error, so a completely filled buffer may hold only
        // part of it and is doubled.
        if (static_cast<size_t>(length) < buffer.size())
        {
            const std::string path(buffer.data(), static_cast<size_t>(length));
            const size_t slash = path.rfind('/');
            return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::string GetDataDir()
{
    const std::string moduleDir = GetModuleDir();
    return moduleDir.empty() ? SNIPMARK_DATADIR : moduleDir + SNIPMARK_DATADIR_FROM_BINDIR;
}
