#include "app/TrayIcon.h"

#include "app/ThemedIcon.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <algorithm>
#include <optional>

namespace
{
// Qt's window for the icon in an XEmbed tray; a StatusNotifierItem host has none.
constexpr const char* kEmbeddedIconClass = "QSystemTrayIconSys";

bool IsEmbeddedIcon(const QObject* object)
{
    return object->isWidgetType() && object->inherits(kEmbeddedIconClass);
}

bool HasEmbeddedIcon()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), IsEmbeddedIcon);
}

// A button's press, release and double click, for the left, the right and the middle button.
constexpr TrayMouse kButtonMessages[3][3] = {
    {TrayMouse::LeftButtonDown, TrayMouse::LeftButtonUp, TrayMouse::LeftButtonDoubleClick},
    {TrayMouse::RightButtonDown, TrayMouse::RightButtonUp, TrayMouse::RightButtonDoubleClick},
    {TrayMouse::MiddleButtonDown, TrayMouse::MiddleButtonUp, TrayMouse::MiddleButtonDoubleClick},
};

int ButtonIndex(Qt::MouseButton button)
{
    switch (button)
    {
    case Qt::LeftButton:
        return 0;
    case Qt::RightButton:
        return 1;
    case Qt::MiddleButton:
        return 2;
    default:
        return -1;
    }
}

// The message of a mouse event over the icon's window, if it is one. A release counts only over
// the icon: Qt sends it to the pressed window wherever the pointer went.
std::optional<TrayMouse> MouseMessage(const QObject& watched, const QEvent& event)
{
    const QEvent::Type type = event.type();
    if ((type != QEvent::MouseMove && type != QEvent::MouseButtonPress &&
         type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick) ||
        !IsEmbeddedIcon(&watched))
        return std::nullopt;
    if (type == QEvent::MouseMove)
        return TrayMouse::Move;
    const auto& mouse = static_cast<const QMouseEvent&>(event);
    const int nButton = ButtonIndex(mouse.button());
    const int nKind = type == QEvent::MouseButtonPress ? 0 : type == QEvent::MouseButtonRelease ? 1 : 2;
    const bool bOver = static_cast<const QWidget&>(watched).rect().contains(mouse.position().toPoint());
    if (nButton < 0 || (nKind == 1 && !bOver))
        return std::nullopt;
    return kButtonMessages[nButton][nKind];
}
} // namespace

CTrayIcon::CTrayIcon(CSpyView& view)
    : m_view(view)
{
    LoadIcons();
    connect(&m_view, &CSpyView::StateChanged, this, &CTrayIcon::OnStateChanged);
    connect(this, &QSystemTrayIcon::activated, this, &CTrayIcon::OnActivated);
}

void CTrayIcon::Add()
{
    setToolTip(tr("Toggle spy"));
    OnStateChanged();
    qApp->installEventFilter(this);
    show();
}

void CTrayIcon::Remove()
{
    hide();
    qApp->removeEventFilter(this);
}

void CTrayIcon::LoadIcons()
{
    m_hIconOn = HaloedIcon(QStringLiteral(":/icons/tray-on.svg"), QApplication::palette());
    m_hIconOff = HaloedIcon(QStringLiteral(":/icons/tray-off.svg"), QApplication::palette());
}

void CTrayIcon::OnStateChanged()
{
    setIcon(m_view.m_bSpy ? m_hIconOn : m_hIconOff);
}

bool CTrayIcon::eventFilter(QObject* watched, QEvent* event)
{
    // Qt reports both buttons on the press and a double click as a press and a double click;
    // the icon's own window shows the releases.
    if (const std::optional<TrayMouse> message = MouseMessage(*watched, *event))
        m_view.OnTrayNotify(0, *message);
    else if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange)
    {
        LoadIcons();
        OnStateChanged();
    }
    return QSystemTrayIcon::eventFilter(watched, event);
}

void CTrayIcon::OnActivated(ActivationReason reason)
{
    // In an XEmbed tray the mouse events have said it all.
    if (HasEmbeddedIcon())
        return;
    switch (reason)
    {
    case Trigger:
        m_view.OnTrayNotify(0, TrayMouse::Activate);
        break;
    case Context:
        m_view.OnTrayNotify(0, TrayMouse::ContextMenu);
        break;
    case MiddleClick:
        m_view.OnTrayNotify(0, TrayMouse::SecondaryActivate);
        break;
    case DoubleClick:
        // Where a double click comes as a Trigger and a DoubleClick, it toggles twice.
        m_view.OnTrayNotify(0, TrayMouse::Activate);
        break;
    case Unknown:
        break;
    }
}
