/*
 * Keeps a sorted list of named configurations in one binary file. Reading takes the first
 * directory that holds anything under the store's name; writing goes to the data directory alone,
 * through a temporary file that is renamed over the old store. An editor of the list reads it,
 * changes its own copy, reads the store again and passes all three lists to MergeChanges before
 * WriteStore, so that changes by other programs survive. Names are compared ignoring case wherever
 * an entry is looked up or sorted, but exactly where MergeChanges decides whether an entry has
 * changed.
 */
#include "configs/ConfigStore.h"

#include "configs/Archive.h"
#include "engine/CharClasses.h"
#include "engine/ModuleDir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <vector>

namespace
{
int FoldCase(char c)
{
    // The unsigned value puts bytes from 0x80 up after the ASCII characters, whether or not char
    // is signed.
    return static_cast<unsigned char>(ToLower(c));
}

bool MakeDirectories(const std::string& dir)
{
    // Creates one level for each slash after the first character, so dir must end with "/" or its
    // last level is not made. For "/a/b/" these are "/a" and "/a/b". The results are ignored
    // because mkdir also fails for a level that exists; the stat below decides.
    for (size_t slash = dir.find('/', 1); slash != std::string::npos; slash = dir.find('/', slash + 1))
        mkdir(dir.substr(0, slash).c_str(), 0700);
    struct stat status;
    return stat(dir.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Writes the new content beside path and renames it over path only once all of it is on disk, so
// a full disk or a crash leaves the old file whole.
bool ReplaceFile(const std::string& path, const std::function<bool(CArchive&)>& writeContent)
{
    // Two running copies never share a temporary file; one of our own id was left by a crash.
    const std::string temporary = path + "." + std::to_string(getpid()) + ".tmp";
    unlink(temporary.c_str());
    CFile file(open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!file.IsOpen())
        return false;
    CArchive archive(file, CArchive::store);
    // The order matters: the buffer is flushed, the data forced to disk and the file closed before
    // the rename makes it visible. A rename ahead of fsync could leave an incomplete store after a
    // crash. The first step that fails skips the rest.
    const bool replaced = writeContent(archive) && archive.Close() && fsync(file.Handle()) == 0 &&
                          file.Close() && rename(temporary.c_str(), path.c_str()) == 0;
    if (!replaced)
        unlink(temporary.c_str());
    return replaced;
}

bool CopyFileContent(const CFile& source, CArchive& archive)
{
    // The archive that checked this file has moved its position, so the copy must go back to the
    // start.
    if (lseek(source.Handle(), 0, SEEK_SET) != 0)
        return false;
    char buffer[CArchive::kBufferSize];
    for (;;)
    {
        const ssize_t count = read(source.Handle(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return count == 0;
        // A failed write is not noticed here; it sticks in the archive, and ReplaceFile sees it
        // when it calls Close.
        archive.Write(buffer, static_cast<size_t>(count));
    }
}

// A store in dir that does not read cleanly to its end is copied to the backup before it is
// replaced. False when something is there that could not be kept.
bool KeepDamagedStore(const std::string& dir)
{
    const std::string path = dir + kStoreFileName;
    CFile store = CFile::OpenForReading(path);
    if (!store.IsOpen())
    {
        struct stat status;
        return stat(path.c_str(), &status) != 0 && errno == ENOENT;
    }
    CArchive archive(store, CArchive::load);
    ConfigurationList list;
    // Bytes left over after the last entry count as damage too, since rewriting the store would
    // lose them.
    if (ReadConfigurations(archive, list) && archive.AtEnd())
        return true;
    return ReplaceFile(dir + kBackupFileName,
                       [&](CArchive& backup) { return CopyFileContent(store, backup); });
}
} // namespace

int CompareNamesIgnoringCase(std::string_view a, std::string_view b)
{
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i)
        if (const int difference = FoldCase(a[i]) - FoldCase(b[i]))
            return difference;
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

void SortConfigurations(ConfigurationList& list)
{
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        return CompareNamesIgnoringCase(a.strName, b.strName) < 0;
    });
}

int FindConfiguration(const ConfigurationList& list, std::string_view name)
{
    const auto found = std::find_if(list.begin(), list.end(), [&](const auto& entry) {
        return CompareNamesIgnoringCase(entry.strName, name) == 0;
    });
    return found == list.end() ? -1 : static_cast<int>(found - list.begin());
}

bool ReadConfigurations(CArchive& archive, ConfigurationList& list)
{
    // The count is only a limit for the loop and reserves no memory. If damage makes it huge, the
    // first read beyond the end of the file stops the loop.
    int32_t count = 0;
    archive >> count;
    for (int32_t read = 0; read < count && !archive.Failed(); ++read)
    {
        std::string name;
        archive >> name;
        if (archive.Failed())
            break;
        NamedConfiguration entry{std::move(name), {}};
        entry.set.Serialize(archive);
        // A record cut short is no configuration anyone saved.
        if (!archive.Failed())
            list.push_back(std::move(entry));
    }
    return !archive.Failed();
}

void WriteConfigurations(CArchive& archive, const ConfigurationList& list)
{
    archive << static_cast<int32_t>(list.size());
    for (const NamedConfiguration& entry : list)
    {
        // Serialize works in both directions and is therefore not const, so it gets a copy of the
        // set.
        DecorationSet set = entry.set;
        archive << entry.strName;
        set.Serialize(archive);
    }
}

StoreLocations StoreLocations::Standard()
{
    StoreLocations locations;
    locations.strProgramDir = GetModuleDir();
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // A relative XDG_DATA_HOME is to be ignored.
    if (dataHome && dataHome[0] == '/')
        locations.strDataDir = std::string(dataHome) + "/Snipmark/";
    else if (home && home[0])
        locations.strDataDir = std::string(home) + "/.local/share/Snipmark/";
    return locations;
}

std::string StoreLocations::WritePath() const
{
    return strDataDir.empty() ? std::string() : strDataDir + kStoreFileName;
}

bool AnythingAt(const std::string& path)
{
    struct stat status;
    // lstat does not follow links, so a link to nothing counts as something. An error such as a
    // missing permission does too, because it does not prove that the path is free.
    return lstat(path.c_str(), &status) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

StoreContents ReadStore(const StoreLocations& locations)
{
    StoreContents contents;
    for (const std::string* dir :
         {&locations.strDataDir, &locations.strCurrentDir, &locations.strProgramDir})
    {
        if (dir->empty())
            continue;
        const std::string path = *dir + kStoreFileName;
        CFile file = CFile::OpenForReading(path);
        // Saved at once, because the lstat in AnythingAt may change errno before it is stored in
        // nError.
        const int error = errno;
        if (!file.IsOpen() && !AnythingAt(path))
            continue;
        contents.strPath = path;
        if (!file.IsOpen())
        {
            contents.nError = error;
            break;
        }
        CArchive archive(file, CArchive::load);
        contents.bFailed = !ReadConfigurations(archive, contents.list);
        SortConfigurations(contents.list);
        break;
    }
    return contents;
}

namespace
{
// The entries of from that other lacks; each entry of other stands for one entry of from only.
ConfigurationList Unmatched(const ConfigurationList& from, const ConfigurationList& other)
{
    std::vector<bool> matched(other.size());
    ConfigurationList unmatched;
    for (const NamedConfiguration& entry : from)
    {
        size_t i = 0;
        // Entries match only when name and set are both equal. With A, A, B in from and a single A
        // in other, the first A takes the match, and the second A and B are returned.
        while (i < other.size() && (matched[i] || entry != other[i]))
            ++i;
        if (i < other.size())
            matched[i] = true;
        else
            unmatched.push_back(entry);
    }
    return unmatched;
}
} // namespace

ConfigurationList MergeChanges(const ConfigurationList& base, const ConfigurationList& edited,
                               ConfigurationList current)
{
    // A changed configuration is in both differences: its old form is removed here and its new
    // form added below. If base has X with set 1, edited has X with set 2 and current has X with
    // set 3, nothing is removed and set 2 then replaces set 3.
    for (const NamedConfiguration& removed : Unmatched(base, edited))
    {
        const auto same = std::find(current.begin(), current.end(), removed);
        if (same != current.end())
            current.erase(same);
    }
    for (const NamedConfiguration& added : Unmatched(edited, base))
    {
        const int index = FindConfiguration(current, added.strName);
        if (index < 0)
            current.push_back(added);
        else
            current[static_cast<size_t>(index)] = added;
    }
    SortConfigurations(current);
    return current;
}

bool WriteStore(const ConfigurationList& list, const StoreLocations& locations)
{
    const std::string& dir = locations.strDataDir;
    if (dir.empty() || !MakeDirectories(dir) || !KeepDamagedStore(dir))
        return false;
    // The lambda can return true at once because a failed write comes to light when ReplaceFile
    // closes the archive.
    return ReplaceFile(dir + kStoreFileName, [&](CArchive& archive) {
        WriteConfigurations(archive, list);
        return true;
    });
}
