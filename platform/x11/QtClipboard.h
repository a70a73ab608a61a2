#pragma once

#include "platform/Clipboard.h"
#include "platform/x11/X11SelectionReader.h"
#include "platform/x11/X11SelectionServer.h"

#include <QAbstractNativeEventFilter>
#include <QElapsedTimer>
#include <QPointer>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

class CWrittenText;

// The clipboard through QClipboard: X11 on the desktop, in-process on the offscreen platform.
// On X11 it also watches who reads our write and who takes the clipboard over after it, to tell
// a clipboard manager's re-offer of our write from a new copy.
class CQtClipboard : public IClipboard, private QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    explicit CQtClipboard(QObject* parent = nullptr);
    ~CQtClipboard() override;

    bool HasText() const override;
    bool IsSecret() const override;
    std::optional<std::string> ReadText() const override;
    void WriteText(std::string text, std::string html) override;

private:
    void OnQtDataChanged();
    void OnOwnerChanged();
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    // The X client of a window: its process and the window numbers it is given.
    uint64_t ClientOf(uint32_t window) const;
    // The window that owns the clipboard now; none when not on X11.
    uint32_t OwnerWindow() const;
    bool IsReofferOfOurWrite(uint64_t client);
    // Another program's content, read over a connection of our own: its formats (asked once a
    // change) and its text in the first of the text formats it offers.
    bool ReadsForeignContent() const;
    const std::vector<uint32_t>& ForeignTargets() const;
    uint32_t ForeignTextTarget() const;

    std::unique_ptr<CX11SelectionReader> m_pReader;
    // The formats of the content since the last change; none when its owner did not answer.
    mutable std::optional<std::vector<uint32_t>> m_targets;
    // Text formats in the order we take them, and the password managers' hint.
    std::vector<uint32_t> m_textTargets;
    uint32_t m_nHintTarget = 0;

    // Our last write while it is on the clipboard; the clipboard deletes it when replaced.
    QPointer<CWrittenText> m_pWritten;
    // Hands our write to other programs over X11; the formats it serves itself.
    std::unique_ptr<CX11SelectionServer> m_pServer;
    std::vector<uint32_t> m_servedTargets;

    // X11 only: our connection, the mask that gives a window's client, our own windows' client
    // part, and the atoms we look for.
    void* m_pConnection = nullptr;
    uint32_t m_nClientMask = 0;
    uint32_t m_nOurWindows = 0;
    uint32_t m_nClipboardAtom = 0;
    uint32_t m_nTargetsAtom = 0;
    uint32_t m_nTimestampAtom = 0;
    // The event type of XFixes' news of a new owner; 0 without XFixes.
    int m_nOwnerNotifyEvent = 0;
    QElapsedTimer m_clock;
    // The clients that read our write while we held the clipboard, with the time (of m_clock)
    // of their last request or transfer step.
    std::map<uint64_t, qint64> m_readers;
    // The client that re-offered our write last and holds it still, and when.
    uint64_t m_nReofferer = 0;
    qint64 m_nReofferedAt = 0;
    // Clients that have once re-offered our write: clipboard managers.
    std::set<uint64_t> m_managers;
};
