#pragma once

#include <QTextBrowser>

#include <string>

// View ▸ Preview: the last result rendered as a page shows it, with the shipped stylesheet. It
// renders only while it shows, and of a result too big to render quickly only the beginning.
class CPreviewPane : public QTextBrowser
{
    Q_OBJECT

public:
    explicit CPreviewPane(QWidget* parent = nullptr);

    void SetResult(const std::string& strResult);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Render();

    std::string m_strShown; // the result, or its beginning
    size_t m_nResultSize = 0;
    bool m_bStale = false;
};
