#pragma once

// Which of the lock keys are on, for the status bar's indicators.
struct LockState
{
    bool bCaps = false;
    bool bNum = false;
    bool bScroll = false;

    bool operator==(const LockState&) const = default;
};

class ILockKeys
{
public:
    virtual ~ILockKeys() = default;
    virtual LockState State() const = 0;
};
