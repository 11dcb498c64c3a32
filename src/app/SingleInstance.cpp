// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SingleInstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int connectAttemptMilliseconds = 500;
constexpr int replyTimeoutMilliseconds = 5000;

// The user's own runtime folder; without XDG_RUNTIME_DIR, the library folder itself (made private to the user if it
// has to be created). Never a shared folder such as /tmp, where another local user could take the lock's name first.
QString privateRuntimeDirectory(const QString& libraryDirectory)
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (!runtime.isEmpty() && QFileInfo(runtime).isWritable())
            return runtime;
    }
    QStringList missing;
    QString existing = QDir::cleanPath(QFileInfo(libraryDirectory).absoluteFilePath());
    while (!QFileInfo::exists(existing) && existing != u"/"_s) {
        missing.prepend(QFileInfo(existing).fileName());
        existing = QFileInfo(existing).absolutePath();
    }
    for (const QString& level : std::as_const(missing)) {
        existing = QDir(existing).filePath(level);
        ::mkdir(QFile::encodeName(existing).constData(), 0700);
    }
    return libraryDirectory;
}

// The library folder with every symbolic link resolved, also when it does not exist yet: the same library reached
// through a linked path is the same instance.
QString canonicalFolder(const QString& folder)
{
    QString existing = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    QString rest;
    while (QFileInfo(existing).canonicalFilePath().isEmpty() && existing != u"/"_s) {
        rest = rest.isEmpty() ? QFileInfo(existing).fileName() : QFileInfo(existing).fileName() + u'/' + rest;
        existing = QFileInfo(existing).absolutePath();
    }
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    return rest.isEmpty() ? canonical : QDir::cleanPath(canonical + u'/' + rest);
}

} // namespace

SingleInstance::SingleInstance(const QString& libraryDirectory, QString runtimeDirectory, QObject* parent)
    : QObject(parent)
    , m_runtimeDirectory(runtimeDirectory.isEmpty() ? privateRuntimeDirectory(libraryDirectory)
                                                    : std::move(runtimeDirectory))
    , m_key(instanceKey(libraryDirectory))
{
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
}

QString SingleInstance::instanceKey(const QString& libraryDirectory)
{
    const QString folder = canonicalFolder(libraryDirectory);
    const QByteArray hash = QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return u"quillbox-%1-%2"_s.arg(::getuid()).arg(QString::fromLatin1(hash));
}

QString SingleInstance::lockFilePath() const
{
    return QDir(m_runtimeDirectory).filePath(m_key + u".lock"_s);
}

QString SingleInstance::serverPath() const
{
    return QDir(m_runtimeDirectory).filePath(m_key + u".socket"_s);
}

SingleInstance::Role SingleInstance::start(const InstanceRequest& request)
{
    m_lock = std::make_unique<QLockFile>(lockFilePath());
    // Staleness by age would let a second writer in beside a long-running owner; a lock is stale only when the
    // process that wrote it is gone, which QLockFile checks by pid.
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        if (m_lock->error() == QLockFile::LockFailedError)
            return handOver(request) ? Role::handedOver : Role::failed;
        m_errorString = u"Quillbox cannot create its lock file %1."_s.arg(lockFilePath());
        return Role::failed;
    }

    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // We hold the lock, so a socket file left here belongs to a process that has gone.
    QLocalServer::removeServer(serverPath());
    if (!m_server->listen(serverPath())) {
        // Still the only writer; later launches just cannot reach us, and say so.
        qWarning("Quillbox cannot listen on %s: %s", qUtf8Printable(serverPath()),
                 qUtf8Printable(m_server->errorString()));
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::serveNextConnection);
    return Role::primary;
}

bool SingleInstance::handOver(const InstanceRequest& request)
{
    const QDeadlineTimer deadline(m_handOverTimeoutMilliseconds);
    QLocalSocket socket;
    for (;;) {
        socket.connectToServer(serverPath());
        if (socket.waitForConnected(connectAttemptMilliseconds))
            break;
        if (deadline.hasExpired()) {
            m_errorString = u"Quillbox is already running (lock %1) but cannot be reached at %2: %3"_s.arg(
                lockFilePath(), serverPath(), socket.errorString());
            return false;
        }
        QThread::msleep(100); // the owner may hold the lock but not be listening yet
    }

    socket.write(request.toLine());
    QByteArray reply;
    while (!reply.contains('\n') && reply.size() <= InstanceRequest::maximumLineLength
           && socket.waitForReadyRead(replyTimeoutMilliseconds))
        reply += socket.readAll();
    const std::optional<InstanceAnswer> answer = InstanceAnswer::fromLine(reply);
    if (answer && answer->isOk())
        return true;
    if (answer) {
        m_errorString
            = u"Quillbox is already running but could not %1: %2"_s.arg(request.name(), answer->errorMessage());
        return false;
    }
    m_errorString
        = u"Quillbox is already running (lock %1) but did not answer at %2."_s.arg(lockFilePath(), serverPath());
    return false;
}

void SingleInstance::serveNextConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                // A line that never ends is not a request of ours.
                if (socket->bytesAvailable() > InstanceRequest::maximumLineLength)
                    socket->disconnectFromServer();
                return;
            }
            const std::optional<InstanceRequest> request
                = InstanceRequest::fromLine(socket->readLine(InstanceRequest::maximumLineLength + 1));
            // Answered after the request is carried out: the later launch exits once the hand-over is done.
            const InstanceAnswer reply = request ? answer(*request) : InstanceAnswer::error(u"not a request"_s);
            socket->write(reply.toLine());
            socket->disconnectFromServer();
        });
    }
}

InstanceAnswer SingleInstance::answer(const InstanceRequest& request)
{
    if (request.name() == QLatin1String(InstanceRequest::show) && request.arguments().isEmpty()) {
        Q_EMIT showRequested();
        return InstanceAnswer::ok();
    }
    if (request.name() == QLatin1String(InstanceRequest::toggle) && request.arguments().isEmpty()) {
        Q_EMIT toggleRequested();
        return InstanceAnswer::ok();
    }
    return InstanceAnswer::error(u"unknown request \"%1\""_s.arg(request.name()));
}
