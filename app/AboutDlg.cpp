#include "app/AboutDlg.h"

#include "res/Version.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>

CAboutDlg::CAboutDlg(const QString& strClipboard, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("About Snipmark"));

    auto* icon = new QLabel;
    icon->setPixmap(QIcon(":/icons/snipmark.svg").pixmap(48, 48));
    icon->setAlignment(Qt::AlignTop);

    auto* version = new QLabel(kVersionLine);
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
    layout->addWidget(icon, 0, 0, 4, 1);
    layout->addWidget(version, 0, 1);
    layout->addWidget(new QLabel(tr("Written by the Snipmark developers")), 1, 1);
    layout->addWidget(new QLabel(tr("Free software: share and change it")), 2, 1);
    if (!strClipboard.isEmpty())
        layout->addWidget(new QLabel(tr("Clipboard: %1").arg(strClipboard)), 3, 1);
    layout->setRowMinimumHeight(4, nSpace / 2);
    layout->addWidget(buttons, 5, 0, 1, 2);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
