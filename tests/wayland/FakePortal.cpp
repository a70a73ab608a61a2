// The desktop portal's GlobalShortcuts for the tests, on the session bus: sessions, bound
// shortcuts said on standard output ("bound ID TRIGGER DESCRIPTION", "closed"), and a line
// "activate ID" on standard input sent as Activated to the last session. Says "ready" once it
// has the portal's name. Usage: fake_portal [held]; held, it answers no call until a first line
// comes on standard input.

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

// Outside any unnamed namespace: the slots name it, and QtDBus finds it by that name.
struct Shortcut
{
    QString strId;
    QVariantMap properties;
};

// Writes one (sa{sv}) D-Bus structure. The fields must go out in the order operator>> takes them,
// as that order is also the signature callers have to match.
QDBusArgument& operator<<(QDBusArgument& argument, const Shortcut& shortcut)
{
    argument.beginStructure();
    argument << shortcut.strId << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, Shortcut& shortcut)
{
    argument.beginStructure();
    argument >> shortcut.strId >> shortcut.properties;
    argument.endStructure();
    return argument;
}

Q_DECLARE_METATYPE(Shortcut)

namespace
{
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");

// Flushed line by line: standard output is fully buffered on a pipe, so a test waiting for the
// line would otherwise not see it.
void Say(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// The object path for a caller's request or session: the portal's naming.
QString PathFor(const QString& kind, const QDBusMessage& message, const QVariantMap& options,
                const QString& tokenKey)
{
    // The sender is the caller's unique bus name, and a path element allows no dots: ":1.42"
    // becomes "1_42", giving kPath + "/request/1_42/TOKEN".
    QString sender = message.service().mid(1);
    sender.replace(u'.', u'_');
    return QStringLiteral("%1/%2/%3/%4").arg(kPath, kind, sender, options.value(tokenKey).toString());
}

// The zero timer fires once control is back in the event loop, after the calling slot has returned
// its request path. The lambda copies its arguments because it outlives that call.
void Respond(const QString& request, const QVariantMap& results)
{
    // After the call's reply, as a portal does.
    QTimer::singleShot(0, [request, results] {
        QDBusMessage response = QDBusMessage::createSignal(
            request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        // Response code 0 means success; the u suffix makes it the unsigned integer the signal's
        // signature requires.
        response << 0u << results;
        QDBusConnection::sessionBus().send(response);
    });
}

} // namespace

class CFakeSession : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Session")

public slots:
    void Close()
    {
        Say(QStringLiteral("closed"));
        // Not a plain delete, as QtDBus is still calling into this object. Its destruction also
        // takes the path off the bus.
        deleteLater();
    }
};

// Exported through its parent: registering that object publishes its adaptors' slots, properties
// and signals under the interface named here.
class CFakeGlobalShortcuts : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.GlobalShortcuts")
    Q_PROPERTY(uint version READ version)

public:
    explicit CFakeGlobalShortcuts(QObject* parent) : QDBusAbstractAdaptor(parent) {}
    uint version() const { return 1; }
    void Activate(const QString& strId)
    {
        emit Activated(QDBusObjectPath(m_strSession), strId, 0, {});
    }

public slots:
    // QtDBus fills in the trailing message itself, so it is no part of the D-Bus signature;
    // PathFor needs it for the sender.
    QDBusObjectPath CreateSession(const QVariantMap& options, const QDBusMessage& message)
    {
        const QString request = PathFor(QStringLiteral("request"), message, options,
                                        QStringLiteral("handle_token"));
        // A newer session replaces the older one here, which then gets no more activations and no
        // answer to BindShortcuts.
        m_strSession = PathFor(QStringLiteral("session"), message, options,
                               QStringLiteral("session_handle_token"));
        // The connection does not own the session object; it lives until its Close() is called.
        QDBusConnection::sessionBus().registerObject(m_strSession, new CFakeSession,
                                                     QDBusConnection::ExportAllSlots);
        Respond(request, {{QStringLiteral("session_handle"),
                           QVariant::fromValue(QDBusObjectPath(m_strSession))}});
        return QDBusObjectPath(request);
    }

    QDBusObjectPath BindShortcuts(const QDBusObjectPath& session, const QList<Shortcut>& shortcuts,
                                  const QString&, const QVariantMap& options,
                                  const QDBusMessage& message)
    {
        const QString request = PathFor(QStringLiteral("request"), message, options,
                                        QStringLiteral("handle_token"));
        for (const Shortcut& shortcut : shortcuts)
            Say(QStringLiteral("bound %1 %2 %3")
                    .arg(shortcut.strId,
                         shortcut.properties.value(QStringLiteral("preferred_trigger")).toString(),
                         shortcut.properties.value(QStringLiteral("description")).toString()));
        // For any other session the call still returns a request path, but no Response follows.
        if (session.path() == m_strSession)
            Respond(request, {});
        return QDBusObjectPath(request);
    }

signals:
    void Activated(const QDBusObjectPath& session, const QString& shortcut, qulonglong timestamp,
                   const QVariantMap& options);

private:
    // Path of the session created last. Close() does not reset it, so a later "activate" still
    // emits Activated for the closed session.
    QString m_strSession;
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qDBusRegisterMetaType<Shortcut>();
    qDBusRegisterMetaType<QList<Shortcut>>();
    QObject portal;
    auto* shortcuts = new CFakeGlobalShortcuts(&portal);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(kPath, &portal) ||
        !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")))
    {
        std::fprintf(stderr, "fake_portal: cannot take the portal's name\n");
        return 1;
    }
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        std::string line;
        if (!std::getline(std::cin, line))
            return app.quit();
        if (line.rfind("activate ", 0) == 0)
            shortcuts->Activate(QString::fromStdString(line.substr(9)));
    });
    Say(QStringLiteral("ready"));
    std::string line;
    // The calls wait on the bus meanwhile: they are answered on this thread.
    if (argc == 2 && std::strcmp(argv[1], "held") == 0 && !std::getline(std::cin, line))
        return 0;
    return app.exec();
}

#include "FakePortal.moc"
