#pragma once

#include <QString>

// The catalogues of the desktop's language (QLocale::system()), loaded once a process:
// Snipmark's own, from translations/ beside the program or in the data directory, and Qt's, so
// that the standard buttons speak the same language. A language without a catalogue stays
// English.

// Makes the running application translate through them (tr(), QCoreApplication::translate).
void InstallTranslations();

// The translation of a text of Snipmark's, for the command lines that print it with no
// application running: an application of Qt's would first complain of a locale that is not
// UTF-8 (the C locale of scripts and services).
QString Translate(const char* pszContext, const char* pszText);
