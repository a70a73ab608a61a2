#include "platform/x11/X11HotKey.h"

#include "platform/x11/Xcb.h"

#include <QCoreApplication>

#include <xcb/xcb_keysyms.h>
// The XKB header names a field "explicit".
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <algorithm>
#include <cstdlib>

namespace
{
constexpr xcb_keysym_t kNumLock = 0xff7f;
constexpr xcb_keysym_t kAltLeft = 0xffe9;
constexpr xcb_keysym_t kSuperLeft = 0xffeb;
// The eight modifier bits of a key event's state; the pointer buttons follow them.
constexpr uint16_t kModifierBits = 0xff;
// The grabbed key's events, its repeats included, all come to the root window, also while one
// of our own windows has the focus.
constexpr uint8_t kToRootOnly = 0;
// How often keys that another client holds are tried again.
constexpr int kRetryMs = 5000;

std::vector<xcb_window_t> Roots(xcb_connection_t* connection)
{
    std::vector<xcb_window_t> roots;
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem; xcb_screen_next(&it))
        roots.push_back(it.data->root);
    return roots;
}

// The keysym of a letter or a digit: X names them by their lower-case character.
xcb_keysym_t KeysymOf(Qt::Key key)
{
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return static_cast<xcb_keysym_t>('a' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return static_cast<xcb_keysym_t>('0' + (key - Qt::Key_0));
    return XCB_NO_SYMBOL;
}
} // namespace

// The keyboard mapping as the server has it now: which keycodes make a keysym and which modifier
// bit a key sets.
class CKeymap
{
public:
    explicit CKeymap(xcb_connection_t* connection)
        : m_pSymbols(xcb_key_symbols_alloc(connection))
    {
        const ReplyPtr<xcb_get_modifier_mapping_reply_t> reply(
            xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection),
                                           nullptr),
            &free);
        if (!reply)
            return;
        m_nKeysPerModifier = reply->keycodes_per_modifier;
        const xcb_keycode_t* keys = xcb_get_modifier_mapping_keycodes(reply.get());
        m_modifierKeys.assign(keys, keys + xcb_get_modifier_mapping_keycodes_length(reply.get()));
    }
    ~CKeymap() { xcb_key_symbols_free(m_pSymbols); }
    CKeymap(const CKeymap&) = delete;
    CKeymap& operator=(const CKeymap&) = delete;

    std::vector<xcb_keycode_t> Keycodes(xcb_keysym_t keysym) const
    {
        std::vector<xcb_keycode_t> keycodes;
        xcb_keycode_t* found = m_pSymbols ? xcb_key_symbols_get_keycode(m_pSymbols, keysym) : nullptr;
        for (const xcb_keycode_t* key = found; key && *key != XCB_NO_SYMBOL; ++key)
            if (std::find(keycodes.begin(), keycodes.end(), *key) == keycodes.end())
                keycodes.push_back(*key);
        std::free(found);
        return keycodes;
    }

    // The modifier bit that a key of the keysym sets, else the fallback.
    uint16_t ModifierOf(xcb_keysym_t keysym, uint16_t nFallback) const
    {
        const std::vector<xcb_keycode_t> keycodes = Keycodes(keysym);
        for (size_t i = 0; i < m_modifierKeys.size(); ++i)
            if (std::find(keycodes.begin(), keycodes.end(), m_modifierKeys[i]) != keycodes.end())
                return static_cast<uint16_t>(1u << (i / m_nKeysPerModifier));
        return nFallback;
    }

    uint16_t MaskOf(Qt::KeyboardModifiers modifiers) const
    {
        uint16_t nMask = 0;
        if (modifiers & Qt::ShiftModifier)
            nMask |= XCB_MOD_MASK_SHIFT;
        if (modifiers & Qt::ControlModifier)
            nMask |= XCB_MOD_MASK_CONTROL;
        if (modifiers & Qt::AltModifier)
            nMask |= ModifierOf(kAltLeft, XCB_MOD_MASK_1);
        if (modifiers & Qt::MetaModifier)
            nMask |= ModifierOf(kSuperLeft, XCB_MOD_MASK_4);
        return nMask;
    }

    // The lock keys a grab must also name: none, CapsLock, NumLock and both.
    std::vector<uint16_t> LockVariants() const
    {
        const uint16_t nNumLock = ModifierOf(kNumLock, 0);
        std::vector<uint16_t> variants = {0, XCB_MOD_MASK_LOCK};
        if (nNumLock && nNumLock != XCB_MOD_MASK_LOCK)
            variants.insert(variants.end(), {nNumLock, static_cast<uint16_t>(nNumLock | XCB_MOD_MASK_LOCK)});
        return variants;
    }

    uint16_t LockBits() const
    {
        uint16_t nBits = 0;
        for (uint16_t nVariant : LockVariants())
            nBits |= nVariant;
        return nBits;
    }

