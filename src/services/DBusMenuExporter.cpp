// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DBusMenuExporter.h"

#include <QAction>
#include <QActionEvent>
#include <QDBusAbstractAdaptor>
#include <QDBusArgument>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// One node of GetLayout's answer, (ia{sv}av): the id, the properties, and the children, each a variant holding a node.
struct DBusMenuLayoutItem
{
    // 0 is the root; the exporter numbers its actions from 1.
    int id = 0;
    QVariantMap properties;
    // Filled for the root only, since the exported menu has a single level; other nodes send an
    // empty array.
    QList<DBusMenuLayoutItem> children;
};

// An item's properties, (ia{sv}), as GetGroupProperties answers and ItemsPropertiesUpdated announces them.
struct DBusMenuItem
{
    int id = 0;
    QVariantMap properties;
};

// The names of removed properties of an item, (ias).
struct DBusMenuItemKeys
{
    int id = 0;
    QStringList names;
};

// One event of EventGroup, (isvu).
struct DBusMenuEvent
{
    int id = 0;
    QString eventId;
    QDBusVariant data;
    uint timestamp = 0;
};

} // namespace

// The macro specialises a Qt template and has to stand at global scope, so the unnamed namespace
// is closed before these four and reopened after them.
Q_DECLARE_METATYPE(DBusMenuLayoutItem)
Q_DECLARE_METATYPE(DBusMenuItem)
Q_DECLARE_METATYPE(DBusMenuItemKeys)
Q_DECLARE_METATYPE(DBusMenuEvent)

namespace {

// The order of writes here is the wire signature, and Qt derives that signature by running this
// operator on a default-constructed item. An item without children must therefore still write a
// complete, typed array.
QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuLayoutItem& item)
{
    argument.beginStructure();
    argument << item.id << item.properties;
    // The element type is named explicitly because an empty array has no element to take it from.
    argument.beginArray(QMetaType::fromType<QDBusVariant>());
    // A D-Bus signature cannot refer to itself, so a child travels inside a variant instead of as
    // a nested structure.
    for (const DBusMenuLayoutItem& child : item.children)
        argument << QDBusVariant(QVariant::fromValue(child));
    argument.endArray();
    argument.endStructure();
    return argument;
}

// Must read the fields in exactly the order the writing operator puts them.
const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuLayoutItem& item)
{
    argument.beginStructure();
    argument >> item.id >> item.properties;
    argument.beginArray();
    // The target may already hold children from earlier use, and the loop below only appends.
    item.children.clear();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        // The variant holds a still undecoded structure; the cast runs this same operator on it,
        // so deeper levels are read by recursion.
        item.children.append(qdbus_cast<DBusMenuLayoutItem>(child.variant()));
    }
    argument.endArray();
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuItem& item)
{
    argument.beginStructure();
    argument << item.id << item.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuItem& item)
{
    argument.beginStructure();
    argument >> item.id >> item.properties;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuItemKeys& keys)
{
    argument.beginStructure();
    argument << keys.id << keys.names;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuItemKeys& keys)
{
    argument.beginStructure();
    argument >> keys.id >> keys.names;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuEvent& event)
{
    argument.beginStructure();
    argument << event.id << event.eventId << event.data << event.timestamp;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuEvent& event)
{
    argument.beginStructure();
    argument >> event.id >> event.eventId >> event.data >> event.timestamp;
    argument.endStructure();
    return argument;
}

// A list is a metatype of its own to Qt, so lists that appear in the adaptor's signatures are
// registered beside their elements. Runs for each exporter; a repeat just registers the same
// operators again.
void registerTypes()
{
    qDBusRegisterMetaType<DBusMenuLayoutItem>();
    qDBusRegisterMetaType<DBusMenuItem>();
    qDBusRegisterMetaType<QList<DBusMenuItem>>();
    qDBusRegisterMetaType<DBusMenuItemKeys>();
    qDBusRegisterMetaType<QList<DBusMenuItemKeys>>();
    qDBusRegisterMetaType<DBusMenuEvent>();
    qDBusRegisterMetaType<QList<DBusMenuEvent>>();
}

// Qt marks a mnemonic with '&' ("&&" for a literal one), the protocol with '_' ("__" for a literal one).
QString mnemonicLabel(const QString& text)
{
    QString label;
    // Only a starting size: doubled underscores can make the label longer than the text.
    label.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // An '&' at the very end has nothing to mark and falls through to the last branch, which
        // copies it as it is.
        if (c == u'&' && i + 1 < text.size()) {
            // The increment consumes the character after the '&', so the second half of "&&" is
            // not taken for a new marker. For example, "&Save_as && quit" becomes "_Save__as &
            // quit".
            label += text.at(++i) == u'&' ? u"&"_s : u"_"_s + text.at(i);
        } else if (c == u'_') {
            label += u"__"_s;
        } else {
            label += c;
        }
    }
    return label;
}

} // namespace

