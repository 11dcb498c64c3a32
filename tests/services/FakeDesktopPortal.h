// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QObject>
#include <optional>

// Just enough of xdg-desktop-portal's Settings interface to answer the appearance read and send its change signal,
// registered under the portal's real service name and path on whatever bus the test gives it.
class FakeDesktopPortal : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    explicit FakeDesktopPortal(const QDBusConnection& bus)
        : m_bus(bus)
    {
        m_registered = m_bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), this,
                                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals)
            && m_bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
    }
    ~FakeDesktopPortal() override
    {
        m_bus.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
        m_bus.unregisterObject(QStringLiteral("/org/freedesktop/portal/desktop"));
    }

    bool isRegistered() const { return m_registered; }

    // Absent: the portal answers with its "not found" error, like a portal without an appearance backend.
    std::optional<uint> colorScheme;
    // Never answer a read, like a portal that hangs.
    bool holdsReplies = false;
    int readCount = 0;

    // The real portal sends the new value in a single variant.
    void changeSetting(const QString& nameSpace, const QString& key, uint value)
    {
        Q_EMIT SettingChanged(nameSpace, key, QDBusVariant(value));
    }

    // Answers the read held back by holdsReplies.
    bool releaseHeldRead(uint value)
    {
        return m_bus.send(
            m_heldRequest.createReply(QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(value))))));
    }

public Q_SLOTS:
    // The real portal wraps the value twice (a variant holding a variant); the monitor has to cope with that.
    QDBusVariant Read(const QString& nameSpace, const QString& key)
    {
        ++readCount;
        if (holdsReplies) {
            setDelayedReply(true);
            m_heldRequest = message();
            return {};
        }
        if (nameSpace != QLatin1String("org.freedesktop.appearance") || key != QLatin1String("color-scheme")
            || !colorScheme) {
            sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                           QStringLiteral("Requested setting not found"));
            return {};
        }
        return QDBusVariant(QVariant::fromValue(QDBusVariant(*colorScheme)));
    }

Q_SIGNALS:
    void SettingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value);

private:
    QDBusConnection m_bus;
    QDBusMessage m_heldRequest;
    bool m_registered = false;
};
