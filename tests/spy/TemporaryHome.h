#pragma once

#include <QDir>
#include <QTemporaryDir>

// Points the profile, the data directory and the current directory into home, away from the
// user's own files. The profile is then home/config/Snipmark/Snipmark.ini.
inline bool UseTemporaryHome(const QTemporaryDir& home)
{
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
    return home.isValid() && QDir::setCurrent(home.path());
}
