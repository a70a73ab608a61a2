#pragma once

#include "spy/SpyCycle.h"

#include <QString>

// What the status bar says while no prompt shows: "Spying on · C++".
QString StateText(bool bSpy, const QString& language);

// What it says for a while after a spy cycle: "Converted 1,234 bytes of C++", or why the copy
// was left alone. bAuto: the language was guessed, and language says so ("Auto: Python").
QString OutcomeText(CycleOutcome outcome, size_t nBytes, const QString& language, bool bAuto = false);
