// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "StatusNotifierHostStandIn.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QTest>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

constexpr auto watcherName = "org.kde.StatusNotifierWatcher"_L1;
constexpr auto itemInterface = "org.kde.StatusNotifierItem"_L1;
constexpr auto menuInterface = "com.canonical.dbusmenu"_L1;
constexpr int callTimeoutMs = 60000;

// One node of GetLayout's answer, (ia{sv}av), read by hand: the children are variants holding nodes.
void readNode(const QDBusArgument& argument, int depth, QList<StatusNotifierHostStandIn::MenuEntry>& entries)
{
    int id = 0;
    QVariantMap properties;
    // Reading moves a cursor through the argument, so the order must follow the signature: id,
    // properties, then children, with each begin matched by its end.
    argument.beginStructure();
    argument >> id >> properties;
    // The root (depth 0) gets no entry, but its children are still read. Entries are appended
    // before their own children, so submenus end up flattened into the one list, each right after
    // its parent.
    if (depth > 0) {
        StatusNotifierHostStandIn::MenuEntry entry;
        entry.id = id;
        entry.label = properties.value(u"label"_s).toString();
        // An application may leave out properties that have their default value, so a missing one
        // reads as a standard, enabled, visible entry.
        entry.type = properties.value(u"type"_s, u"standard"_s).toString();
        entry.enabled = properties.value(u"enabled"_s, true).toBool();
        entry.visible = properties.value(u"visible"_s, true).toBool();
        entries.append(entry);
    }
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        readNode(qvariant_cast<QDBusArgument>(child.variant()), depth + 1, entries);
    }
    argument.endArray();
    argument.endStructure();
}

} // namespace

// Qt keeps connections by name for the whole process, so the UUID gives each instance its own
// connection even on the same address. The name is initialised before the bus that uses it, which
// relies on the members' declaration order.
StatusNotifierHostStandIn::StatusNotifierHostStandIn(const QString& address, bool hostRegistered)
    : m_connectionName(u"status-notifier-host-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces))
    , m_bus(QDBusConnection::connectToBus(address, m_connectionName))
    , m_hostRegistered(hostRegistered)
{
    if (!m_bus.isConnected())
        return;
    // The object is exported before the name is claimed, so a client that sees the name appear can
    // call the watcher at once. If the export fails, the name is not requested.
    m_running = m_bus.registerObject(u"/StatusNotifierWatcher"_s, this,
                                     QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals
                                         | QDBusConnection::ExportAllProperties)
        && m_bus.registerService(watcherName);
}

StatusNotifierHostStandIn::~StatusNotifierHostStandIn()
{
    m_bus.unregisterService(watcherName);
    m_bus.unregisterObject(u"/StatusNotifierWatcher"_s);
    QDBusConnection::disconnectFromBus(m_connectionName);
}

void StatusNotifierHostStandIn::registerHost()
{
    // Set before the signal, so a client that reads the property in response already gets true.
    m_hostRegistered = true;
    Q_EMIT StatusNotifierHostRegistered();
}

void StatusNotifierHostStandIn::RegisterStatusNotifierItem(const QString& serviceOrPath)
{
    ++m_registrations;
    // A path "/StatusNotifierItem" sent by ":1.7" is stored as ":1.7/StatusNotifierItem"; a plain
    // service name gets the default path appended. message() refers to the sender only while a
    // D-Bus call is being handled.
    const QString item = serviceOrPath.startsWith(u'/') ? message().service() + serviceOrPath
                                                        : serviceOrPath + u"/StatusNotifierItem"_s;
    // A repeated registration is listed once, yet it still raises the count and is announced
    // again.
    if (!m_items.contains(item))
        m_items.append(item);
    Q_EMIT StatusNotifierItemRegistered(item);
}

void StatusNotifierHostStandIn::RegisterStatusNotifierHost(const QString& service)
{
    Q_UNUSED(service);
    registerHost();
}

QPair<QString, QString> StatusNotifierHostStandIn::split(const QString& item)
{
    // Bus names contain no slash, so the first one starts the object path:
    // ":1.7/StatusNotifierItem" gives ":1.7" and "/StatusNotifierItem".
    const qsizetype slash = item.indexOf(u'/');
    return { item.left(slash), item.mid(slash) };
}

QDBusMessage StatusNotifierHostStandIn::call(const QDBusMessage& message)
{
    // Events are handled while waiting, so this object's slots can run, and the item list can
    // change, before the call returns.
    QDBusPendingCall pending = m_bus.asyncCall(message, callTimeoutMs);
    // The call's own timeout ends it at the latest; its error reply then says so.
    if (!QTest::qWaitFor([&] { return pending.isFinished(); }, callTimeoutMs + 5000))
        pending.waitForFinished();
    return pending.reply();
}

StatusNotifierHostStandIn::Reply StatusNotifierHostStandIn::itemProperty(const QString& item, const QString& name)
{
    const auto [service, path] = split(item);
    QDBusMessage get = QDBusMessage::createMethodCall(service, path, u"org.freedesktop.DBus.Properties"_s, u"Get"_s);
    get << QString(itemInterface) << name;
    const QDBusMessage reply = call(get);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return { false, {}, reply.errorMessage() };
    // Get answers with the value wrapped in a variant, which is unwrapped here so callers can cast
    // the value directly. value(0) gives an invalid QVariant if the reply has no arguments.
    return { true, qvariant_cast<QDBusVariant>(reply.arguments().value(0)).variant(), {} };
}

StatusNotifierHostStandIn::Reply StatusNotifierHostStandIn::activate(const QString& item, int x, int y)
{
    const auto [service, path] = split(item);
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, itemInterface, u"Activate"_s);
    message << x << y;
    const QDBusMessage reply = call(message);
    // ok means that the application answered without an error, not that it showed or raised
    // anything.
    return { reply.type() == QDBusMessage::ReplyMessage, {}, reply.errorMessage() };
}

