/*
 * Builds the About dialog whole in its constructor: a grid with the icon at the left, a column of
 * labels beside it and an OK button below. The package list is read from the grammar table, so it
 * follows that table with no edit here. Widgets are made without a parent, and the grid hands them
 * to the dialog, which then owns them.
 */
#include "app/AboutDlg.h"

#include "grammars/Grammars.h"
#include "res/Version.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>

namespace
{
// The runtime's and the grammars' packages, one a line: "tree-sitter-python 0.25.0 (MIT)".
QLabel* PackagesLabel()
{
    QStringList lines;
    for (const GrammarPackage& package : GrammarPackages())
        lines.append(QCoreApplication::translate("CAboutDlg", "%1 %2 (%3)")
                         .arg(QString::fromUtf8(package.pszName), QString::fromUtf8(package.pszVersion),
                              QString::fromUtf8(package.pszLicence)));
    // One label for all the lines, so that a selection with the mouse can run across packages.
    auto* label = new QLabel(lines.join(QLatin1Char('\n')));
    label->setObjectName(QStringLiteral("grammarPackages"));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}
} // namespace

CAboutDlg::CAboutDlg(const QString& strClipboard, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("About Snipmark"));

    auto* icon = new QLabel;
    icon->setPixmap(QIcon(QStringLiteral(":/icons/snipmark.svg")).pixmap(48, 48));
    icon->setAlignment(Qt::AlignTop);

    auto* version = new QLabel(tr("Snipmark Version %1").arg(QLatin1String(kVersion)));
    QFont bold = version->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    version->setFont(bold);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QGridLayout(this);
    const int nSpace = 2 * fontMetrics().height();
    layout->setContentsMargins(nSpace, nSpace, nSpace, nSpace / 2);
    layout->setHorizontalSpacing(nSpace);
    // The icon spans rows 0 to 3, beside the version, the two notes and the clipboard's row, which
    // stays empty when no name was given. Rows 4 and 7 hold no widget and serve as gaps.
    layout->addWidget(icon, 0, 0, 4, 1);
    layout->addWidget(version, 0, 1);
    layout->addWidget(new QLabel(tr("Written by the Snipmark developers")), 1, 1);
    layout->addWidget(new QLabel(tr("Free software: share and change it")), 2, 1);
    if (!strClipboard.isEmpty())
        layout->addWidget(new QLabel(tr("Clipboard: %1").arg(strClipboard)), 3, 1);
    layout->setRowMinimumHeight(4, nSpace / 2);
    auto* grammars = new QLabel(tr("The languages beyond the first four are highlighted with "
                                   "tree-sitter and these grammars, whose licences come with "
                                   "Snipmark:"));
    grammars->setWordWrap(true);
    layout->addWidget(grammars, 5, 1);
    layout->addWidget(PackagesLabel(), 6, 1);
    layout->setRowMinimumHeight(7, nSpace / 2);
    layout->addWidget(buttons, 8, 0, 1, 2);
    // The dialog keeps the size its contents ask for, and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
