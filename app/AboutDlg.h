#pragma once

#include <QDialog>

class CAboutDlg : public QDialog
{
    Q_OBJECT

public:
    // strClipboard: the clipboard in use, as the desktop services name it; none when empty.
    explicit CAboutDlg(const QString& strClipboard = QString(), QWidget* parent = nullptr);
};
