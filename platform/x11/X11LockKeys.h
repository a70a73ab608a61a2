#pragma once

#include "platform/LockKeys.h"

// Reads the keyboard's LEDs from the X server; all off without an X connection.
class CX11LockKeys : public ILockKeys
{
public:
    LockState State() const override;
};
