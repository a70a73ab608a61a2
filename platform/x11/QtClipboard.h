#pragma once

#include "platform/Clipboard.h"

#include <QPointer>

class QMimeData;

// The clipboard through QClipboard: X11 on the desktop, in-process on the offscreen platform.
class CQtClipboard : public IClipboard
{
    Q_OBJECT

public:
    explicit CQtClipboard(QObject* parent = nullptr);

    bool HasText() const override;
    std::string ReadText() const override;
    void WriteText(const std::string& text) override;

private:
    void OnDataChanged();

    // Our last write while it is on the clipboard; the clipboard deletes it when replaced.
    QPointer<QMimeData> m_pWritten;
};
