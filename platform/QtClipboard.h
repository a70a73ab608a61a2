#pragma once

#include "platform/Backend.h"
#include "platform/Clipboard.h"

#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class CWrittenText;
class QMimeData;

// The clipboard as Qt has it in this process: our write, its bytes held once, and content that
// Qt serves without asking another program (the offscreen platform's, or ours). The desktop
// backends build on it for what only they can do: hear of other programs' copies, read them
// without waiting and serve our write to them.
class CQtClipboard : public IClipboard
{
    Q_OBJECT

public:
    explicit CQtClipboard(QObject* parent = nullptr);
    ~CQtClipboard() override;

    // Reads Qt's content at once and reports it from the event loop.
    void Read() override;
    void Write(WrittenContent content) override;

    static const QString kTextFormat;
    static const QString kUtf8TextFormat;
    static const QString kHtmlFormat;
    static const QString kPasswordManagerHint;

    // The keeper: the process of ours that serves a write after we quit (snipmark
    // --serve-clipboard). It reads the write from its input, as StartKeeper puts it there;
    // ReadKept gives it back, nothing when the input is no such write.
    static const char kKeeperOption[];
    static std::optional<WrittenContent> ReadKept(const std::string& bytes);

    // The platform Qt runs on; before the application exists, the one PrepareQtPlatform gives it.
    static QString QtPlatform();

protected:
    // Takes the write over as ours without handing it to Qt; Write does this, then hands it to
    // Qt. What the backends offer of it, they take from Written().
    void KeepWrite(WrittenContent content);
    const WrittenContent& Written() const;
    // Another program's copy replaced our write: its bytes go now, before that copy is read and
    // converted, rather than at our next write. A transfer under way keeps what it sends. Not
    // while Qt takes a write of ours over, which tells of a change before HoldsOurWrite holds.
    void ReleaseWrite();
    // Starts the keeper with our write, then lets the event loop run until stillOurs turns false
    // (the keeper took the clipboard over), two seconds at most.
    void StartKeeper(const std::function<bool()>& stillOurs) const;
    // Qt's clipboard changed; emits Changed unless our write is still in place.
    virtual void OnQtDataChanged();
    // Our last write while it is the content; null once another copy replaced it.
    bool HoldsOurWrite() const;
    std::shared_ptr<const std::string> OurText() const;
    // The bytes of our last write in a format, shared; null when it does not offer the format.
    std::shared_ptr<const std::string> WrittenBytes(const QString& format) const;
    // The same before its bytes are made, for a format made on request.
    std::shared_ptr<const CFormatBytes> WrittenFormat(const QString& format) const;
    // A read that supersedes every earlier one, and its report from the event loop: dropped when
    // a newer read has begun meanwhile. Report may be called from any thread.
    uint64_t BeginRead();
    void Report(uint64_t nRead, ClipboardContent content);
    // The content as Qt's QMimeData holds it: for ours and the offscreen platform's only, as Qt
    // would wait for another program's answer.
    static ClipboardContent ReadQtContent();

private:
    WrittenContent m_written;
    // Our last write while it is on Qt's clipboard; the clipboard deletes it when replaced.
    QPointer<CWrittenText> m_pWritten;
    uint64_t m_nRead = 0;
};

// The Qt-only base: always usable, this program's clipboard alone, no hot key.
extern const ClipboardBackend kQtBackend;
