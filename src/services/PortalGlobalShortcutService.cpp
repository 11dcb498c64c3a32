// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PortalGlobalShortcutService.h"

#include "GlobalShortcutKey.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>
#include <QRandomGenerator>

using namespace Qt::StringLiterals;

namespace {

// Holds a two-step D-Bus conversation with the desktop portal and turns its signals into status
// changes and activations. setShortcut() closes the old session and starts createSession(), whose
// answer leads to bindShortcuts(). Both steps go through request(), which files them in m_pending
// under the path their Response will come on, and responded() looks them up there. m_generation
// ties a request to the setShortcut() call that caused it, so a late answer cannot alter the
// status of a newer shortcut. Once a session exists, portalSignal() accepts signals for that
// session only.
const QString portalService = u"org.freedesktop.portal.Desktop"_s;
const QString portalPath = u"/org/freedesktop/portal/desktop"_s;
const QString shortcutsInterface = u"org.freedesktop.portal.GlobalShortcuts"_s;
const QString requestInterface = u"org.freedesktop.portal.Request"_s;
const QString sessionInterface = u"org.freedesktop.portal.Session"_s;

// Request::Response codes.
constexpr uint responseSuccess = 0;
constexpr uint responseCancelled = 1;

// One entry of the a(sa{sv}) lists BindShortcuts takes and reports: an id and its properties.
struct PortalShortcut
{
    QString id;
    QVariantMap properties;
};

} // namespace

// The macro specialises a Qt template and has to stand at global scope, hence the unnamed
// namespace is closed before it and reopened after it.
Q_DECLARE_METATYPE(PortalShortcut)

namespace {

// The order of the fields here is the wire format, a string followed by a map, and must match
// operator>> below. QtDBus also derives the type's D-Bus signature from this operator.
QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

// QtDBus can only marshal custom types it has been told about, so this runs in the constructor,
// before any call is built. The static initialiser makes repeated calls cost nothing.
void registerTypes()
{
    static const bool registered = [] {
        qDBusRegisterMetaType<PortalShortcut>();
        qDBusRegisterMetaType<QList<PortalShortcut>>();
        return true;
    }();
    Q_UNUSED(registered);
}

// The results a{sv} of a Response, or the properties of a signal, as they arrive in a QDBusMessage.
QVariantMap toMap(const QVariant& value)
{
    // Containers can arrive still marshalled inside a QDBusArgument and then need qdbus_cast. A
    // missing value falls through to toMap() and gives an empty map.
    if (value.canConvert<QDBusArgument>())
        return qdbus_cast<QVariantMap>(value.value<QDBusArgument>());
    return value.toMap();
}

QString objectPathText(const QVariant& value)
{
    // The portal documents session_handle as a string; some versions send an object path.
    if (value.canConvert<QDBusObjectPath>() && value.metaType() == QMetaType::fromType<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    return value.toString();
}

// The portal names a request object after the caller's unique bus name: ":1.42" becomes "1_42".
QString requestPath(const QDBusConnection& bus, const QString& token)
{
    QString sender = bus.baseService();
    sender.remove(0, 1).replace(u'.', u'_');
    // For sender ":1.42" and token "quillbox_1_ab" the path ends in "request/1_42/quillbox_1_ab".
    // Dots have to go because an object path element allows only letters, digits and underscores.
    return u"/org/freedesktop/portal/desktop/request/%1/%2"_s.arg(sender, token);
}

} // namespace

// The slots QtDBus delivers the portal's signals to. QDBusConnection::connect names its receiver by slot signature
// only, so the service keeps them off its own interface.
class PortalSignalReceiver : public QObject
{
    Q_OBJECT

public:
    // The service is also the QObject parent, so it deletes the receiver and the plain pointer
    // needs no ownership of its own.
    explicit PortalSignalReceiver(PortalGlobalShortcutService* service)
        : QObject(service)
        , m_service(service)
    {
    }

public Q_SLOTS:
    void response(const QDBusMessage& signal) { m_service->responded(signal); }
    void shortcutsSignal(const QDBusMessage& signal) { m_service->portalSignal(signal); }

private:
    PortalGlobalShortcutService* m_service;
};

PortalGlobalShortcutService::PortalGlobalShortcutService(const QDBusConnection& bus, QObject* parent)
    : GlobalShortcutService(parent)
    , m_bus(bus)
    , m_receiver(new PortalSignalReceiver(this))
{
    registerTypes();
    // One subscription lasts for the life of the service, whatever session is open: portalSignal()
    // compares the session handle, so nothing has to be resubscribed when the shortcut changes.
    for (const QString& name : { u"Activated"_s, u"ShortcutsChanged"_s })
        m_bus.connect(QString(), portalPath, shortcutsInterface, name, m_receiver, SLOT(shortcutsSignal(QDBusMessage)));
}

PortalGlobalShortcutService::~PortalGlobalShortcutService()
{
    closeSession();
}

void PortalGlobalShortcutService::probe(const QDBusConnection& bus, QObject* context,
                                        std::function<void(bool available)> answer)
{
    // Queued rather than called directly, so that the caller gets its answer after probe() has
    // returned in this case too.
    if (!bus.isConnected()) {
        QMetaObject::invokeMethod(
            context, [answer = std::move(answer)] { answer(false); }, Qt::QueuedConnection);
        return;
    }
    // Any readable version will do: the number is ignored, and only an error reply counts as no
    // portal.
    QDBusMessage get
        = QDBusMessage::createMethodCall(portalService, portalPath, u"org.freedesktop.DBus.Properties"_s, u"Get"_s);
    get << shortcutsInterface << u"version"_s;
    // As a child of the context the watcher is destroyed with it, which drops the pending answer.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(get), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [answer = std::move(answer)](QDBusPendingCallWatcher* call) {
                         call->deleteLater();
                         answer(!call->isError());
                     });
}

