// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

class XvfbServer;

// A private home for runs of the real quillbox binary: HOME and every XDG folder point into one temporary folder, so
// a run never sees the user's library, settings or running Quillbox.
class SandboxHome
{
public:
    SandboxHome();

    bool isValid() const { return m_dir.isValid(); }
    QString errorString() const { return m_dir.errorString(); }
    // The folder that holds everything: HOME, the XDG folders, whatever a test puts beside them.
    QString rootPath() const { return m_dir.path(); }
    QString path(const QString& relative) const { return m_dir.filePath(relative); }
    QString runtimeDirectory() const;
    QString configHome() const;
    // The library folder of a run whose XDG_DATA_HOME is `dataHome` (relative to the home's folder).
    QString libraryDirectory(const QString& dataHome = defaultDataHome()) const;

    // The environment of a run on the offscreen platform.
    QProcessEnvironment environment(const QString& dataHome = defaultDataHome()) const;
    // The environment of a run that is a client of `server`.
    QProcessEnvironment environment(const XvfbServer& server, const QString& dataHome = defaultDataHome()) const;
    // `environment` with HOME, the XDG folders and the shell's trace set to this home, and no session bus.
    QProcessEnvironment withHome(QProcessEnvironment environment, const QString& dataHome = defaultDataHome()) const;

    static QString defaultDataHome() { return QStringLiteral("data"); }

private:
    QTemporaryDir m_dir;
};
