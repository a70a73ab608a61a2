#pragma once

// The desktop's default sound.
class IBeep
{
public:
    virtual ~IBeep() = default;
    virtual void Beep() = 0;
};
