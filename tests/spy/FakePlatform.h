#pragma once

#include "platform/Beep.h"
#include "platform/Clipboard.h"
#include "platform/HotKey.h"
#include "platform/LockKeys.h"

#include <map>
#include <optional>
#include <string>

// A clipboard in memory that signals like X11: synchronously, also for our own write.
class CFakeClipboard : public IClipboard
{
    Q_OBJECT

public:
    bool HasText() const override { return m_text.has_value(); }
    bool IsSecret() const override { return m_bSecret; }
    std::optional<std::string> ReadText() const override
    {
        return m_bUnreadable ? std::nullopt : m_text;
    }
    void WriteText(std::string text, std::string html) override
    {
        ++m_nWrites;
        Copy(std::move(text));
        m_html = std::move(html);
    }

    // Another program's copy; nullopt is content with no text format, such as an image.
    void Copy(std::optional<std::string> text, bool bSecret = false)
    {
        m_text = std::move(text);
        m_bSecret = bSecret;
        emit Changed();
    }

    std::optional<std::string> m_text;
    std::string m_html; // our write's text/html; empty when it offered none
    bool m_bSecret = false;
    // As an owner that never answers.
    bool m_bUnreadable = false;
    int m_nWrites = 0;
};

class CFakeLockKeys : public ILockKeys
{
public:
    LockState State() const override { return m_state; }
    LockState m_state;
};

// Hot keys that another program may hold already; Press is the user pressing them.
class CFakeHotKey : public IHotKey
{
    Q_OBJECT

public:
    bool Register(int nId, QKeyCombination keys) override
    {
        if (m_bHeldElsewhere)
            return false;
        m_registered[nId] = keys;
        return true;
    }
    void Unregister(int nId) override { m_registered.erase(nId); }

    void Press(int nId)
    {
        if (m_registered.count(nId))
            emit Pressed(nId);
    }

    std::map<int, QKeyCombination> m_registered;
    bool m_bHeldElsewhere = false;
};

class CFakeBeep : public IBeep
{
public:
    void Beep() override { ++m_nBeeps; }
    int m_nBeeps = 0;
};
