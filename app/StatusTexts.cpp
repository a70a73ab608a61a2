#include "app/StatusTexts.h"

#include <QCoreApplication>
#include <QLocale>

namespace
{
QString Tr(const char* pszText)
{
    return QCoreApplication::translate("CMainFrame", pszText);
}
} // namespace

QString StateText(bool bSpy, const QString& language)
{
    return (bSpy ? Tr("Spying on · %1") : Tr("Spying off · %1")).arg(language);
}

QString OutcomeText(CycleOutcome outcome, size_t nBytes, const QString& language, bool bAuto)
{
    const QString bytes = QLocale().toString(qulonglong{nBytes});
    switch (outcome)
    {
    case CycleOutcome::Converted:
        if (bAuto)
            return Tr("%2 · converted %1 bytes").arg(bytes, language);
        return Tr("Converted %1 bytes of %2").arg(bytes, language);
    case CycleOutcome::Unhighlighted:
        return Tr("Converted %1 bytes of %2 without highlighting: too large to highlight")
            .arg(bytes, language);
    case CycleOutcome::NoCode:
        return Tr("Auto: left alone, no code");
    case CycleOutcome::Failed:
        return Tr("Could not convert %1 bytes of %2: the clipboard holds the error text")
            .arg(bytes, language);
    case CycleOutcome::Secret:
        return Tr("Left alone: a password manager's secret");
    case CycleOutcome::NoText:
        return Tr("Left alone: no text on the clipboard");
    case CycleOutcome::Unreadable:
        return Tr("Left alone: the copied text could not be read");
    }
    return {};
}
