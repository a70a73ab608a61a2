#pragma once

#include <QObject>

#include <optional>
#include <string>

// The desktop's clipboard (the CLIPBOARD selection, never the primary selection).
class IClipboard : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // True when the clipboard offers a text format, also an empty text.
    virtual bool HasText() const = 0;
    // True when a password manager marked the content as secret: it must be neither read nor
    // replaced.
    virtual bool IsSecret() const = 0;
    // The text as the owner's UTF-8 bytes, invalid sequences included; nullopt when the owner
    // does not answer in time or the transfer fails.
    virtual std::optional<std::string> ReadText() const = 0;
    // Replaces every format on the clipboard with this text alone, or, when html is not empty,
    // with the text and html beside it as text/html, for rich editors. It takes both over.
    virtual void WriteText(std::string text, std::string html) = 0;

signals:
    // Every change of the content, also the one our own write causes; neither news that leaves
    // our last write in place nor a clipboard manager offering our last write again as its own.
    void Changed();
};
