#pragma once

#include "platform/HotKey.h"

#include <QAbstractNativeEventFilter>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <vector>

class CKeymap;
struct xcb_key_press_event_t;

// Hot keys as passive grabs on every screen's root window, on Qt's own X connection; their key
// events come through Qt's native event filter. The grab names a keycode and exact modifiers, so
// each key is grabbed also with CapsLock, NumLock and both, and grabbed anew whenever the
// keyboard's mapping changes. Keys that another client holds are tried again every few seconds
// and at each new mapping, until they are ours.
class CX11HotKey : public IHotKey, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    explicit CX11HotKey(QObject* parent = nullptr);
    ~CX11HotKey() override;

    bool Register(int nId, QKeyCombination keys) override;
    void Unregister(int nId) override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    struct Registration
    {
        int nId;
        QKeyCombination keys;
        // As the current mapping has them.
        std::vector<uint8_t> keycodes;
        uint16_t nModifiers = 0;
        bool bGrabbed = false;
        // Telling a held key's repeats from new presses.
        bool bHeld = false;
        uint32_t nReleaseTime = 0;
    };

    bool Grab(Registration& registration);
    void Ungrab(const Registration& registration);
    void OnMappingChanged();
    // Grabs the keys still held elsewhere; retries later while any are.
    void GrabMissing();
    bool OnKey(const xcb_key_press_event_t& event, bool bPress);

    std::vector<Registration> m_registrations;
    std::unique_ptr<CKeymap> m_pKeymap;
    uint8_t m_nXkbFirstEvent = 0;
    QTimer m_retry;
};
