/*
 * Registers global hot keys with the desktop portal over D-Bus. The first Register() asks for a
 * session; the response brings its handle, and all of m_keys is bound to it, as again after later
 * changes. Activated signals of that session become Pressed(), and removing the last key closes
 * it. CPortalProbe asks beforehand whether the portal has the interface, either blocking or
 * through a callback.
 */
#include "platform/wayland/PortalHotKey.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QDBusVariant>

namespace
{
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString kSessionInterface = QStringLiteral("org.freedesktop.portal.Session");
// Bounds the reply to a method call, not the Response signal that follows it, which may wait for
// the user.
constexpr int kCallTimeoutMs = 2000;

// One shortcut as BindShortcuts takes it: (sa{sv}).
struct PortalShortcut
{
    QString strId;
    QVariantMap properties;
};

QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut)
{
    argument.beginStructure();
    argument << shortcut.strId << shortcut.properties;
    argument.endStructure();
    return argument;
}

// qDBusRegisterMetaType() needs both directions to compile.
const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut)
{
    argument.beginStructure();
    argument >> shortcut.strId >> shortcut.properties;
    argument.endStructure();
    return argument;
}

// Id 3 becomes "hotkey3"; OnActivated() builds the same text to find the id again.
QString ShortcutId(int nId)
{
    return QStringLiteral("hotkey%1").arg(nId);
}

// A session handle comes as an object path or, from older portals, as a string.
QString PathOf(const QVariant& value)
{
    return value.metaType() == QMetaType::fromType<QDBusObjectPath>()
               ? value.value<QDBusObjectPath>().path()
               : value.toString();
}

} // namespace

Q_DECLARE_METATYPE(PortalShortcut)

CPortalHotKey::CPortalHotKey(QString strDescription, QObject* parent)
    : IHotKey(parent), m_bus(QDBusConnection::sessionBus()),
      m_strDescription(std::move(strDescription))
{
    qDBusRegisterMetaType<PortalShortcut>();
    // BindShortcuts() puts the whole list in a QVariant, and QtDBus can send only registered
    // types, so the element type alone is not enough.
    qDBusRegisterMetaType<QList<PortalShortcut>>();
    // Qt finds a slot's types by name only once they are registered.
    qRegisterMetaType<QDBusObjectPath>();
    // Connected once for all sessions; OnActivated() picks out the current one.
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("Activated"), this,
                  SLOT(OnActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
}

CPortalHotKey::~CPortalHotKey()
{
    CloseSession();
}

// Ctrl+Shift+S becomes "CTRL+SHIFT+s". Keys other than A to Z and 0 to 9 give an empty text, which
// Register() takes as a refusal.
QString CPortalHotKey::Trigger(QKeyCombination keys)
{
    const int key = keys.key();
    QString strKey;
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        strKey = QChar(u'a' + (key - Qt::Key_A));
    else if (key >= Qt::Key_0 && key <= Qt::Key_9)
        strKey = QChar(u'0' + (key - Qt::Key_0));
    else
        return {};
    QString strTrigger;
    const Qt::KeyboardModifiers modifiers = keys.keyboardModifiers();
    for (const auto& [modifier, name] : {std::pair{Qt::ControlModifier, "CTRL"},
                                         std::pair{Qt::AltModifier, "ALT"},
                                         std::pair{Qt::ShiftModifier, "SHIFT"},
                                         std::pair{Qt::MetaModifier, "LOGO"}})
        if (modifiers & modifier)
            strTrigger += QLatin1String(name) + u'+';
    return strTrigger + strKey;
}

// True means that the key is recorded and asked for, not that the desktop bound it: that answer
// comes later.
bool CPortalHotKey::Register(int nId, QKeyCombination keys)
{
    if (!m_bus.isConnected() || Trigger(keys).isEmpty())
        return false;
    m_keys[nId] = keys;
    // While a session is being created the key just waits in m_keys, and OnSessionCreated() binds
    // it with the others.
    if (!m_strSession.isEmpty())
        BindShortcuts();
    else if (!m_bCreating)
        CreateSession();
    return true;
}

void CPortalHotKey::Unregister(int nId)
{
    // Without a session there is nothing to take back. If one is on its way, OnSessionCreated()
    // works from the keys left by then.
    if (!m_keys.remove(nId) || m_strSession.isEmpty())
        return;
    if (m_keys.isEmpty())
        CloseSession();
    else
        BindShortcuts();
}

// The last argument must be the options map: it is taken off, given the token and put back. The
// returned call covers the method's own reply; the outcome reaches the slot.
QDBusPendingCall CPortalHotKey::CallWithResponse(const QString& strMethod,
                                                 QVariantList arguments, const char* slot)
{
    // The portal answers on a request object named for our connection and a token of ours;
    // we listen there before calling, so that the answer cannot come first.
    const QString strToken = QStringLiteral("snipmark%1").arg(++m_nToken);
    // A connection named ":1.42" becomes "1_42", so token 3 is answered on kPath +
    // "/request/1_42/snipmark3".
    QString strSender = m_bus.baseService().mid(1);
    strSender.replace(u'.', u'_');
    const QString strRequest =
        QStringLiteral("%1/request/%2/%3").arg(kPath, strSender, strToken);
    m_bus.connect(kService, strRequest, kRequestInterface, QStringLiteral("Response"), this, slot);
    QVariantMap options = arguments.takeLast().toMap();
    options.insert(QStringLiteral("handle_token"), strToken);
    arguments.append(options);
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, strMethod);
    call.setArguments(arguments);
    return m_bus.asyncCall(call, kCallTimeoutMs);
}

