/*
 * Builds the status bar's sentences from the spy state or a cycle's outcome. Both functions keep
 * no state and look their text up under the translation context CMainFrame, then put the byte
 * count and language into its numbered markers. The caller supplies the language ready to show.
 */
#include "app/StatusTexts.h"

#include <QCoreApplication>
#include <QLocale>

namespace
{
// The status bar's texts are the frame's.
struct CStatusTexts
{
    Q_DECLARE_TR_FUNCTIONS(CMainFrame)
};
} // namespace

QString StateText(bool bSpy, const QString& language)
{
    return (bSpy ? CStatusTexts::tr("Spying on · %1") : CStatusTexts::tr("Spying off · %1"))
        .arg(language);
}

QString OutcomeText(CycleOutcome outcome, size_t nBytes, const QString& language, bool bAuto)
{
    const QString bytes = QLocale().toString(qulonglong{nBytes});
    switch (outcome)
    {
    case CycleOutcome::Converted:
        // The markers are numbered by argument, not by place, so bytes stays first although this
        // sentence opens with the language: "Auto: Python · converted 1,234 bytes".
        if (bAuto)
            return CStatusTexts::tr("%2 · converted %1 bytes").arg(bytes, language);
        return CStatusTexts::tr("Converted %1 bytes of %2").arg(bytes, language);
    case CycleOutcome::Unhighlighted:
        return CStatusTexts::tr("Converted %1 bytes of %2 without highlighting: too large or too complex to highlight")
            .arg(bytes, language);
    case CycleOutcome::NoCode:
        return CStatusTexts::tr("Auto: left alone, no code");
    case CycleOutcome::Failed:
        return CStatusTexts::tr(
                   "Could not convert %1 bytes of %2: the clipboard holds the error text")
            .arg(bytes, language);
    case CycleOutcome::Secret:
        return CStatusTexts::tr("Left alone: a password manager's secret");
    case CycleOutcome::NoText:
        return CStatusTexts::tr("Left alone: no text on the clipboard");
    case CycleOutcome::Unreadable:
        return CStatusTexts::tr("Left alone: the copied text could not be read");
    }
    // Reached only by a value outside the cases above, which yields an empty text.
    return {};
}
