/*
 * Sounds the system alert through a static Qt call, keeping no state.
 */
#include "platform/x11/QtBeep.h"

#include <QApplication>

void CQtBeep::Beep()
{
    QApplication::beep();
}
