// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "StatusNotifierItem.h"

#include "DBusMenuExporter.h"

#include <QDBusAbstractAdaptor>
#include <QDBusAbstractInterface>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QStandardPaths>
#include <QtEndian>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

constexpr auto busService = "org.freedesktop.DBus"_L1;
constexpr auto busPath = "/org/freedesktop/DBus"_L1;
constexpr auto propertiesInterface = "org.freedesktop.DBus.Properties"_L1;
// The calls to the watcher are asynchronous; the timeout only bounds how long one stays pending.
constexpr int watcherCallTimeoutMs = 25000;

// One picture of IconPixmap, (iiay): width, height and ARGB32 pixels, each in network byte order.
struct StatusNotifierPixmap
{
    int width = 0;
    int height = 0;
    QByteArray pixels;
};

// ToolTip, (sa(iiay)ss): an icon name, pictures, the title and a description.
struct StatusNotifierToolTip
{
    QString iconName;
    QList<StatusNotifierPixmap> pixmaps;
    QString title;
    QString description;
};

} // namespace

Q_DECLARE_METATYPE(StatusNotifierPixmap)
Q_DECLARE_METATYPE(StatusNotifierToolTip)

namespace {

QDBusArgument& operator<<(QDBusArgument& argument, const StatusNotifierPixmap& pixmap)
{
    argument.beginStructure();
    argument << pixmap.width << pixmap.height << pixmap.pixels;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, StatusNotifierPixmap& pixmap)
{
    argument.beginStructure();
    argument >> pixmap.width >> pixmap.height >> pixmap.pixels;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const StatusNotifierToolTip& toolTip)
{
    argument.beginStructure();
    argument << toolTip.iconName << toolTip.pixmaps << toolTip.title << toolTip.description;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, StatusNotifierToolTip& toolTip)
{
    argument.beginStructure();
    argument >> toolTip.iconName >> toolTip.pixmaps >> toolTip.title >> toolTip.description;
    argument.endStructure();
    return argument;
}

QList<StatusNotifierPixmap> pixmapsOf(const QIcon& icon)
{
    QList<StatusNotifierPixmap> pixmaps;
    for (const QSize& size : icon.availableSizes()) {
        // Hosts scale what they get to the panel's own size and ratio: logical sizes, one picture each.
        const QImage image = icon.pixmap(size, 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
        if (image.isNull() || image.size() != size)
            continue;
        StatusNotifierPixmap pixmap { image.width(), image.height(), QByteArray() };
        pixmap.pixels.resize(qsizetype(image.width()) * image.height() * 4);
        auto* out = reinterpret_cast<uchar*>(pixmap.pixels.data());
        for (int y = 0; y < image.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x, out += 4)
                qToBigEndian<quint32>(line[x], out);
        }
        pixmaps.append(pixmap);
    }
    return pixmaps;
}

} // namespace

// Relays the watcher's signals about hosts. It listens to any sender on the watcher's path and interface: naming the
// owner would make Qt look that owner up with a blocking call, and only a watcher sends these.
class StatusNotifierWatcherProxy : public QDBusAbstractInterface
{
    Q_OBJECT

public:
    StatusNotifierWatcherProxy(const QDBusConnection& bus, QObject* parent)
        : QDBusAbstractInterface(QString(), QLatin1StringView(StatusNotifierItem::watcherPath),
                                 StatusNotifierItem::watcherService, bus, parent)
    {
    }

Q_SIGNALS:
    void StatusNotifierHostRegistered();
    void StatusNotifierHostUnregistered();
};

// The org.kde.StatusNotifierItem interface of the item, as hosts call it.
class StatusNotifierItemAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ category)
    Q_PROPERTY(QString Id READ id)
    Q_PROPERTY(QString Title READ title)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(int WindowId READ windowId)
    Q_PROPERTY(QString IconThemePath READ iconThemePath)
    Q_PROPERTY(QDBusObjectPath Menu READ menu)
    Q_PROPERTY(bool ItemIsMenu READ itemIsMenu)
    Q_PROPERTY(QString IconName READ iconName)
    Q_PROPERTY(QList<StatusNotifierPixmap> IconPixmap READ iconPixmap)
    Q_PROPERTY(QString OverlayIconName READ emptyName)
    Q_PROPERTY(QList<StatusNotifierPixmap> OverlayIconPixmap READ noPixmaps)
    Q_PROPERTY(QString AttentionIconName READ emptyName)
    Q_PROPERTY(QList<StatusNotifierPixmap> AttentionIconPixmap READ noPixmaps)
    Q_PROPERTY(QString AttentionMovieName READ emptyName)
    Q_PROPERTY(StatusNotifierToolTip ToolTip READ toolTip)

