// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "TrayItem.h"

#include <QDBusConnection>
#include <QIcon>
#include <QString>

class DBusMenuExporter;
class QDBusPendingCallWatcher;
class QDBusServiceWatcher;
class QMenu;
class StatusNotifierWatcherProxy;

// The app's item in a StatusNotifier tray (KDE Plasma, GNOME with the AppIndicator extension, swaybar, waybar and most
// current panels), as the freedesktop StatusNotifierItem and KDE's documents describe it: an org.kde.StatusNotifierItem
// object at /StatusNotifierItem with the icon, title and tooltip, and the menu as com.canonical.dbusmenu at /MenuBar,
// registered with whoever owns org.kde.StatusNotifierWatcher, and again whenever that owner changes (a panel that
// restarts). The item registers by its object path, so the watcher takes the connection's unique name as the service.
//
// Nothing here waits on another process: the owner of the watcher name, the registration and whether a host is there
// are all asked asynchronously, and host() says what is known so far. A watcher that never answers leaves the item
// `unknown` for as long as it stays silent.
class StatusNotifierItem : public TrayItem
{
    Q_OBJECT

public:
    static constexpr auto watcherService = "org.kde.StatusNotifierWatcher";
    static constexpr auto watcherPath = "/StatusNotifierWatcher";
    static constexpr auto itemPath = "/StatusNotifierItem";
    static constexpr auto menuPath = "/MenuBar";

    // `id`: the item's Id, the same in every session (the app's desktop file name). `menu` is exported as it changes;
    // it must outlive the item.
    StatusNotifierItem(const QDBusConnection& bus, const QString& id, QMenu* menu, QObject* parent = nullptr);
    ~StatusNotifierItem() override;

    void start() override;
    Host host() const override { return m_host; }

    // The picture hosts draw when they cannot find the named icon: every size the icon has, in logical pixels.
    void setIcon(const QIcon& icon);
    // The icon by its name in the hicolor theme, for hosts that draw symbolic icons in the panel's own colours. Named
    // only when it is installed (in XDG_DATA_HOME or XDG_DATA_DIRS), with its theme folder as the icon theme path:
    // hosts that cannot find a name show nothing rather than the picture.
    void setThemeIconName(const QString& name);
    void setTitle(const QString& title);

    QString id() const { return m_id; }
    QString title() const { return m_title; }
    QString iconName() const { return m_iconName; }
    QString iconThemePath() const { return m_iconThemePath; }
    QIcon icon() const { return m_icon; }
    QDBusConnection bus() const { return m_bus; }

    // What the D-Bus object reports to the app.
    void activate(const QPoint& position);
    void requestContextMenu(const QPoint& position);

Q_SIGNALS:
    // For the D-Bus object: the icon, title or tooltip changed.
    void iconChanged();
    void titleChanged();

private:
    void watcherOwnerChanged(const QString& owner);
    void registerWithWatcher();
    void registrationFinished(QDBusPendingCallWatcher* call, quint64 generation);
    void askForHost();
    void hostAnswered(QDBusPendingCallWatcher* call, quint64 generation);
    void setHost(Host host);

    QDBusConnection m_bus;
    QString m_id;
    QString m_title;
    QIcon m_icon;
    QString m_iconName;
    QString m_iconThemePath;
    DBusMenuExporter* m_menu;
    QDBusServiceWatcher* m_ownerWatcher = nullptr;
    StatusNotifierWatcherProxy* m_watcher = nullptr;
    QString m_watcherOwner;
    // Counts owners of the watcher name: answers meant for an earlier owner are dropped.
    quint64 m_generation = 0;
    bool m_started = false;
    Host m_host = Host::unknown;
};
