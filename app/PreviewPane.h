#pragma once

#include <QTextBrowser>

#include <string>

// View ▸ Preview: the last result rendered as a page shows it, with the shipped stylesheet, in a
// fixed-pitch font; on a dark palette in the dark block's colours on its background. It renders
// only while it shows, and of a result too big to render quickly only the beginning.
class CPreviewPane : public QTextBrowser
{
    Q_OBJECT

public:
    explicit CPreviewPane(QWidget* parent = nullptr);

    void SetResult(const std::string& strResult);

protected:
    void showEvent(QShowEvent* event) override;
    // A switch of the desktop's theme, to a dark one for instance.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Render();
    // The stylesheet and the colours of the palette now.
    void FollowPalette();

    std::string m_strShown; // the result, or its beginning
    size_t m_nResultSize = 0;
    bool m_bStale = false;

};
