// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDBusConnection>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

class QAction;
class QMenu;

// A QMenu as a com.canonical.dbusmenu object: the menu a StatusNotifier host draws for an item (KDE Plasma, GNOME's
// AppIndicator extension, waybar). Each action of the menu is one item below the root (id 0), labelled, enabled and
// shown as the action is, separators as separators; a click the host reports triggers the action. Any change to the
// menu's actions is announced as a new layout revision, which hosts answer by reading the layout again. Submenus are
// not exported: the tray menu has none.
class DBusMenuExporter : public QObject
{
    Q_OBJECT

public:
    explicit DBusMenuExporter(QMenu* menu, QObject* parent = nullptr);
    ~DBusMenuExporter() override;

    // Serves the menu at `path` on `bus`. Only this process's own table of objects changes: nothing is sent.
    bool registerOn(const QDBusConnection& bus, const QString& path);

    uint revision() const { return m_revision; }
    // The items' ids in menu order; 0 is the root.
    QList<int> itemIds() const;
    // The properties of an item (all of them when `names` is empty), in the protocol's terms: "type", "label",
    // "enabled", "visible", "children-display". Nothing for an unknown id.
    QVariantMap properties(int id, const QStringList& names = {}) const;
    bool contains(int id) const { return id == 0 || m_actions.contains(id); }
    // What the host reports: a "clicked" event triggers the item's action once the current call has been answered.
    void handleEvent(int id, const QString& eventId);

Q_SIGNALS:
    void layoutUpdated(uint revision, int parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addItem(QAction* action);
    void menuChanged();

    QPointer<QMenu> m_menu;
    // Ids stay with their action for the life of the exporter, as hosts cache items by id.
    QHash<int, QPointer<QAction>> m_actions;
    QHash<QAction*, int> m_ids;
    int m_nextId = 1;
    uint m_revision = 1;
    bool m_changePending = false;
};
