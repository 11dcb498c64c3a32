// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SandboxHome.h"

#include "XvfbServer.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

SandboxHome::SandboxHome()
{
    for (const QString& folder : { u"home"_s, defaultDataHome(), u"config"_s, u"cache"_s, u"state"_s, u"runtime"_s })
        QDir(m_dir.path()).mkpath(folder);
    // The XDG base directory rules want the runtime folder private; Qt ignores one that is not.
    QFile::setPermissions(runtimeDirectory(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QString SandboxHome::runtimeDirectory() const
{
    return path(u"runtime"_s);
}

QString SandboxHome::configHome() const
{
    return path(u"config"_s);
}

QString SandboxHome::libraryDirectory(const QString& dataHome) const
{
    return path(dataHome) + u"/Quillbox"_s;
}

QProcessEnvironment SandboxHome::environment(const QString& dataHome) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(u"DISPLAY"_s);
    environment.remove(u"WAYLAND_DISPLAY"_s);
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    return withHome(environment, dataHome);
}

QProcessEnvironment SandboxHome::environment(const XvfbServer& server, const QString& dataHome) const
{
    return withHome(server.environment(), dataHome);
}

QProcessEnvironment SandboxHome::withHome(QProcessEnvironment environment, const QString& dataHome) const
{
    environment.insert(u"HOME"_s, path(u"home"_s));
    environment.insert(u"XDG_DATA_HOME"_s, path(dataHome));
    environment.insert(u"XDG_CONFIG_HOME"_s, configHome());
    environment.insert(u"XDG_CACHE_HOME"_s, path(u"cache"_s));
    environment.insert(u"XDG_STATE_HOME"_s, path(u"state"_s));
    environment.insert(u"XDG_RUNTIME_DIR"_s, runtimeDirectory());
    // Shell events on stderr: what the tests wait for, and what a failed check shows.
    environment.insert(u"QUILLBOX_DEBUG_SHELL"_s, u"1"_s);
    // No desktop session: no StatusNotifier tray, no portal, no session manager of the machine running us.
    environment.remove(u"DBUS_SESSION_BUS_ADDRESS"_s);
    environment.remove(u"SESSION_MANAGER"_s);
    return environment;
}