void PortalGlobalShortcutService::setShortcut(const QKeySequence& keys)
{
    // Raised before anything else, so requests in flight go stale even when the new keys are empty
    // or unusable. If a CreateSession of generation 1 is answered after this makes it 2,
    // responded() closes that session instead of binding to it.
    ++m_generation;
    m_keys = keys;
    // Done ahead of the early returns below, so clearing the shortcut or asking for an unusable
    // one still releases the old one.
    closeSession();
    if (keys.isEmpty()) {
        setStatus({});
        return;
    }
    // Only a check, made before the desktop is involved; bindShortcuts() converts m_keys again
    // once there is a session.
    if (!GlobalShortcutKey::fromKeySequence(keys)) {
        setStatus({ State::failed, QString(),
                    u"%1 cannot be used as a global shortcut."_s.arg(keys.toString(QKeySequence::NativeText)) });
        return;
    }
    setStatus({ State::binding, QString(), QString() });
    createSession();
}

void PortalGlobalShortcutService::createSession()
{
    QVariantMap options;
    options.insert(u"session_handle_token"_s, u"quillbox_%1"_s.arg(QRandomGenerator::global()->generate64(), 0, 16));
    request(Step::createSession, u"CreateSession"_s, {}, options);
}

void PortalGlobalShortcutService::bindShortcuts()
{
    // m_keys still holds the keys this session was opened for: a later setShortcut() would have
    // made the answer that leads here stale.
    const std::optional<GlobalShortcutKey> key = GlobalShortcutKey::fromKeySequence(m_keys);
    QVariantMap properties;
    properties.insert(u"description"_s, u"Show or hide Quillbox"_s);
    if (key)
        properties.insert(u"preferred_trigger"_s, key->portalTrigger());
    const QList<PortalShortcut> shortcuts { { QString::fromLatin1(shortcutId), properties } };
    // No parent window: the window may well be hidden when the shortcut is set up.
    request(Step::bindShortcuts, u"BindShortcuts"_s,
            { QVariant::fromValue(QDBusObjectPath(m_session)), QVariant::fromValue(shortcuts), QString() }, {});
}

