// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DesktopGlobalShortcutService.h"

#include "PortalGlobalShortcutService.h"
#include "X11GlobalShortcutService.h"

using namespace Qt::StringLiterals;

// Starts by asking the portal whether it can serve, then forwards everything to the one backend
// picked from the answer. Until choose() runs, m_service is null and setShortcut() only records
// the keys. choose() then builds the backend, relays its two signals and hands over the recorded
// keys, after which status() and setShortcut() go straight to it.
DesktopGlobalShortcutService::DesktopGlobalShortcutService(QObject* parent)
    : DesktopGlobalShortcutService(QDBusConnection::sessionBus(), parent)
{
}

DesktopGlobalShortcutService::DesktopGlobalShortcutService(const QDBusConnection& bus, QObject* parent)
    : GlobalShortcutService(parent)
    , m_bus(bus)
{
    // The answer comes through the event loop even on a disconnected bus, so choose() cannot run
    // before the constructor has returned.
    PortalGlobalShortcutService::probe(m_bus, this, [this](bool available) { choose(available); });
}

DesktopGlobalShortcutService::~DesktopGlobalShortcutService() = default;

GlobalShortcutService::Status DesktopGlobalShortcutService::status() const
{
    if (m_service)
        return m_service->status();
    if (m_backend == Backend::none) {
        return { State::unavailable, QString(),
                 u"This desktop does not let apps set a global shortcut. Bind the command quillbox --toggle in its "
                 u"keyboard settings instead."_s };
    }
    // Still asking the portal.
    return { m_keysSet && !m_keys.isEmpty() ? State::binding : State::off, QString(), QString() };
}

void DesktopGlobalShortcutService::setShortcut(const QKeySequence& keys)
{
    // Read before m_keys changes, since status() is derived from it: a first non-empty sequence
    // turns off into binding and is announced, a second one stays at binding and is not.
    const Status before = status();
    m_keys = keys;
    m_keysSet = true;
    if (m_service) {
        m_service->setShortcut(keys);
        return;
    }
    if (status() != before)
        Q_EMIT statusChanged(status());
}

void DesktopGlobalShortcutService::choose(bool portalAvailable)
{
    const Status before = status();
    if (portalAvailable) {
        m_backend = Backend::portal;
        m_service = std::make_unique<PortalGlobalShortcutService>(m_bus);
    } else if (X11GlobalShortcutService::isSupported()) {
        m_backend = Backend::x11;
        m_service = std::make_unique<X11GlobalShortcutService>();
    } else {
        m_backend = Backend::none;
    }
    if (m_service) {
        // Connected before the keys go in, because the backend may change its status during
        // setShortcut().
        connect(m_service.get(), &GlobalShortcutService::activated, this, &GlobalShortcutService::activated);
        connect(m_service.get(), &GlobalShortcutService::statusChanged, this, &GlobalShortcutService::statusChanged);
        if (m_keysSet)
            m_service->setShortcut(m_keys);
    }
    // With no backend there is no one else to report the change from off or binding to
    // unavailable.
    if (status() != before)
        Q_EMIT statusChanged(status());
}
