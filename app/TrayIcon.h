#pragma once

#include "spy/SpyView.h"

#include <QIcon>
#include <QSystemTrayIcon>

// The spy switch in the notification area: its image follows the view's spy state, and what the
// mouse does over it goes to the view. No menu: both buttons toggle.
class CTrayIcon : public QSystemTrayIcon
{
    Q_OBJECT

public:
    explicit CTrayIcon(CSpyView& view);

    // Shows the icon with its tip and the image of the view's state; Remove takes it away.
    void Add();
    void Remove();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnStateChanged();
    void OnActivated(ActivationReason reason);
    // The two images in the colours of the application's palette.
    void LoadIcons();

    CSpyView& m_view;
    QIcon m_hIconOn;
    QIcon m_hIconOff;
};
