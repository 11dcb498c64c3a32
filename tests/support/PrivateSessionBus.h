// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ChildProcess.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

// A dbus-daemon of a test's own with a minimal configuration: no service activation, so nothing on this machine can
// answer on it except what the test registers. Stopped by its pid when it goes away.
class PrivateSessionBus
{
public:
    enum class Clients
    {
        // Only the user the test runs as, as on a desktop's session bus.
        owner,
        // Every user: the programs of a desktop that runs as another user than the test (UnprivilegedUser) meet the
        // test's own connections on it.
        anyUser,
    };

    explicit PrivateSessionBus(Clients clients = Clients::owner);

    bool isRunning() const { return m_daemon && m_daemon->isRunning() && !m_address.isEmpty(); }
    // The address clients connect to, empty when the bus did not come up.
    QString address() const { return m_address; }
    // Why the bus is not running: what dbus-daemon wrote on stderr, or why it was not started.
    QString errorOutput();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<ChildProcess> m_daemon;
    QString m_address;
    QString m_error;
};
