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
};
using ConfigurationList = std::vector<NamedConfiguration>;

// Byte for byte, A to Z taken as a to z: negative, zero or positive.
int CompareNamesIgnoringCase(std::string_view a, std::string_view b);
// Sorted by name ignoring case; names equal but for case keep their order.
void SortConfigurations(ConfigurationList& list);
// Index of the first configuration named name, ignoring case, or -1.
int FindConfiguration(const ConfigurationList& list, std::string_view name);

// The count, then each entry: its name and its set. Reading appends in file order and stops at the
// first failure, keeping what it read, the entry being read included; it returns false then.
bool ReadConfigurations(CArchive& archive, ConfigurationList& list);
void WriteConfigurations(CArchive& archive, const ConfigurationList& list);

// The directories that may hold the store, each empty or ending with "/".
struct StoreLocations
{
    std::string strCurrentDir = "./";
    std::string strProgramDir;
    std::string strDataDir;
    // The program runs from an installed tree (its data directory lies beside it), where the
    // store is read but never written: root could write /usr/bin.
    bool bInstalled = false;

    // The program's directory and $XDG_DATA_HOME/Snipmark/ (by default ~/.local/share/Snipmark/).
    static StoreLocations Standard();
    // The program's directory when it is not installed and can be written, else the data
    // directory.
    const std::string& WriteDir() const;
};

struct StoreContents
{
    ConfigurationList list;  // sorted
    std::string strPath;     // the file read; empty when no store was found
    bool bFailed = false;    // the list holds only the entries before the damage
};

// From the current directory, else the write directory, else the other one.
StoreContents ReadStore(const StoreLocations& locations);

// Replaces the store in the write directory, creating that directory when missing; the previous
// store stays whole when anything fails, and one that does not read cleanly is first copied to
// kBackupFileName beside it. False when the list could not be written.
bool WriteStore(const ConfigurationList& list, const StoreLocations& locations);
