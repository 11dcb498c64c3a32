// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ChildProcess.h"

#include <QString>

// A service on a session bus that has hung: it owns its name and never reads the bus again, so every call to it waits
// for the caller's timeout (25 s by default). A few lines of Debian's python3-dbus without a main loop. Stopped by its
// pid when it goes away.
class HungService
{
public:
    static constexpr auto python = "/usr/bin/python3";

    HungService(const QString& busAddress, const QString& name);

    // The name is owned.
    bool isRunning() const { return m_owned && m_process.isRunning(); }
    QString errorOutput() { return m_process.errorOutput(); }

private:
    ChildProcess m_process;
    bool m_owned = false;
};
