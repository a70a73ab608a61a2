#pragma once

#include "engine/DecorationSet.h"

#include <QSettings>

#include <memory>
#include <string>

// The user's settings profile: $XDG_CONFIG_HOME/Snipmark/Snipmark.ini, group "Configuration".
std::unique_ptr<QSettings> OpenProfile();

// Reads the sixteen keys; a missing key gives its default, a key present with an empty value
// stays empty. A "Tabsize" that is no whole number (or none that fits an int) gives the default.
void ReadProfile(QSettings& profile, DecorationSet& decorations, std::string& strCfgName);

// Writes all sixteen keys, byte for byte.
void WriteProfile(QSettings& profile, const DecorationSet& decorations,
                  const std::string& strCfgName);

// Our own switches beside the sixteen keys, such as "RichPaste": absent means off. One is
// written only when on or already present, so that a profile that never had it stays as it was.
bool ReadSwitch(QSettings& profile, const char* pszKey);
void WriteSwitch(QSettings& profile, const char* pszKey, bool bOn);

// A choice of ours kept by name beside them, such as "Language": empty when absent. Written only
// when other than pszDefault or already present, as the switches are.
std::string ReadName(QSettings& profile, const char* pszKey);
void WriteName(QSettings& profile, const char* pszKey, const std::string& value,
               const char* pszDefault);