// The com.canonical.dbusmenu interface of the exporter, as hosts call it. Version 3 of the protocol.
class DBusMenuAdaptor : public QDBusAbstractAdaptor, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.canonical.dbusmenu")
    Q_PROPERTY(uint Version READ version)
    Q_PROPERTY(QString TextDirection READ textDirection)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(QStringList IconThemePath READ iconThemePath)

public:
    // The exporter is also the QObject parent: that is how Qt finds the adaptor when the object is
    // registered, and it means m_exporter cannot outlive its target.
    explicit DBusMenuAdaptor(DBusMenuExporter* exporter)
        : QDBusAbstractAdaptor(exporter)
        , m_exporter(exporter)
    {
        // Qt sends an adaptor's signals out on the bus, so relaying the exporter's signal to this
        // one is all the announcement takes.
        connect(exporter, &DBusMenuExporter::layoutUpdated, this, &DBusMenuAdaptor::LayoutUpdated);
    }

    uint version() const { return 3; }
    QString textDirection() const { return QGuiApplication::isRightToLeft() ? u"rtl"_s : u"ltr"_s; }
    QString status() const { return u"normal"_s; }
    QStringList iconThemePath() const { return {}; }

public Q_SLOTS:
    // The return value is the first output of the D-Bus method and the non-const reference the
    // second, so the reply is the revision followed by the layout.
    uint GetLayout(int parentId, int recursionDepth, const QStringList& propertyNames, DBusMenuLayoutItem& layout)
    {
        if (!m_exporter->contains(parentId)) {
            sendUnknownItemError(parentId);
            return 0;
        }
        layout = node(parentId, recursionDepth, propertyNames);
        return m_exporter->revision();
    }

    QList<DBusMenuItem> GetGroupProperties(const QList<int>& ids, const QStringList& propertyNames)
    {
        QList<DBusMenuItem> items;
        // An empty list asks for every item, the root included.
        const QList<int> wanted = ids.isEmpty() ? m_exporter->itemIds() : ids;
        // Ids that no longer exist are skipped, so the answer can be shorter than the request;
        // each entry carries its id for matching.
        for (const int id : wanted) {
            if (m_exporter->contains(id))
                items.append({ id, m_exporter->properties(id, propertyNames) });
        }
        return items;
    }

    QDBusVariant GetProperty(int id, const QString& name)
    {
        // An unknown id gives an empty map, so the one test below covers a missing item as well as
        // a missing property.
        const QVariantMap properties = m_exporter->properties(id, { name });
        if (!properties.contains(name)) {
            sendErrorReply(QDBusError::InvalidArgs, u"Item %1 has no property %2"_s.arg(id).arg(name));
            return {};
        }
        return QDBusVariant(properties.value(name));
    }

    void Event(int id, const QString& eventId, const QDBusVariant& data, uint timestamp)
    {
        // Both parameters stay although unused, because the slot's parameter list is the method's
        // D-Bus signature.
        Q_UNUSED(data);
        Q_UNUSED(timestamp);
        if (!m_exporter->contains(id)) {
            sendUnknownItemError(id);
            return;
        }
        m_exporter->handleEvent(id, eventId);
    }

    // Known items are handled in order even when others in the group are unknown. With items 1 and
    // 2 present, events for 1, 99 and 2 handle 1 and 2 and return 99.
    QList<int> EventGroup(const QList<DBusMenuEvent>& events)
    {
        QList<int> unknown;
        for (const DBusMenuEvent& event : events) {
            if (m_exporter->contains(event.id))
                m_exporter->handleEvent(event.id, event.eventId);
            else
                unknown.append(event.id);
        }
        if (!events.isEmpty() && unknown.size() == events.size())
            sendErrorReply(QDBusError::InvalidArgs, u"None of the items exists"_s);
        return unknown;
    }

    // The menu is built in advance; nothing changes before it opens.
    bool AboutToShow(int id)
    {
        Q_UNUSED(id);
        return false;
    }

    QList<int> AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors)
    {
        for (const int id : ids) {
            if (!m_exporter->contains(id))
                idErrors.append(id);
        }
        // The returned list names items whose layout must be read again, which is none; unknown
        // ids go out through the second output.
        return {};
    }

Q_SIGNALS:
    void ItemsPropertiesUpdated(const QList<DBusMenuItem>& updatedProperties,
                                const QList<DBusMenuItemKeys>& removedProperties);
    void LayoutUpdated(uint revision, int parent);
    void ItemActivationRequested(int id, uint timestamp);