public:
    explicit StatusNotifierItemAdaptor(StatusNotifierItem* item)
        : QDBusAbstractAdaptor(item)
        , m_item(item)
    {
        connect(item, &StatusNotifierItem::iconChanged, this, [this] {
            m_pixmaps.reset();
            Q_EMIT NewIcon();
            Q_EMIT NewToolTip();
        });
        connect(item, &StatusNotifierItem::titleChanged, this, [this] {
            Q_EMIT NewTitle();
            Q_EMIT NewToolTip();
        });
    }

    QString category() const { return u"ApplicationStatus"_s; }
    QString id() const { return m_item->id(); }
    QString title() const { return m_item->title(); }
    // Always shown: the icon is the app's only way in.
    QString status() const { return u"Active"_s; }
    int windowId() const { return 0; }
    QString iconThemePath() const { return m_item->iconThemePath(); }
    QDBusObjectPath menu() const { return QDBusObjectPath(QLatin1StringView(StatusNotifierItem::menuPath)); }
    // A click opens the window; the menu is for the secondary click.
    bool itemIsMenu() const { return false; }
    QString iconName() const { return m_item->iconName(); }
    QList<StatusNotifierPixmap> iconPixmap() const
    {
        // Hosts read it on every NewIcon; converting once per icon is enough.
        if (!m_pixmaps)
            m_pixmaps = pixmapsOf(m_item->icon());
        return *m_pixmaps;
    }
    QString emptyName() const { return QString(); }
    QList<StatusNotifierPixmap> noPixmaps() const { return {}; }
    StatusNotifierToolTip toolTip() const { return { QString(), {}, m_item->title(), QString() }; }

public Q_SLOTS:
    void Activate(int x, int y) { m_item->activate(QPoint(x, y)); }
    // The middle click in most hosts; nothing of the app's answers it.
    void SecondaryActivate(int x, int y)
    {
        Q_UNUSED(x);
        Q_UNUSED(y);
    }
    void ContextMenu(int x, int y) { m_item->requestContextMenu(QPoint(x, y)); }
    void Scroll(int delta, const QString& orientation)
    {
        Q_UNUSED(delta);
        Q_UNUSED(orientation);
    }

Q_SIGNALS:
    void NewTitle();
    void NewIcon();
    void NewAttentionIcon();
    void NewOverlayIcon();
    void NewToolTip();
    void NewStatus(const QString& status);

private:
    StatusNotifierItem* m_item;
    mutable std::optional<QList<StatusNotifierPixmap>> m_pixmaps;
};

StatusNotifierItem::StatusNotifierItem(const QDBusConnection& bus, const QString& id, QMenu* menu, QObject* parent)
    : TrayItem(parent)
    , m_bus(bus)
    , m_id(id)
    , m_title(id)
    , m_menu(new DBusMenuExporter(menu, this))
{
    qDBusRegisterMetaType<StatusNotifierPixmap>();
    qDBusRegisterMetaType<QList<StatusNotifierPixmap>>();
    qDBusRegisterMetaType<StatusNotifierToolTip>();
    new StatusNotifierItemAdaptor(this);
}

StatusNotifierItem::~StatusNotifierItem()
{
    if (m_started) {
        m_bus.unregisterObject(QLatin1StringView(itemPath));
        m_bus.unregisterObject(QLatin1StringView(menuPath));
    }
}

void StatusNotifierItem::setIcon(const QIcon& icon)
{
    m_icon = icon;
    Q_EMIT iconChanged();
}

void StatusNotifierItem::setThemeIconName(const QString& name)
{
    const QString file = QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                                u"icons/hicolor/symbolic/apps/%1.svg"_s.arg(name));
    // …/icons/hicolor/symbolic/apps/name.svg: the theme folder is four levels up.
    m_iconName = file.isEmpty() ? QString() : name;
    m_iconThemePath = file.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(file).absolutePath() + u"/../../.."_s);
    Q_EMIT iconChanged();
}

void StatusNotifierItem::setTitle(const QString& title)
{
    m_title = title;
    Q_EMIT titleChanged();
}

void StatusNotifierItem::activate(const QPoint& position)
{
    Q_EMIT activated(position);
}

void StatusNotifierItem::requestContextMenu(const QPoint& position)
{
    Q_EMIT contextMenuRequested(position);
}

