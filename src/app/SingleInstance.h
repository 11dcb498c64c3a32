// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "InstanceRequest.h"

#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;
class QLockFile;

// Makes sure one process at a time works on a library folder. The first process takes a lock file and listens
// on a local socket; a later launch for the same folder finds the lock held, hands its request to the running
// process (show the window, toggle it; see InstanceRequest for the wire format) and steps aside. Both names carry the
// user id and a hash of the library folder's canonical path (the same folder reached through a symbolic link is the
// same instance), so runs on other folders (other XDG_DATA_HOME) do not see each other. Both live in the user's private
// runtime folder.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    enum class Role
    {
        // This process holds the lock and serves later launches.
        primary,
        // A running process was found and has done what was asked; this one should exit 0.
        handedOver,
        // Neither: the lock is held but its owner cannot be reached, or the lock cannot be created.
        failed,
    };

    // `runtimeDirectory` empty: $XDG_RUNTIME_DIR, or the library folder itself when that is not set.
    explicit SingleInstance(const QString& libraryDirectory, QString runtimeDirectory = QString(),
                            QObject* parent = nullptr);
    ~SingleInstance() override;

    // `request`: what a running process is asked to do when there is one.
    Role start(const InstanceRequest& request = InstanceRequest(QString::fromLatin1(InstanceRequest::show)));
    // How long a later launch keeps trying to reach the lock's owner, which may still be starting up.
    void setHandOverTimeout(int milliseconds) { m_handOverTimeoutMilliseconds = milliseconds; }
    // Why start() failed, for the user (printed on stderr by the entry point).
    QString errorString() const { return m_errorString; }

    QString lockFilePath() const;
    QString serverPath() const;

    static QString instanceKey(const QString& libraryDirectory);

Q_SIGNALS:
    // A later launch asked for the window (primary only).
    void showRequested();
    // A later launch asked to hide the window if it is in front, else to show it (primary only).
    void toggleRequested();

private:
    bool handOver(const InstanceRequest& request);
    void serveNextConnection();
    // Carries out a later launch's request; the answer goes back to it.
    InstanceAnswer answer(const InstanceRequest& request);

    QString m_runtimeDirectory;
    QString m_key;
    QString m_errorString;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
    int m_handOverTimeoutMilliseconds = 10000;
};
