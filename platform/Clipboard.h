#pragma once

#include <QObject>

#include <string>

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
    std::string text;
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
    // Replaces every format on the clipboard with this text alone, or, when html is not empty,
    // with the text and html beside it as text/html, for rich editors. It takes both over.
    virtual void WriteText(std::string text, std::string html) = 0;
    // At quitting, from the event loop's thread once it has ended: while the clipboard holds our
    // write, keeps it pasteable after this process ends (a clipboard manager takes it over, or a
    // process of ours serves it until another copy replaces it). Bounded in time.
    virtual void HandOver() {}

signals:
    // Every change of the content, also the one our own write causes; neither news that leaves
    // our last write in place nor a clipboard manager offering our last write again as its own.
    void Changed();
    void ReadDone(const ClipboardContent& content);
};
