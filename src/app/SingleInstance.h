// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "storage/InstanceAddress.h"
#include "storage/InstanceProtocol.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QLocalServer;
class QLockFile;

// Makes sure one process at a time works on a library folder. The first process takes a lock file and listens
// on a local socket (both named by InstanceAddress); a later launch for the same folder finds the lock held, hands its
// request to the running process (show the window, or toggle it: `quillbox --toggle`) and steps aside. The running
// process also takes the command line's requests on that socket (InstanceProtocol): `quillbox copy` hands it the text
// to put on its clipboard, which outlives the command.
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

    // `requestWord`: what a running process is asked to do when there is one (InstanceProtocol::showWord or
    // toggleWord).
    Role start(QByteArrayView requestWord = InstanceProtocol::showWord);
    // How long a later launch keeps trying to reach the lock's owner, which may still be starting up.
    void setHandOverTimeout(int milliseconds) { m_handOverTimeoutMilliseconds = milliseconds; }
    // Why start() failed, for the user (printed on stderr by the entry point).
    QString errorString() const { return m_errorString; }

    // Puts the text of a copy request on the clipboard and says whether the clipboard took it (primary only). Until
    // one is set, copy requests are refused.
    void setCopyHandler(std::function<bool(const QString& text)> handler) { m_copyHandler = std::move(handler); }

    QString lockFilePath() const { return m_address.lockFilePath(); }
    QString serverPath() const { return m_address.serverPath(); }

Q_SIGNALS:
    // A later launch asked for the window (primary only).
    void showRequested();
    // A later launch asked to hide the window if it is in front, else to show it (primary only).
    void toggleRequested();

private:
    bool handOver(QByteArrayView requestWord);
    void serveNextConnection();
    InstanceProtocol::Message answer(const InstanceProtocol::Message& request);

    InstanceAddress m_address;
    QString m_errorString;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
    int m_handOverTimeoutMilliseconds = 10000;
    std::function<bool(const QString&)> m_copyHandler;
};