private:
    DBusMenuLayoutItem node(int id, int depth, const QStringList& propertyNames) const
    {
        DBusMenuLayoutItem item { id, m_exporter->properties(id, propertyNames), {} };
        // Only the root has children; a depth of -1 means all levels, 0 the node alone.
        if (id == 0 && depth != 0) {
            // One pass is the whole tree, so a depth of 1, 5 or -1 gives the same result.
            for (const int child : m_exporter->itemIds()) {
                // itemIds() lists the root first; without this test the root would appear as its
                // own child.
                if (child != 0)
                    item.children.append({ child, m_exporter->properties(child, propertyNames), {} });
            }
        }
        return item;
    }

    void sendUnknownItemError(int id) { sendErrorReply(QDBusError::InvalidArgs, u"No item %1"_s.arg(id)); }

    DBusMenuExporter* m_exporter;
};

DBusMenuExporter::DBusMenuExporter(QMenu* menu, QObject* parent)
    : QObject(parent)
    , m_menu(menu)
{
    registerTypes();
    // Not stored, because the exporter owns it as its QObject parent.
    new DBusMenuAdaptor(this);
    // Without a menu the exporter still works and serves a bare root.
    if (m_menu) {
        for (QAction* action : m_menu->actions())
            addItem(action);
        m_menu->installEventFilter(this);
    }
}

DBusMenuExporter::~DBusMenuExporter() = default;

bool DBusMenuExporter::registerOn(const QDBusConnection& bus, const QString& path)
{
    // registerObject() is not const; the copy refers to the same underlying connection.
    QDBusConnection connection = bus;
    // Only the adaptor's interface is exported, not the exporter's own signals. False when the
    // path is already taken.
    return connection.registerObject(path, this, QDBusConnection::ExportAdaptors);
}

void DBusMenuExporter::addItem(QAction* action)
{
    // An action removed from the menu and added again keeps its first id.
    if (m_ids.contains(action))
        return;
    // Ids only count up and are not reused, so a late click from a host cannot land on a different
    // action.
    const int id = m_nextId++;
    m_ids.insert(action, id);
    m_actions.insert(id, action);
    // By the time destroyed() arrives the QAction part is gone: the pointer serves only as a key
    // and must not be dereferenced.
    connect(action, &QObject::destroyed, this, [this, action, id] {
        m_ids.remove(action);
        m_actions.remove(id);
    });
}

QList<int> DBusMenuExporter::itemIds() const
{
    QList<int> ids { 0 };
    if (!m_menu)
        return ids;
    // The menu gives the order, which the hashes do not keep. m_actions also still holds actions
    // that were removed from the menu but not deleted.
    for (QAction* action : m_menu->actions())
        ids.append(m_ids.value(action));
    return ids;
}

QVariantMap DBusMenuExporter::properties(int id, const QStringList& names) const
{
    QVariantMap all;
    if (id == 0) {
        all.insert(u"children-display"_s, u"submenu"_s);
    } else {
        // Null for an unknown id and for a deleted action alike.
        const QAction* action = m_actions.value(id);
        if (!action)
            return {};
        // Defaults are left out, as the protocol allows: "standard" type, enabled, visible.
        if (action->isSeparator())
            all.insert(u"type"_s, u"separator"_s);
        else
            all.insert(u"label"_s, mnemonicLabel(action->text()));
        if (!action->isEnabled())
            all.insert(u"enabled"_s, false);
        if (!action->isVisible())
            all.insert(u"visible"_s, false);
    }
    if (names.isEmpty())
        return all;
    QVariantMap wanted;
    // Names without a value are dropped silently: asking an enabled "&Quit" for "enabled" and
    // "label" returns only the label, "_Quit".
    for (const QString& name : names) {
        if (all.contains(name))
            wanted.insert(name, all.value(name));
    }
    return wanted;
}

void DBusMenuExporter::handleEvent(int id, const QString& eventId)
{
    if (eventId != u"clicked")
        return;
    // A guarded pointer, since the action may be deleted before the timer fires.
    QPointer<QAction> action = m_actions.value(id);
    // After the reply: the action may open a dialog or end the app, and the host should not wait for either.
    QTimer::singleShot(0, this, [action] {
        // Checked when the timer fires, because the action may have been disabled since the click.
        if (action && action->isEnabled())
            action->trigger();
    });
}

bool DBusMenuExporter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_menu) {
        const QEvent::Type type = event->type();
        // The id has to exist before the change is announced, or the layout read that follows
        // would miss the new action.
        if (type == QEvent::ActionAdded)
            addItem(static_cast<QActionEvent*>(event)->action());
        if (type == QEvent::ActionAdded || type == QEvent::ActionRemoved || type == QEvent::ActionChanged)
            menuChanged();
    }
    // The event is only observed; the menu still has to process it.
    return QObject::eventFilter(watched, event);
}

void DBusMenuExporter::menuChanged()
{
    // One announcement for a burst of changes (a menu being filled action by action).
    if (m_changePending)
        return;
    m_changePending = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the signal, so a change made by a receiver schedules another
        // announcement.
        m_changePending = false;
        // The count starts at 1, so the first change announces revision 2. Parent 0 marks the
        // whole layout as changed.
        Q_EMIT layoutUpdated(++m_revision, 0);
    });
}

#include "DBusMenuExporter.moc"
