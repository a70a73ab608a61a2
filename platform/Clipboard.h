#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// What one read of the clipboard found.
struct ClipboardContent
{
    enum class Kind
    {
        Text,       // text: the owner's bytes (UTF-8 as sent, invalid sequences included)
        NoText,     // the content offers no text format (a picture alone)
        Secret,     // a password manager marked it (x-kde-passwordManagerHint): neither read nor replaced
        Unreadable, // the owner did not answer in time, or the transfer failed
    };
    Kind kind = Kind::Unreadable;
    // Mutable, so that the receiver of IClipboard::ReadDone may take it over: a second whole
    // copy of a large text would add its size to the peak.
    mutable std::string text;
};

// The bytes of one format of our write: given, or made when a program first asks for them, once,
// on whichever thread asks (a picture costs far more than the text, and is seldom pasted).
class CFormatBytes
{
public:
    explicit CFormatBytes(std::string bytes) : m_bytes(std::move(bytes)) {}
    // Bytes that cannot be made (no memory) are empty.
    explicit CFormatBytes(std::function<std::string()> make) : m_make(std::move(make)) {}
    CFormatBytes(const CFormatBytes&) = delete;
    CFormatBytes& operator=(const CFormatBytes&) = delete;

    const std::string& Bytes() const
    {
        std::call_once(m_once, [this] {
            if (!m_make)
                return;
            try
            {
                m_bytes = m_make();
            }
            catch (...)
            {
                std::string().swap(m_bytes);
            }
            m_make = nullptr;
        });
        return m_bytes;
    }

private:
    mutable std::once_flag m_once;
    mutable std::function<std::string()> m_make;
    mutable std::string m_bytes;
};

// What we write to the clipboard: a text, offered in every text type, and other formats beside
// it, each a MIME type with its bytes (text/html, text/rtf, image/png).
struct WrittenContent
{
    std::shared_ptr<const CFormatBytes> text;
    std::vector<std::pair<std::string, std::shared_ptr<const CFormatBytes>>> formats;

    void Add(std::string mimeType, std::shared_ptr<const CFormatBytes> bytes)
    {
        formats.emplace_back(std::move(mimeType), std::move(bytes));
    }
};

// The desktop's clipboard (the CLIPBOARD selection, never the primary selection).
class IClipboard : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Starts one read of the whole current content (its formats, the secret mark, its text).
    // ReadDone follows from the event loop, never from within Read(), exactly once per Read()
    // unless a newer Read() supersedes it (the older one is then abandoned and never reported).
    // Nothing waits on the calling thread; each step and the whole transfer are bounded in time.
    virtual void Read() = 0;
    // Replaces every format on the clipboard with the content, which it takes over.
    virtual void Write(WrittenContent content) = 0;
    // The text alone, or, when html is not empty, with html beside it as text/html.
    void WriteText(std::string text, std::string html);
    // At quitting, from the event loop's thread once it has ended: while the clipboard holds our
    // write, keeps it pasteable after this process ends (a clipboard manager takes it over, or a
    // process of ours serves it until another copy replaces it). Bounded in time.
    virtual void HandOver() {}

signals:
    // Every change of the content, also the one our own write causes; neither news that leaves
    // our last write in place nor a clipboard manager offering our last write again as its own.
    void Changed();
    // The content's text is the receivers' to take over (the spy moves it away rather than copy
    // it): it is gone once the signal returns.
    void ReadDone(const ClipboardContent& content);
};

inline void IClipboard::WriteText(std::string text, std::string html)
{
    WrittenContent content{std::make_shared<const CFormatBytes>(std::move(text)), {}};
    if (!html.empty())
        content.Add("text/html", std::make_shared<const CFormatBytes>(std::move(html)));
    Write(std::move(content));
}
