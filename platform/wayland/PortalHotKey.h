#pragma once

#include "platform/HotKey.h"

#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QMap>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

class QDBusObjectPath;

// Hot keys through the desktop portal's GlobalShortcuts interface: one session of ours, whose
// shortcuts the desktop binds (it may ask the user, or let the user change the keys), and whose
// activations come as presses, whatever program has the focus. Every call to the portal is
// asynchronous; a portal that refuses leaves the keys without effect.
class CPortalHotKey : public IHotKey
{
    Q_OBJECT

public:
    // strDescription: what the desktop shows for the shortcuts, such as in its settings.
    explicit CPortalHotKey(QString strDescription, QObject* parent = nullptr);
    ~CPortalHotKey() override;

    // Offers keys to the portal as the shortcut's preferred trigger; false without a session
    // bus, or for keys the portal's notation cannot name.
    bool Register(int nId, QKeyCombination keys) override;
    void Unregister(int nId) override;

    // The keys in the portal's notation, such as "CTRL+ALT+SHIFT+s"; empty for keys other than
    // letters and digits.
    static QString Trigger(QKeyCombination keys);

private slots:
    void OnSessionCreated(uint nResponse, const QVariantMap& results);
    void OnBound(uint nResponse, const QVariantMap& results);
    void OnActivated(const QDBusObjectPath& session, const QString& strShortcut,
                     qulonglong nTimestamp, const QVariantMap& options);

private:
    // Calls a method of the portal that answers through a request object, whose Response
    // goes to slot; the last argument is the call's options.
    QDBusPendingCall CallWithResponse(const QString& strMethod, QVariantList arguments,
                                      const char* slot);
    void CreateSession();
    void BindShortcuts();
    void CloseSession();

    QDBusConnection m_bus;
    QString m_strDescription;
    QMap<int, QKeyCombination> m_keys;
    // The session once the portal made it; a session asked for and not yet made.
    QString m_strSession;
    bool m_bCreating = false;
    int m_nToken = 0;
};

// Asks the session bus's desktop portal at once whether it offers GlobalShortcuts; the answer,
// bounded in time, is waited for by Offers(), or told to WhenAnswered's function from the event
// loop.
class CPortalProbe
{
public:
    CPortalProbe();
    bool Offers();
    // answered is not called once pContext is gone.
    void WhenAnswered(QObject* pContext, std::function<void(bool bOffers)> answered) const;

private:
    std::optional<QDBusPendingCall> m_call;
};

// True when the session bus's desktop portal offers GlobalShortcuts.
bool PortalOffersGlobalShortcuts();
