// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QObject>
#include <QStringList>
#include <QVariant>

// The desktop side of a StatusNotifier tray, on a bus of the test's own: a watcher that owns
// org.kde.StatusNotifierWatcher and keeps the registered items (as KDE's and swaybar's do: an item that registers an
// object path is its sender's unique name plus that path), and a host that reads the items and clicks them the way
// panels do, over their real interfaces (org.kde.StatusNotifierItem, com.canonical.dbusmenu). Written from the
// interfaces' documentation, independently of the app's own item.
class StatusNotifierHostStandIn : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ registeredItems)
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)

public:
    // Connects to the bus at `address` under a connection name of its own. With `hostRegistered`, a host is there
    // from the start; otherwise one comes with registerHost().
    StatusNotifierHostStandIn(const QString& address, bool hostRegistered = true);
    ~StatusNotifierHostStandIn() override;

    // The watcher name is ours (false: the bus refused it, or the connection failed).
    bool isRunning() const { return m_running; }
    QStringList registeredItems() const { return m_items; }
    bool isHostRegistered() const { return m_hostRegistered; }
    int protocolVersion() const { return 0; }
    int registrationCount() const { return m_registrations; }

    // A host comes up, announced as panels announce it.
    void registerHost();

    // One registered item, as "service/path"; the host-side calls below take it.
    struct Reply
    {
        bool ok = false;
        QVariant value;
        QString error;
    };
    Reply itemProperty(const QString& item, const QString& name);
    Reply activate(const QString& item, int x, int y);
    Reply contextMenu(const QString& item, int x, int y);

    struct MenuEntry
    {
        int id = 0;
        QString label;
        QString type;
        bool enabled = true;
        bool visible = true;
    };
    // The item's menu below its root, from GetLayout on the object its Menu property names.
    QList<MenuEntry> menu(const QString& item, QString* error = nullptr);
    // A click on a menu entry, reported as hosts report one.
    Reply clickMenuEntry(const QString& item, int id);

public Q_SLOTS:
    void RegisterStatusNotifierItem(const QString& serviceOrPath);
    void RegisterStatusNotifierHost(const QString& service);

Q_SIGNALS:
    void StatusNotifierItemRegistered(const QString& item);
    void StatusNotifierItemUnregistered(const QString& item);
    void StatusNotifierHostRegistered();
    void StatusNotifierHostUnregistered();

private:
    // A call to the app that keeps this thread's event loop running meanwhile: the app may call back.
    QDBusMessage call(const QDBusMessage& message);
    static QPair<QString, QString> split(const QString& item);

    QString m_connectionName;
    QDBusConnection m_bus;
    QStringList m_items;
    bool m_hostRegistered;
    bool m_running = false;
    int m_registrations = 0;
};