void PortalGlobalShortcutService::request(Step step, const QString& method, QList<QVariant> arguments,
                                          QVariantMap options)
{
    // The counter keeps the tokens of this object apart, starting at 1; the random part keeps them
    // apart from those of another object on the same connection, whose counter starts at 1 as
    // well.
    const QString token = u"quillbox_%1_%2"_s.arg(++m_tokenCount).arg(QRandomGenerator::global()->generate(), 0, 16);
    options.insert(u"handle_token"_s, token);
    const QString path = requestPath(m_bus, token);
    // Subscribed before the call: the portal may answer before its reply to the call is read.
    m_bus.connect(QString(), path, requestInterface, u"Response"_s, m_receiver, SLOT(response(QDBusMessage)));
    // Filed before the call goes out, since both requestReplied() and responded() take a missing
    // entry to mean that the request is already dealt with.
    m_pending.insert(path, { step, m_generation });

    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, shortcutsInterface, method);
    arguments.append(options);
    call.setArguments(arguments);
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, path](QDBusPendingCallWatcher* reply) {
        reply->deleteLater();
        requestReplied(path, reply->reply());
    });
}

// Handles the direct reply to the method call, which names the request object but not the outcome;
// that comes to responded(). The two may arrive in either order.
void PortalGlobalShortcutService::requestReplied(const QString& expectedPath, const QDBusMessage& reply)
{
    const auto pending = m_pending.constFind(expectedPath);
    if (pending == m_pending.cend())
        return; // answered already
    if (reply.type() == QDBusMessage::ErrorMessage) {
        // Copied because erase() invalidates the iterator. The entry is gone before setStatus()
        // emits, so a slot that calls setShortcut() finds m_pending in order.
        const PendingRequest request = *pending;
        m_bus.disconnect(QString(), expectedPath, requestInterface, u"Response"_s, m_receiver,
                         SLOT(response(QDBusMessage)));
        m_pending.erase(pending);
        // The refusal of an older request says nothing about the current shortcut, which has set a
        // status of its own.
        if (request.generation == m_generation)
            setStatus(
                { State::failed, QString(), u"The desktop refused the shortcut: %1"_s.arg(reply.errorMessage()) });
        return;
    }
    // The sender of a reply is the portal's unique name, which isFromPortal() compares signals
    // with from here on. It is renewed with each successful reply handled here.
    m_portalName = reply.service();
    // A portal older than the handle_token convention answers on a path of its own choosing.
    const QString path = reply.arguments().value(0).value<QDBusObjectPath>().path();
    // The subscription and the entry move to the path the portal returned, with step and
    // generation unchanged, so responded() finds the request there as usual.
    if (!path.isEmpty() && path != expectedPath) {
        const PendingRequest request = *pending;
        m_bus.disconnect(QString(), expectedPath, requestInterface, u"Response"_s, m_receiver,
                         SLOT(response(QDBusMessage)));
        m_pending.erase(pending);
        m_bus.connect(QString(), path, requestInterface, u"Response"_s, m_receiver, SLOT(response(QDBusMessage)));
        m_pending.insert(path, request);
    }
}

void PortalGlobalShortcutService::responded(const QDBusMessage& signal)
{
    // A signal from another sender returns before the entry is touched, so it does not use up the
    // request and the real Response still finds it.
    const auto pending = m_pending.constFind(signal.path());
    if (pending == m_pending.cend() || !isFromPortal(signal))
        return;
    // The request is removed and unsubscribed before its result is acted on: it gets a single
    // Response, and the next step files an entry of its own.
    const PendingRequest request = *pending;
    m_pending.erase(pending);
    m_bus.disconnect(QString(), signal.path(), requestInterface, u"Response"_s, m_receiver,
                     SLOT(response(QDBusMessage)));
    const uint response = signal.arguments().value(0).toUInt();
    const QVariantMap results = toMap(signal.arguments().value(1));
    if (request.generation != m_generation) {
        // Superseded: a session made for an older shortcut is not wanted any more.
        if (request.step == Step::createSession && response == responseSuccess) {
            // Built from the results instead of through closeSession(), because m_session belongs
            // to the current shortcut and must stay as it is.
            QDBusMessage close = QDBusMessage::createMethodCall(
                portalService, objectPathText(results.value(u"session_handle"_s)), sessionInterface, u"Close"_s);
            m_bus.send(close);
        }
        return;
    }
    if (request.step == Step::createSession)
        sessionCreated(response, results);
    else
        shortcutsBound(response, results);
}

