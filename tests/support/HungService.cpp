// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "HungService.h"

using namespace Qt::StringLiterals;

namespace {

// Debian's python3, the one python3-dbus installs for (another python3 may come first in PATH).
const QString script = u"import sys, time, dbus\n"
                       u"bus = dbus.bus.BusConnection(sys.argv[1])\n"
                       u"bus.request_name(sys.argv[2], dbus.bus.NAME_FLAG_DO_NOT_QUEUE)\n"
                       u"print('owned', flush=True)\n"
                       u"time.sleep(3600)\n"_s;

} // namespace

HungService::HungService(const QString& busAddress, const QString& name)
    : m_process(QString::fromLatin1(python), { u"-c"_s, script, busAddress, name })
{
    m_owned = m_process.readReadyLine() == u"owned";
}
