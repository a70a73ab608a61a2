#pragma once

#include <QObject>
#include <Qt>

// A key combination that reaches us while any program has the focus.
class IHotKey : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Takes keys for nId; false when the desktop refuses them, such as when another program
    // holds them already. A backend may keep trying to take refused keys until Unregister.
    // Only letters and digits with Ctrl, Alt, Shift and Meta are offered.
    virtual bool Register(int nId, QKeyCombination keys) = 0;
    virtual void Unregister(int nId) = 0;

signals:
    // Once for each press; holding the keys down is one press.
    void Pressed(int nId);
};
