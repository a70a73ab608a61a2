#include "app/AboutDlg.h"

#include "res/Version.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("About Snipmark");

    auto* icon = new QLabel;
    icon->setPixmap(QIcon(":/icons/snipmark.svg").pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, Qt::Vertical);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QGridLayout(this);
    layout->addWidget(icon, 0, 0, 3, 1);
    layout->addWidget(new QLabel(QString("Snipmark Version ") + kVersion), 0, 1);
    layout->addWidget(new QLabel("Written by the Snipmark developers"), 1, 1);
    layout->addWidget(new QLabel("Free software: share and change it"), 2, 1);
    layout->addWidget(buttons, 0, 2, 3, 1, Qt::AlignTop);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
