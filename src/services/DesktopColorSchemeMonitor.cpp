// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DesktopColorSchemeMonitor.h"

#include <QCoreApplication>
#include <QDBusAbstractInterface>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QGuiApplication>

using namespace Qt::StringLiterals;

namespace {

constexpr auto portalService = "org.freedesktop.portal.Desktop"_L1;
constexpr auto portalPath = "/org/freedesktop/portal/desktop"_L1;
constexpr const char* settingsInterface = "org.freedesktop.portal.Settings";
constexpr auto appearanceNamespace = "org.freedesktop.appearance"_L1;
constexpr auto colorSchemeKey = "color-scheme"_L1;
// Only bounds how long the read stays pending; nothing waits on it.
constexpr int readTimeoutMs = 5000;

QPointer<DesktopColorSchemeMonitor>& sharedInstance()
{
    static QPointer<DesktopColorSchemeMonitor> instance;
    return instance;
}

} // namespace

// A proxy for the portal's Settings interface. QDBusAbstractInterface relays a D-Bus signal to the Qt signal of the
// same name and signature, which lets the monitor use an ordinary function-pointer connection.
class DesktopSettingsPortal : public QDBusAbstractInterface
{
    Q_OBJECT

public:
    DesktopSettingsPortal(const QDBusConnection& bus, QObject* parent)
        : QDBusAbstractInterface(portalService, portalPath, settingsInterface, bus, parent)
    {
    }

Q_SIGNALS:
    void SettingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value);
};

DesktopColorSchemeMonitor::DesktopColorSchemeMonitor(QObject* parent)
    : DesktopColorSchemeMonitor(QDBusConnection::sessionBus(), LanternTheme::colorSchemeOf(QGuiApplication::palette()),
                                parent)
{
}

DesktopColorSchemeMonitor::DesktopColorSchemeMonitor(const QDBusConnection& bus, LanternColorScheme fallback,
                                                     QObject* parent)
    : QObject(parent)
    , m_fallback(fallback)
    , m_scheme(fallback)
{
    if (bus.isConnected())
        startRead(bus);
}

DesktopColorSchemeMonitor::~DesktopColorSchemeMonitor() = default;

DesktopColorSchemeMonitor* DesktopColorSchemeMonitor::shared()
{
    QPointer<DesktopColorSchemeMonitor>& instance = sharedInstance();
    if (!instance)
        instance = new DesktopColorSchemeMonitor(QCoreApplication::instance());
    return instance;
}

void DesktopColorSchemeMonitor::setShared(DesktopColorSchemeMonitor* monitor)
{
    sharedInstance() = monitor;
}

std::optional<LanternColorScheme> DesktopColorSchemeMonitor::schemeFromPortalValue(const QVariant& value)
{
    // Settings.Read wraps the value in a second variant (a long-standing quirk of the portal), the signal does not;
    // unwrap however many layers there are.
    QVariant inner = value;
    while (inner.metaType() == QMetaType::fromType<QDBusVariant>())
        inner = qvariant_cast<QDBusVariant>(inner).variant();
    bool ok = false;
    const uint scheme = inner.toUInt(&ok);
    if (!ok)
        return std::nullopt;
    return scheme == 1 ? LanternColorScheme::dark : LanternColorScheme::light;
}

void DesktopColorSchemeMonitor::startRead(const QDBusConnection& bus)
{
    // Qt's D-Bus type table is filled on first use, and the signal relay looks QDBusVariant up in it without
    // filling it; in a process that has not marshalled anything yet the relay is silently not set up (seen with
    // Qt 6.4). Asking for the signature fills the table.
    QDBusMetaType::typeToSignature(QMetaType::fromType<QDBusVariant>());

    m_portal = new DesktopSettingsPortal(bus, this);
    m_portal->setTimeout(readTimeoutMs);
    // Subscribe before reading, so a change that lands between the read and its reply is not lost.
    connect(m_portal, &DesktopSettingsPortal::SettingChanged, this, &DesktopColorSchemeMonitor::portalSettingChanged);

    const QDBusPendingCall call = m_portal->asyncCall(u"Read"_s, QString(appearanceNamespace), QString(colorSchemeKey));
    m_pendingRead = new QDBusPendingCallWatcher(call, this);
    connect(m_pendingRead, &QDBusPendingCallWatcher::finished, this, &DesktopColorSchemeMonitor::readReplied);
}

void DesktopColorSchemeMonitor::readReplied(QDBusPendingCallWatcher* watcher)
{
    watcher->deleteLater();
    m_pendingRead = nullptr;
    const QDBusPendingReply<QDBusVariant> reply = *watcher;
    // An error (no portal, or a portal without this setting) leaves the fallback in place. A signal that arrived
    // while the read was pending is newer than the reply, so it wins.
    if (!reply.isError() && !m_hasPortalValue) {
        if (const auto scheme = schemeFromPortalValue(QVariant::fromValue(reply.value()))) {
            m_hasPortalValue = true;
            setScheme(*scheme);
        }
    }
    Q_EMIT readFinished();
}

void DesktopColorSchemeMonitor::portalSettingChanged(const QString& nameSpace, const QString& key,
                                                     const QDBusVariant& value)
{
    if (nameSpace != appearanceNamespace || key != colorSchemeKey)
        return;
    if (const auto scheme = schemeFromPortalValue(QVariant::fromValue(value))) {
        m_hasPortalValue = true;
        setScheme(*scheme);
    }
}

void DesktopColorSchemeMonitor::setScheme(LanternColorScheme scheme)
{
    if (scheme == m_scheme)
        return;
    m_scheme = scheme;
    Q_EMIT colorSchemeChanged(m_scheme);
}

#include "DesktopColorSchemeMonitor.moc"
