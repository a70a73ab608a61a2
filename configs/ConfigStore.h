#pragma once

#include "engine/DecorationSet.h"

#include <string>
#include <string_view>
#include <vector>

class CArchive;

inline constexpr const char* kStoreFileName = "Snipmark.cfg";
inline constexpr const char* kBackupFileName = "Snipmark.cfg.bak";

struct NamedConfiguration
{
    std::string strName;
    DecorationSet set;

    bool operator==(const NamedConfiguration&) const = default;
};
using ConfigurationList = std::vector<NamedConfiguration>;

// Byte for byte, A to Z taken as a to z: negative, zero or positive.
int CompareNamesIgnoringCase(std::string_view a, std::string_view b);
// Sorted by name ignoring case; names equal but for case keep their order.
void SortConfigurations(ConfigurationList& list);
// Index of the first configuration named name, ignoring case, or -1.
int FindConfiguration(const ConfigurationList& list, std::string_view name);

// The count, then each entry: its name and its set. Reading appends in file order and stops at the
// first failure, keeping the entries read whole, not the one it was reading; it returns false
// then.
bool ReadConfigurations(CArchive& archive, ConfigurationList& list);
void WriteConfigurations(CArchive& archive, const ConfigurationList& list);

// The directories that may hold the store, each empty or ending with "/". The user's data
// directory holds it; the current directory and the program's directory may hold one of an
// older Snipmark, which wrote it beside itself.
struct StoreLocations
{
    std::string strCurrentDir = "./";
    std::string strProgramDir;
    std::string strDataDir;

    // The program's directory and $XDG_DATA_HOME/Snipmark/ (by default ~/.local/share/Snipmark/).
    static StoreLocations Standard();
    // Where the store is written: in the data directory; empty when there is none.
    std::string WritePath() const;
};

struct StoreContents
{
    ConfigurationList list;  // sorted
    std::string strPath;     // the file read or found unreadable; empty when no store was found
    int nError = 0;          // why a store that is there cannot be read (an errno); list is empty
    bool bFailed = false;    // the list holds only the entries before the damage
    bool bReadyMade = false; // no store exists: the list holds the ready-made sets
};

// True when anything is at path, also something that cannot be read or is no file.
bool AnythingAt(const std::string& path);

// From the data directory; while it has none, from the current directory, else the program's
// directory, so that the first write moves an older store's configurations over. The first
// place that holds anything decides: a store there that cannot be read (no permission, a
// directory, a link to nothing) is reported, not passed over.
StoreContents ReadStore(const StoreLocations& locations);

// The store as it is now, current, with the changes that made edited of base, the list the store
// gave before: a configuration added or changed replaces the first of its name in current,
// ignoring case, or joins it; one removed leaves current where it is still as it was. What
// another program saved meanwhile thus stays. Sorted.
ConfigurationList MergeChanges(const ConfigurationList& base, const ConfigurationList& edited,
                               ConfigurationList current);

// Replaces the store in the data directory, creating that directory when missing; the previous
// store stays whole when anything fails, and one that does not read cleanly is first copied to
// kBackupFileName beside it. An older store elsewhere is left as it was. False when the list
// could not be written.
bool WriteStore(const ConfigurationList& list, const StoreLocations& locations);
