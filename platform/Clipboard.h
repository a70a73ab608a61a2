#pragma once

#include <QObject>

#include <string>

// The desktop's clipboard (the CLIPBOARD selection, never the primary selection).
class IClipboard : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // True when the clipboard offers a text format, also an empty text.
    virtual bool HasText() const = 0;
    // The text as the owner's UTF-8 bytes, invalid sequences included.
    virtual std::string ReadText() const = 0;
    // Replaces every format on the clipboard with this text alone.
    virtual void WriteText(const std::string& text) = 0;

signals:
    // Every change of the content, also the one our own write causes; not news that leaves
    // our last write in place.
    void Changed();
};