void PortalGlobalShortcutService::sessionCreated(uint response, const QVariantMap& results)
{
    const QString session = objectPathText(results.value(u"session_handle"_s));
    // Success without a handle counts as a failure too, since BindShortcuts needs the session's
    // path.
    if (response != responseSuccess || session.isEmpty()) {
        setStatus({ State::failed, QString(), u"The desktop did not open a shortcut session."_s });
        return;
    }
    // Stored first, as bindShortcuts() sends m_session as its first argument.
    m_session = session;
    bindShortcuts();
}

// Code 0 makes the shortcut active, 1 gets a message of its own and anything else a general one.
// After a failure m_session stays set, and the next setShortcut() or the destructor closes it.
void PortalGlobalShortcutService::shortcutsBound(uint response, const QVariantMap& results)
{
    if (response == responseCancelled) {
        setStatus({ State::failed, QString(), u"The shortcut was not confirmed on the desktop."_s });
        return;
    }
    if (response != responseSuccess) {
        setStatus({ State::failed, QString(), u"The desktop could not set up the shortcut."_s });
        return;
    }
    // The state has to be active before showBoundTrigger() copies the status and adds the keys.
    // Listeners therefore see active with empty keys first, then the trigger text; when the portal
    // describes no trigger, the second change does not occur.
    setStatus({ State::active, QString(), QString() });
    showBoundTrigger(results.value(u"shortcuts"_s));
}

void PortalGlobalShortcutService::showBoundTrigger(const QVariant& shortcuts)
{
    const QList<PortalShortcut> list = shortcuts.canConvert<QDBusArgument>()
        ? qdbus_cast<QList<PortalShortcut>>(shortcuts.value<QDBusArgument>())
        : shortcuts.value<QList<PortalShortcut>>();
    // If our id is not in the list, the status keeps the keys it had.
    for (const PortalShortcut& shortcut : list) {
        if (shortcut.id == QLatin1String(shortcutId)) {
            Status status = m_status;
            status.boundKeys = shortcut.properties.value(u"trigger_description"_s).toString();
            setStatus(status);
            return;
        }
    }
}

void PortalGlobalShortcutService::portalSignal(const QDBusMessage& signal)
{
    const QList<QVariant> arguments = signal.arguments();
    // The test for an empty m_session is needed: without a session, a signal whose handle reads as
    // empty would otherwise compare equal.
    if (m_session.isEmpty() || !isFromPortal(signal) || arguments.isEmpty()
        || objectPathText(arguments.value(0)) != m_session)
        return;
    // After the session handle, Activated carries the shortcut's id and ShortcutsChanged the list
    // of shortcuts, so the second argument is read differently in each branch.
    if (signal.member() == u"Activated"_s) {
        if (arguments.value(1).toString() == QLatin1String(shortcutId))
            Q_EMIT activated();
    } else if (signal.member() == u"ShortcutsChanged"_s && m_status.state == State::active) {
        // The user changed the trigger in the desktop's own settings.
        showBoundTrigger(arguments.value(1));
    }
}

// m_session is emptied in the same expression that reads it for the message, so a second call does
// nothing and portalSignal() at once ignores late presses from the old session.
void PortalGlobalShortcutService::closeSession()
{
    if (m_session.isEmpty())
        return;
    // Nothing to wait for: a closed session's shortcut is gone on the desktop's side.
    m_bus.send(QDBusMessage::createMethodCall(portalService, std::exchange(m_session, QString()), sessionInterface,
                                              u"Close"_s));
}

bool PortalGlobalShortcutService::isFromPortal(const QDBusMessage& message) const
{
    // Before the first reply the name is not known yet; a request path carries our own name and a random token.
    return m_portalName.isEmpty() || message.service() == m_portalName;
}

// Every status change passes through here. Equal values are dropped, and the new one is stored
// before the signal, so a slot that calls status() reads the same value it was sent.
void PortalGlobalShortcutService::setStatus(Status status)
{
    if (status == m_status)
        return;
    m_status = std::move(status);
    Q_EMIT statusChanged(m_status);
}

#include "PortalGlobalShortcutService.moc"
