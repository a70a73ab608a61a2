/*
 * Loads the catalogues on first use and keeps them in one static for both public functions, so
 * either may be called first. InstallTranslations hands them to the running application; Translate
 * asks our own directly.
 */
#include "res/Translations.h"

#include "engine/ModuleDir.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace
{
struct Catalogues
{
    QTranslator ours;
    QTranslator qt;

    Catalogues()
    {
        const QLocale locale = QLocale::system();
        // Joins name and language: for de_AT, snipmark_de_AT is tried before snipmark_de.
        const QString prefix = QStringLiteral("_");
        (void)qt.load(locale, QStringLiteral("qtbase"), prefix,
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath));
        // A build tree's catalogues first, as with the keyword files.
        for (const std::string& dir : {GetModuleDir(), GetDataDir()})
            if (!dir.empty() && ours.load(locale, QStringLiteral("snipmark"), prefix,
                                          QString::fromStdString(dir + "translations")))
                return;
    }
};

Catalogues& Loaded()
{
    static Catalogues catalogues;
    return catalogues;
}
} // namespace

void InstallTranslations()
{
    // Qt asks the translator installed last first, so ours goes in after Qt's and wins where both
    // know a text.
    Catalogues& catalogues = Loaded();
    for (QTranslator* translator : {&catalogues.qt, &catalogues.ours})
        if (!translator->isEmpty())
            QCoreApplication::installTranslator(translator);
}

QString Translate(const char* pszContext, const char* pszText)
{
    const QString translation = Loaded().ours.translate(pszContext, pszText);
    return translation.isEmpty() ? QString::fromUtf8(pszText) : translation;
}
