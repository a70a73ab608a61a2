#pragma once

// The version facts, shown by --version, the About box and the desktop entry.
constexpr const char* kVersion = "2.01";
constexpr const char* kFileVersion = SNIPMARK_FILE_VERSION;
constexpr const char* kProductName = "Snipmark Application";
constexpr const char* kFileDescription =
    "Snipmark turns copied source code into syntax-highlighted HTML";