void StatusNotifierItem::start()
{
    if (m_started)
        return;
    m_started = true;
    if (!m_bus.isConnected()) {
        setHost(Host::none);
        return;
    }
    // Only this process's table of objects changes here; hosts find the objects once the watcher names the item.
    m_bus.registerObject(QLatin1StringView(itemPath), this, QDBusConnection::ExportAdaptors);
    m_menu->registerOn(m_bus, QLatin1StringView(menuPath));

    m_watcher = new StatusNotifierWatcherProxy(m_bus, this);
    connect(m_watcher, &StatusNotifierWatcherProxy::StatusNotifierHostRegistered, this,
            &StatusNotifierItem::askForHost);
    connect(m_watcher, &StatusNotifierWatcherProxy::StatusNotifierHostUnregistered, this,
            &StatusNotifierItem::askForHost);

    // Subscribed before asking, so an owner that changes in between is not missed: the bus answers and announces in
    // order, and the last word wins.
    m_ownerWatcher = new QDBusServiceWatcher(QLatin1StringView(watcherService), m_bus,
                                             QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(m_ownerWatcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& owner) { watcherOwnerChanged(owner); });

    QDBusMessage ask = QDBusMessage::createMethodCall(busService, busPath, busService, u"GetNameOwner"_s);
    ask << QString::fromLatin1(watcherService);
    auto* call = new QDBusPendingCallWatcher(m_bus.asyncCall(ask, watcherCallTimeoutMs), this);
    const quint64 generation = m_generation;
    connect(call, &QDBusPendingCallWatcher::finished, this, [this, generation](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        // An owner change announced meanwhile is newer than this answer.
        if (generation != m_generation)
            return;
        const QDBusPendingReply<QString> reply = *finished;
        if (!reply.isError())
            watcherOwnerChanged(reply.value());
        else if (reply.error().name() == "org.freedesktop.DBus.Error.NameHasNoOwner"_L1)
            watcherOwnerChanged(QString());
    });
}

void StatusNotifierItem::watcherOwnerChanged(const QString& owner)
{
    ++m_generation;
    m_watcherOwner = owner;
    if (owner.isEmpty()) {
        setHost(Host::none);
        return;
    }
    setHost(Host::unknown);
    registerWithWatcher();
}

void StatusNotifierItem::registerWithWatcher()
{
    QDBusMessage registration
        = QDBusMessage::createMethodCall(m_watcherOwner, QLatin1StringView(watcherPath),
                                         QLatin1StringView(watcherService), u"RegisterStatusNotifierItem"_s);
    registration << QString::fromLatin1(itemPath);
    auto* call = new QDBusPendingCallWatcher(m_bus.asyncCall(registration, watcherCallTimeoutMs), this);
    const quint64 generation = m_generation;
    connect(call, &QDBusPendingCallWatcher::finished, this,
            [this, generation](QDBusPendingCallWatcher* finished) { registrationFinished(finished, generation); });
}

void StatusNotifierItem::registrationFinished(QDBusPendingCallWatcher* call, quint64 generation)
{
    call->deleteLater();
    if (generation != m_generation)
        return;
    const QDBusPendingReply<> reply = *call;
    if (!reply.isError()) {
        askForHost();
        return;
    }
    // A watcher that never answered stays unknown: nobody can tell yet whether it will show the item.
    const QDBusError::ErrorType error = reply.error().type();
    if (error != QDBusError::NoReply && error != QDBusError::Timeout)
        setHost(Host::hidden);
}

void StatusNotifierItem::askForHost()
{
    if (m_watcherOwner.isEmpty())
        return;
    QDBusMessage get
        = QDBusMessage::createMethodCall(m_watcherOwner, QLatin1StringView(watcherPath), propertiesInterface, u"Get"_s);
    get << QString::fromLatin1(watcherService) << u"IsStatusNotifierHostRegistered"_s;
    auto* call = new QDBusPendingCallWatcher(m_bus.asyncCall(get, watcherCallTimeoutMs), this);
    const quint64 generation = m_generation;
    connect(call, &QDBusPendingCallWatcher::finished, this,
            [this, generation](QDBusPendingCallWatcher* finished) { hostAnswered(finished, generation); });
}

void StatusNotifierItem::hostAnswered(QDBusPendingCallWatcher* call, quint64 generation)
{
    call->deleteLater();
    if (generation != m_generation)
        return;
    const QDBusPendingReply<QDBusVariant> reply = *call;
    // A watcher without the property (not every one has it) is taken at its word that it took the item.
    const bool hosted = reply.isError() || reply.value().variant().toBool();
    setHost(hosted ? Host::shown : Host::hidden);
}

void StatusNotifierItem::setHost(Host host)
{
    if (host == m_host)
        return;
    m_host = host;
    Q_EMIT hostChanged(host);
}

#include "StatusNotifierItem.moc"
