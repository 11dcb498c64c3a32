// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "GlobalShortcutService.h"

#include <QDBusConnection>
#include <memory>

// The global shortcut the way this desktop offers it: the desktop portal's GlobalShortcuts where the session bus
// has it (Wayland desktops, and X11 ones with a recent portal), otherwise a key grab when the app runs on X11,
// otherwise none (unavailable: the user binds `quillbox --toggle` in the desktop's keyboard settings instead).
// Which one is found out by asking the portal without waiting; a shortcut set in the meantime is applied as soon as
// it is known.
class DesktopGlobalShortcutService : public GlobalShortcutService
{
    Q_OBJECT

public:
    enum class Backend
    {
        undecided,
        portal,
        x11,
        none,
    };

    // The session bus.
    explicit DesktopGlobalShortcutService(QObject* parent = nullptr);
    // Any bus (tests use a private one); a disconnected one has no portal.
    explicit DesktopGlobalShortcutService(const QDBusConnection& bus, QObject* parent = nullptr);
    ~DesktopGlobalShortcutService() override;

    Backend backend() const { return m_backend; }

    Status status() const override;
    void setShortcut(const QKeySequence& keys) override;

private:
    void choose(bool portalAvailable);

    QDBusConnection m_bus;
    Backend m_backend = Backend::undecided;
    std::unique_ptr<GlobalShortcutService> m_service;
    QKeySequence m_keys;
    bool m_keysSet = false;
};
