#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

#include <functional>

// A modal exec() runs its own event loop; these act on what it shows from a timer, so that no
// message box or dialog blocks a test.

// Closes every message box that shows while it lives, with its OK button, and keeps the texts.
class CMessageBoxCloser
{
public:
    CMessageBoxCloser()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
                {
                    m_texts.append(box->text());
                    m_icons.append(box->icon());
                    box->button(QMessageBox::Ok)->click();
                }
        });
        m_timer.start(5);
    }

    QStringList m_texts;
    QList<QMessageBox::Icon> m_icons;

private:
    QTimer m_timer;
};

// Hands the first modal dialog of class T that shows to drive, which is to close it.
template <class T>
class CWhenModal
{
public:
    explicit CWhenModal(std::function<void(T&)> drive) : m_drive(std::move(drive))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget()))
            {
                m_timer.stop();
                ++m_nShown;
                m_drive(*dialog);
            }
        });
        m_timer.start(5);
    }

    int m_nShown = 0;

private:
    std::function<void(T&)> m_drive;
    QTimer m_timer;
};
