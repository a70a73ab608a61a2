// Any bytes as a store: reading ends cleanly, and what it read writes and reads back the same.
#include "configs/Archive.h"
#include "configs/ConfigStore.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>

namespace
{
CFile AnonymousFile()
{
    CFile file(memfd_create("store", MFD_CLOEXEC));
    if (!file.IsOpen())
        std::abort();
    return file;
}

bool ReadFrom(const CFile& file, ConfigurationList& list)
{
    lseek(file.Handle(), 0, SEEK_SET);
    CArchive archive(file, CArchive::load);
    return ReadConfigurations(archive, list);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const CFile input = AnonymousFile();
    if (write(input.Handle(), data, size) != static_cast<ssize_t>(size))
        std::abort();
    ConfigurationList list;
    ReadFrom(input, list);

    // Strings are never bigger than the file that held them.
    size_t stringBytes = 0;
    for (const NamedConfiguration& entry : list)
    {
        stringBytes += entry.strName.size();
        for (const std::string& slot : entry.set.m_slots)
            stringBytes += slot.size();
    }
    if (stringBytes > size)
        std::abort();

    const CFile output = AnonymousFile();
    CArchive archive(output, CArchive::store);
    WriteConfigurations(archive, list);
    ConfigurationList again;
    if (!archive.Close() || !ReadFrom(output, again) || again.size() != list.size())
        std::abort();
    for (size_t i = 0; i < list.size(); ++i)
        if (again[i].strName != list[i].strName || !(again[i].set == list[i].set))
            std::abort();
    return 0;
}
