// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "design/LanternTheme.h"

#include <QDBusConnection>
#include <QObject>
#include <QPointer>
#include <optional>

class QDBusPendingCallWatcher;
class QDBusVariant;
class DesktopSettingsPortal;

// The light or dark preference of the desktop, as the XDG desktop portal reports it
// (org.freedesktop.appearance / color-scheme), kept current through the portal's SettingChanged signal. Until the
// portal answers, and for good when no portal is running, the lightness of the platform palette stands in.
// The portal is read asynchronously, so start-up never waits on a portal that is slow or missing.
class DesktopColorSchemeMonitor : public QObject
{
    Q_OBJECT

public:
    // The session bus, with the application palette as it is now as the fallback. Create it before anything changes
    // the application palette.
    explicit DesktopColorSchemeMonitor(QObject* parent = nullptr);
    // Any bus (tests use a private one); a disconnected connection means "no portal".
    DesktopColorSchemeMonitor(const QDBusConnection& bus, LanternColorScheme fallback, QObject* parent = nullptr);
    ~DesktopColorSchemeMonitor() override;

    // The one the app uses, created on first use on the session bus and owned by the application object, unless
    // one was handed over with setShared() before.
    static DesktopColorSchemeMonitor* shared();
    static void setShared(DesktopColorSchemeMonitor* monitor);

    LanternColorScheme colorScheme() const { return m_scheme; }
    LanternColorScheme fallback() const { return m_fallback; }
    // True once the portal gave a value, by reply or by signal.
    bool hasPortalValue() const { return m_hasPortalValue; }
    // True while the first read is still on its way.
    bool isReadPending() const { return m_pendingRead != nullptr; }

    // Maps the portal's color-scheme value (possibly wrapped in one or more variants) to a scheme:
    // 1 is "prefer dark"; 0 (no preference) and 2 (prefer light) are light. Anything unreadable gives nothing.
    static std::optional<LanternColorScheme> schemeFromPortalValue(const QVariant& value);

Q_SIGNALS:
    void colorSchemeChanged(LanternColorScheme scheme);
    // The first read finished, with a value or without one.
    void readFinished();

private:
    void startRead(const QDBusConnection& bus);
    void readReplied(QDBusPendingCallWatcher* watcher);
    void portalSettingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value);
    void setScheme(LanternColorScheme scheme);

    LanternColorScheme m_fallback;
    LanternColorScheme m_scheme;
    bool m_hasPortalValue = false;
    DesktopSettingsPortal* m_portal = nullptr;
    QDBusPendingCallWatcher* m_pendingRead = nullptr;
};