void CPortalHotKey::CreateSession()
{
    // Set before the call, so that a Register() made meanwhile does not ask for a second session.
    m_bCreating = true;
    QVariantMap options{{QStringLiteral("session_handle_token"), QStringLiteral("snipmark")}};
    const QDBusPendingCall call = CallWithResponse(QStringLiteral("CreateSession"), {options},
                                                   SLOT(OnSessionCreated(uint, QVariantMap)));
    // A portal that refuses at once may be asked again by the next Register().
    auto* watcher = new QDBusPendingCallWatcher(call, this);
    // Handles a failed call only. After a good reply m_bCreating stays set until
    // OnSessionCreated() runs.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        if (watcher->isError())
            m_bCreating = false;
        watcher->deleteLater();
    });
}

void CPortalHotKey::OnSessionCreated(uint nResponse, const QVariantMap& results)
{
    m_bCreating = false;
    // Refused or cancelled: the keys stay in m_keys, and the next Register() asks again.
    if (nResponse != 0)
        return;
    m_strSession = PathOf(results.value(QStringLiteral("session_handle")));
    // The keys may all have been unregistered while the session was being created.
    if (m_keys.isEmpty())
        CloseSession();
    else
        BindShortcuts();
}

void CPortalHotKey::BindShortcuts()
{
    QList<PortalShortcut> shortcuts;
    for (auto key = m_keys.cbegin(); key != m_keys.cend(); ++key)
        shortcuts.append({ShortcutId(key.key()),
                          {{QStringLiteral("description"), m_strDescription},
                           {QStringLiteral("preferred_trigger"), Trigger(key.value())}}});
    // The empty map at the end is the options map that CallWithResponse() expects there.
    CallWithResponse(QStringLiteral("BindShortcuts"),
                     {QVariant::fromValue(QDBusObjectPath(m_strSession)),
                      QVariant::fromValue(shortcuts), QString(), QVariantMap()},
                     SLOT(OnBound(uint, QVariantMap)));
}

void CPortalHotKey::OnBound(uint, const QVariantMap&)
{
    // Whatever the desktop bound, or refused, its activations tell.
}

void CPortalHotKey::OnActivated(const QDBusObjectPath& session, const QString& strShortcut,
                                qulonglong, const QVariantMap&)
{
    // Skips other sessions; once CloseSession() has cleared the path, late activations match
    // nothing.
    if (session.path() != m_strSession)
        return;
    // keys() returns a copy and the loop ends with the signal, so a slot may register or
    // unregister keys.
    for (const int nId : m_keys.keys())
        if (ShortcutId(nId) == strShortcut)
            return emit Pressed(nId);
}

void CPortalHotKey::CloseSession()
{
    if (m_strSession.isEmpty())
        return;
    m_bus.asyncCall(QDBusMessage::createMethodCall(kService, m_strSession, kSessionInterface,
                                                   QStringLiteral("Close")));
    // Cleared without waiting for the reply, so that the next Register() creates a new session.
    m_strSession.clear();
}

// Sends the question at once, so that work done before Offers() shortens its wait.
CPortalProbe::CPortalProbe()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage get = QDBusMessage::createMethodCall(
        kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    // A portal without the interface answers with an error. Any proper reply counts as a yes; the
    // version itself is not looked at.
    get.setArguments({kInterface, QStringLiteral("version")});
    m_call = bus.asyncCall(get, kCallTimeoutMs);
}

bool CPortalProbe::Offers()
{
    if (!m_call)
        return false;
    // Blocks for the call's timeout at most; running out of time gives an error reply and so
    // false.
    m_call->waitForFinished();
    return m_call->reply().type() == QDBusMessage::ReplyMessage;
}

void CPortalProbe::WhenAnswered(QObject* pContext, std::function<void(bool)> answered) const
{
    if (!m_call)
    {
        // Queued, so that without a bus too the answer comes after this call has returned.
        QMetaObject::invokeMethod(pContext, [answered] { answered(false); }, Qt::QueuedConnection);
        return;
    }
    // Child of pContext, which also receives the signal: if it is destroyed first, answered is not
    // called.
    auto* watcher = new QDBusPendingCallWatcher(*m_call, pContext);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, pContext, [watcher, answered] {
        // Takes effect only back in the event loop, so the reply can still be read below.
        watcher->deleteLater();
        answered(watcher->reply().type() == QDBusMessage::ReplyMessage);
    });
}

bool PortalOffersGlobalShortcuts()
{
    return CPortalProbe().Offers();
}
