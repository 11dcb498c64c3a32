// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <optional>

// One entry of the portal's a(sa{sv}) shortcut lists.
struct FakePortalShortcut
{
    QString id;
    QVariantMap properties;
};
Q_DECLARE_METATYPE(FakePortalShortcut)

inline QDBusArgument& operator<<(QDBusArgument& argument, const FakePortalShortcut& shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

inline const QDBusArgument& operator>>(const QDBusArgument& argument, FakePortalShortcut& shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

// The GlobalShortcuts interface of xdg-desktop-portal as an app sees it, under the portal's real service name and
// path on whatever bus the test gives it: CreateSession and BindShortcuts return a Request object path built from
// the caller's name and its handle_token, and answer later through that Request's Response signal; sessions are
// closed through org.freedesktop.portal.Session.Close; presses arrive as Activated. The desktop's side (what it
// binds, whether the user confirms) is set by the test.
class FakeGlobalShortcutsPortal : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.GlobalShortcuts")
    Q_PROPERTY(uint version READ version)

public:
    static constexpr auto service = "org.freedesktop.portal.Desktop";
    static constexpr auto path = "/org/freedesktop/portal/desktop";

    explicit FakeGlobalShortcutsPortal(const QDBusConnection& bus)
        : m_bus(bus)
        , m_sessions(this)
    {
        qDBusRegisterMetaType<FakePortalShortcut>();
        qDBusRegisterMetaType<QList<FakePortalShortcut>>();
        m_registered = m_bus.registerObject(QString::fromLatin1(path), this,
                                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals
                                                | QDBusConnection::ExportAllProperties)
            && m_bus.registerVirtualObject(QStringLiteral("/org/freedesktop/portal/desktop/session"), &m_sessions,
                                           QDBusConnection::SubPath)
            && m_bus.registerService(QString::fromLatin1(service));
    }
    ~FakeGlobalShortcutsPortal() override
    {
        m_bus.unregisterService(QString::fromLatin1(service));
        m_bus.unregisterObject(QStringLiteral("/org/freedesktop/portal/desktop/session"),
                               QDBusConnection::UnregisterTree);
        m_bus.unregisterObject(QString::fromLatin1(path));
    }

    bool isRegistered() const { return m_registered; }
    uint version() const { return 1; }

    // The desktop's answers. `boundTrigger`: the trigger it reports having bound; empty: the preferred trigger the
    // app asked for, as is.
    uint bindResponse = 0;
    QString boundTrigger;
    // Hold the Response to BindShortcuts back, as a desktop does while its dialog is open.
    bool holdsBind = false;

    // What the app asked for.
    QStringList openSessions;
    QStringList closedSessions;
    QStringList preferredTriggers;
    QStringList descriptions;

    // A press of the bound shortcut, on `session` (the newest open one by default).
    void press(const QString& shortcutId, std::optional<QString> session = std::nullopt)
    {
        Q_EMIT Activated(QDBusObjectPath(session.value_or(openSessions.value(openSessions.size() - 1))), shortcutId, 42,
                         {});
    }
    // The user picked another trigger in the desktop's settings.
    void changeTrigger(const QString& shortcutId, const QString& triggerDescription)
    {
        QVariantMap properties { { QStringLiteral("description"), QStringLiteral("changed") },
                                 { QStringLiteral("trigger_description"), triggerDescription } };
        Q_EMIT ShortcutsChanged(QDBusObjectPath(openSessions.constLast()),
                                QList<FakePortalShortcut> { { shortcutId, properties } });
    }
    // Sends the Response held back by holdsBind.
    void releaseBind() { respond(m_heldPath, m_heldResponse, m_heldResults); }

public Q_SLOTS:
    QDBusObjectPath CreateSession(const QVariantMap& options)
    {
        const QString session
            = QStringLiteral("/org/freedesktop/portal/desktop/session/%1/%2")
                  .arg(callerElement(), options.value(QStringLiteral("session_handle_token")).toString());
        openSessions.append(session);
        const QString request = requestPath(options);
        respond(request, 0, { { QStringLiteral("session_handle"), session } });
        return QDBusObjectPath(request);
    }

    QDBusObjectPath BindShortcuts(const QDBusObjectPath& session, const QList<FakePortalShortcut>& shortcuts,
                                  const QString&, const QVariantMap& options)
    {
        const QString request = requestPath(options);
        QList<FakePortalShortcut> bound;
        for (const FakePortalShortcut& shortcut : shortcuts) {
            const QString preferred = shortcut.properties.value(QStringLiteral("preferred_trigger")).toString();
            preferredTriggers.append(preferred);
            descriptions.append(shortcut.properties.value(QStringLiteral("description")).toString());
            bound.append(
                { shortcut.id,
                  { { QStringLiteral("description"), shortcut.properties.value(QStringLiteral("description")) },
                    { QStringLiteral("trigger_description"), boundTrigger.isEmpty() ? preferred : boundTrigger } } });
        }
        QVariantMap results;
        if (bindResponse == 0)
            results.insert(QStringLiteral("shortcuts"), QVariant::fromValue(bound));
        if (!openSessions.contains(session.path())) {
            respond(request, 2, {});
        } else if (holdsBind) {
            m_heldPath = request;
            m_heldResponse = bindResponse;
            m_heldResults = results;
        } else {
            respond(request, bindResponse, results);
        }
        return QDBusObjectPath(request);
    }

Q_SIGNALS:
    void Activated(const QDBusObjectPath& session, const QString& shortcutId, qulonglong timestamp,
                   const QVariantMap& options);
    void ShortcutsChanged(const QDBusObjectPath& session, const QList<FakePortalShortcut>& shortcuts);

private:
    // org.freedesktop.portal.Session.Close on every session path.
    class Sessions : public QDBusVirtualObject
    {
    public:
        explicit Sessions(FakeGlobalShortcutsPortal* portal)
            : m_portal(portal)
        {
        }
        QString introspect(const QString&) const override { return QString(); }
        bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
        {
            if (message.interface() != QStringLiteral("org.freedesktop.portal.Session")
                || message.member() != QStringLiteral("Close"))
                return false;
            m_portal->openSessions.removeAll(message.path());
            m_portal->closedSessions.append(message.path());
            if (!message.isReplyRequired())
                return true;
            return connection.send(message.createReply());
        }

    private:
        FakeGlobalShortcutsPortal* m_portal;
    };

    // The caller's unique name as the portal writes it into object paths: ":1.42" is "1_42".
    QString callerElement() const
    {
        QString sender = message().service();
        return sender.remove(0, 1).replace(u'.', u'_');
    }
    QString requestPath(const QVariantMap& options) const
    {
        return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
            .arg(callerElement(), options.value(QStringLiteral("handle_token")).toString());
    }
    // Queued: the real portal answers after it has returned the request's path.
    void respond(const QString& request, uint response, const QVariantMap& results)
    {
        QDBusMessage signal = QDBusMessage::createSignal(request, QStringLiteral("org.freedesktop.portal.Request"),
                                                         QStringLiteral("Response"));
        signal << response << results;
        QMetaObject::invokeMethod(
            this, [this, signal] { m_bus.send(signal); }, Qt::QueuedConnection);
    }

    QDBusConnection m_bus;
    Sessions m_sessions;
    bool m_registered = false;
    QString m_heldPath;
    uint m_heldResponse = 0;
    QVariantMap m_heldResults;
};
