#include "app/AboutDlg.h"

#include "res/Version.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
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
    layout->addWidget(icon, 0, 0, 3, 1);
    layout->addWidget(version, 0, 1);
    layout->addWidget(new QLabel(tr("Written by the Snipmark developers")), 1, 1);
    layout->addWidget(new QLabel(tr("Free software: share and change it")), 2, 1);
    layout->setRowMinimumHeight(3, nSpace / 2);
    layout->addWidget(buttons, 4, 0, 1, 2);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
