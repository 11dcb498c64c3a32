// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PrivateSessionBus.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace {

// The socket goes into `socketDirectory`; every name may be owned and every message sent, as on a session bus.
// dbus-daemon lets in only its own user unless the policy names others.
QByteArray configuration(const QString& socketDirectory, PrivateSessionBus::Clients clients)
{
    const QString users = clients == PrivateSessionBus::Clients::anyUser ? u"\n    <allow user=\"*\"/>"_s : QString();
    return uR"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">%2
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)"_s.arg(socketDirectory, users)
        .toUtf8();
}

} // namespace

PrivateSessionBus::PrivateSessionBus(Clients clients)
{
    if (!m_dir.isValid()) {
        m_error = u"no temporary folder: "_s + m_dir.errorString();
        return;
    }
    // The socket itself is open to all (dbus-daemon makes it so); the folder must let the others through to it.
    if (clients == Clients::anyUser)
        QFile::setPermissions(m_dir.path(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                  | QFileDevice::ExeGroup | QFileDevice::ExeOther);
    const QString config = m_dir.filePath(u"session.conf"_s);
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly) || file.write(configuration(m_dir.path(), clients)) < 0) {
        m_error = u"cannot write "_s + config + u": "_s + file.errorString();
        return;
    }
    file.close();
    m_daemon = std::make_unique<ChildProcess>(
        u"dbus-daemon"_s,
        QStringList { u"--config-file="_s + config, u"--nofork"_s, u"--nopidfile"_s, u"--print-address=1"_s });
    m_address = m_daemon->readReadyLine();
}

QString PrivateSessionBus::errorOutput()
{
    return m_daemon ? m_daemon->errorOutput() : m_error;
}