StatusNotifierHostStandIn::Reply StatusNotifierHostStandIn::contextMenu(const QString& item, int x, int y)
{
    const auto [service, path] = split(item);
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, itemInterface, u"ContextMenu"_s);
    message << x << y;
    const QDBusMessage reply = call(message);
    return { reply.type() == QDBusMessage::ReplyMessage, {}, reply.errorMessage() };
}

QList<StatusNotifierHostStandIn::MenuEntry> StatusNotifierHostStandIn::menu(const QString& item, QString* error)
{
    const Reply menuPath = itemProperty(item, u"Menu"_s);
    const QString path = qvariant_cast<QDBusObjectPath>(menuPath.value).path();
    // The path is tested as well as the reply, because a value that is not an object path casts to
    // an empty one.
    if (!menuPath.ok || path.isEmpty()) {
        if (error)
            *error = u"no Menu property: "_s + menuPath.error;
        return {};
    }
    QDBusMessage getLayout = QDBusMessage::createMethodCall(split(item).first, path, menuInterface, u"GetLayout"_s);
    // Asks from the root (id 0) down through all levels (-1), with an empty name list for all
    // properties.
    getLayout << 0 << -1 << QStringList();
    const QDBusMessage reply = call(getLayout);
    // The signature check guarantees that argument 1 exists and has the structure readNode()
    // extracts without checks of its own.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != u"u(ia{sv}av)") {
        if (error)
            *error = u"GetLayout: %1 %2"_s.arg(reply.signature(), reply.errorMessage());
        return {};
    }
    QList<MenuEntry> entries;
    // Argument 0 is the layout's revision, which is not used; the tree itself is argument 1.
    readNode(qvariant_cast<QDBusArgument>(reply.arguments().at(1)), 0, entries);
    return entries;
}

StatusNotifierHostStandIn::Reply StatusNotifierHostStandIn::clickMenuEntry(const QString& item, int id)
{
    const QString path = qvariant_cast<QDBusObjectPath>(itemProperty(item, u"Menu"_s).value).path();
    QDBusMessage event = QDBusMessage::createMethodCall(split(item).first, path, menuInterface, u"Event"_s);
    // The 0 is wrapped in QDBusVariant so that it is sent as a variant, not a plain integer, and
    // the timestamp must be unsigned: together the arguments have the signature "isvu" that Event
    // takes.
    event << id << u"clicked"_s << QVariant::fromValue(QDBusVariant(0)) << uint(0);
    const QDBusMessage reply = call(event);
    return { reply.type() == QDBusMessage::ReplyMessage, {}, reply.errorMessage() };
}
