/*
 * Sounds the desktop's default beep by handing the call to QApplication.
 */
#include "platform/QtBeep.h"

#include <QApplication>

void CQtBeep::Beep()
{
    QApplication::beep();
}
