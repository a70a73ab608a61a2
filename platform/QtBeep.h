#pragma once

#include "platform/Beep.h"

// QApplication::beep: the X bell on X11, nothing on the offscreen platform.
class CQtBeep : public IBeep
{
public:
    void Beep() override;
};