private:
    xcb_key_symbols_t* m_pSymbols;
    std::vector<xcb_keycode_t> m_modifierKeys; // eight rows of m_nKeysPerModifier
    size_t m_nKeysPerModifier = 1;
};

CX11HotKey::CX11HotKey(QObject* parent) : IHotKey(parent)
{
    m_retry.setInterval(kRetryMs);
    connect(&m_retry, &QTimer::timeout, this, &CX11HotKey::GrabMissing);
    xcb_connection_t* connection = QtConnection();
    if (!connection)
        return;
    m_pKeymap = std::make_unique<CKeymap>(connection);
    // Qt's xcb platform has started XKB on its connection; we hear of new keyboards and maps too.
    const xcb_query_extension_reply_t* xkb = xcb_get_extension_data(connection, &xcb_xkb_id);
    if (xkb && xkb->present)
    {
        m_nXkbFirstEvent = xkb->first_event;
        constexpr uint16_t kEvents =
            XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY;
        xcb_xkb_select_events(connection, XCB_XKB_ID_USE_CORE_KBD, kEvents, 0, kEvents, 0xff, 0xff,
                              nullptr);
    }
    QCoreApplication::instance()->installNativeEventFilter(this);
}

CX11HotKey::~CX11HotKey()
{
    while (!m_registrations.empty())
        Unregister(m_registrations.back().nId);
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool CX11HotKey::Register(int nId, QKeyCombination keys)
{
    if (!m_pKeymap || KeysymOf(keys.key()) == XCB_NO_SYMBOL)
        return false;
    Unregister(nId);
    Registration registration{nId, keys, {}, 0, false, false, 0};
    registration.bGrabbed = Grab(registration);
    const bool bGrabbed = registration.bGrabbed;
    m_registrations.push_back(std::move(registration));
    if (!bGrabbed)
        m_retry.start();
    return bGrabbed;
}

void CX11HotKey::GrabMissing()
{
    bool bAllGrabbed = true;
    for (Registration& registration : m_registrations)
    {
        if (!registration.bGrabbed)
            registration.bGrabbed = Grab(registration);
        bAllGrabbed = bAllGrabbed && registration.bGrabbed;
    }
    if (bAllGrabbed)
        m_retry.stop();
    else if (!m_retry.isActive())
        m_retry.start();
}

void CX11HotKey::Unregister(int nId)
{
    const auto it = std::find_if(m_registrations.begin(), m_registrations.end(),
                                 [nId](const Registration& r) { return r.nId == nId; });
    if (it == m_registrations.end())
        return;
    if (it->bGrabbed)
        Ungrab(*it);
    m_registrations.erase(it);
}

bool CX11HotKey::Grab(Registration& registration)
{
    xcb_connection_t* connection = QtConnection();
    registration.keycodes = m_pKeymap->Keycodes(KeysymOf(registration.keys.key()));
    registration.nModifiers = m_pKeymap->MaskOf(registration.keys.keyboardModifiers());
    std::vector<xcb_void_cookie_t> grabs;
    for (xcb_window_t root : Roots(connection))
        for (xcb_keycode_t keycode : registration.keycodes)
            for (uint16_t nLocks : m_pKeymap->LockVariants())
                grabs.push_back(xcb_grab_key_checked(
                    connection, kToRootOnly, root, static_cast<uint16_t>(registration.nModifiers | nLocks),
                    keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    // Another client that holds the key makes its grab fail with BadAccess.
    bool bGrabbed = !grabs.empty();
    for (xcb_void_cookie_t grab : grabs)
        if (xcb_generic_error_t* error = xcb_request_check(connection, grab))
        {
            bGrabbed = false;
            std::free(error);
        }
    if (!bGrabbed)
        Ungrab(registration);
    return bGrabbed;
}

void CX11HotKey::Ungrab(const Registration& registration)
{
    xcb_connection_t* connection = QtConnection();
    // Ungrabbing what another client grabbed leaves its grab alone.
    for (xcb_window_t root : Roots(connection))
        for (xcb_keycode_t keycode : registration.keycodes)
            for (uint16_t nLocks : m_pKeymap->LockVariants())
                xcb_ungrab_key(connection, keycode, root,
                               static_cast<uint16_t>(registration.nModifiers | nLocks));
    xcb_flush(connection);
}

void CX11HotKey::OnMappingChanged()
{
    // The old grabs go with the old mapping's lock variants.
    for (Registration& registration : m_registrations)
    {
        if (registration.bGrabbed)
            Ungrab(registration);
        registration.bGrabbed = false;
    }
    m_pKeymap = std::make_unique<CKeymap>(QtConnection());
    GrabMissing();
}

bool CX11HotKey::OnKey(const xcb_key_press_event_t& event, bool bPress)
{
    for (Registration& registration : m_registrations)
    {
        const auto& keycodes = registration.keycodes;
        if (std::find(keycodes.begin(), keycodes.end(), event.detail) == keycodes.end())
            continue;
        const bool bOurs = event.event == event.root;
        if (!bPress)
        {
            registration.bHeld = false;
            registration.nReleaseTime = event.time;
            return bOurs;
        }
        const uint16_t nModifiers =
            event.state & kModifierBits & static_cast<uint16_t>(~m_pKeymap->LockBits());
        if (!bOurs || nModifiers != registration.nModifiers)
            continue;
        // A held key repeats: with XKB's detectable auto-repeat as presses alone, without it as
        // a release and a press of the same time.
        const bool bRepeat = registration.bHeld || event.time == registration.nReleaseTime;
        registration.bHeld = true;
        if (!bRepeat)
            emit Pressed(registration.nId);
        return true;
    }
    return false;
}

bool CX11HotKey::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t" || m_registrations.empty())
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const uint8_t nType = event->response_type & 0x7f;
    if (nType == XCB_KEY_PRESS || nType == XCB_KEY_RELEASE)
        return OnKey(*reinterpret_cast<const xcb_key_press_event_t*>(event), nType == XCB_KEY_PRESS);
    if (nType == XCB_MAPPING_NOTIFY)
    {
        const auto* mapping = reinterpret_cast<const xcb_mapping_notify_event_t*>(event);
        if (mapping->request != XCB_MAPPING_POINTER)
            OnMappingChanged();
    }
    else if (m_nXkbFirstEvent && nType == m_nXkbFirstEvent)
    {
        // Every XKB event has its own type in the second byte.
        const uint8_t nXkbType = reinterpret_cast<const uint8_t*>(event)[1];
        if (nXkbType == XCB_XKB_NEW_KEYBOARD_NOTIFY || nXkbType == XCB_XKB_MAP_NOTIFY)
            OnMappingChanged();
    }
    // Qt follows the mapping too.
    return false;
}
