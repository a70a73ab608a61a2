#pragma once

#include "platform/Beep.h"
#include "platform/Clipboard.h"
#include "platform/HotKey.h"
#include "platform/LockKeys.h"
#include "spy/SpyCycle.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <map>
#include <optional>
#include <string>
#include <utility>

// A clipboard in memory that signals like X11: Changed synchronously, also for our own write;
// a read answers from the event loop with the content as it was when asked, or, while reads are
// held, once released.
class CFakeClipboard : public IClipboard
{
    Q_OBJECT

public:
    void Read() override
    {
        ++m_nReads;
        m_held = {++m_nRead, Current()};
        if (!m_bHoldReads)
            ReleaseRead();
    }
    void Write(WrittenContent content) override
    {
        ++m_nWrites;
        // Ours: on the clipboard's own thread, within a spy cycle.
        if (QThread::currentThread() == thread() && g_bInSpyCycle)
            ++m_nWritesInCycle;
        m_text = content.text->Bytes();
        m_bSecret = false;
        m_formats.clear();
        for (auto& [mimeType, bytes] : content.formats)
            m_formats[mimeType] = std::move(bytes);
        const auto html = m_formats.find("text/html");
        m_html = html == m_formats.end() ? std::string() : html->second->Bytes();
        emit Changed();
    }

    // The bytes of a format beside the text, made now; nullopt when it was not offered.
    std::optional<std::string> Offered(const std::string& mimeType) const
    {
        const auto found = m_formats.find(mimeType);
        if (found == m_formats.end())
            return std::nullopt;
        return found->second->Bytes();
    }

    // Another program's copy, and the moment after it in which the event loop runs; nullopt is
    // content with no text format, such as an image. The cycle it starts may still run.
    void StartCopy(std::optional<std::string> text, bool bSecret = false)
    {
        m_text = std::move(text);
        m_bSecret = bSecret;
        m_formats.clear();
        emit Changed();
        QCoreApplication::processEvents();
    }
    // The same, and the spy cycle it starts run to its end, as a user sees it a moment later;
    // while reads are held, the cycle waits for them and this returns at once.
    void Copy(std::optional<std::string> text, bool bSecret = false)
    {
        StartCopy(std::move(text), bSecret);
        if (!m_bHoldReads)
            QVERIFY2(QTest::qWaitFor([] { return g_bInSpyCycle == 0; }, 30000), "the spy cycle did not end");
    }

    // Answers the newest read held, from the event loop; an older one is never answered.
    void ReleaseRead()
    {
        if (!m_held)
            return;
        QMetaObject::invokeMethod(
            this,
            [this, held = *m_held] {
                if (held.first == m_nRead)
                    emit ReadDone(held.second);
            },
            Qt::QueuedConnection);
        m_held.reset();
    }

    ClipboardContent Current() const
    {
        using Kind = ClipboardContent::Kind;
        if (m_bUnreadable)
            return {Kind::Unreadable, {}};
        if (!m_text)
            return {Kind::NoText, {}};
        if (m_bSecret)
            return {Kind::Secret, {}};
        return {Kind::Text, *m_text};
    }

    std::optional<std::string> m_text;
    std::string m_html; // our write's text/html; empty when it offered none
    std::map<std::string, std::shared_ptr<const CFormatBytes>> m_formats; // our write's, beside the text
    bool m_bSecret = false;
    // As an owner that never answers.
    bool m_bUnreadable = false;
    // As an owner that is slow to answer: reads wait for ReleaseRead.
    bool m_bHoldReads = false;
    int m_nWrites = 0;
    int m_nWritesInCycle = 0;
    int m_nReads = 0;

private:
    int m_nRead = 0;
    std::optional<std::pair<int, ClipboardContent>> m_held;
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

// The desktop services a window is made on, all fakes.
struct CFakeDesktop
{
    CFakeClipboard clipboard;
    CFakeLockKeys lockKeys;
    CFakeHotKey hotKey;
    CFakeBeep beep;
};
