// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SingleInstance.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStringDecoder>
#include <QThread>

using namespace Qt::StringLiterals;

namespace {

constexpr int connectAttemptMilliseconds = 500;
constexpr int replyTimeoutMilliseconds = 5000;

InstanceProtocol::Message okAnswer()
{
    return InstanceProtocol::Message { InstanceProtocol::okWord.toByteArray(), {} };
}

} // namespace

SingleInstance::SingleInstance(const QString& libraryDirectory, QString runtimeDirectory, QObject* parent)
    : QObject(parent)
    , m_address(libraryDirectory,
                runtimeDirectory.isEmpty() ? InstanceAddress::privateRuntimeDirectory(libraryDirectory, true)
                                           : std::move(runtimeDirectory))
{
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
}

SingleInstance::Role SingleInstance::start(QByteArrayView requestWord)
{
    m_lock = std::make_unique<QLockFile>(lockFilePath());
    // Staleness by age would let a second writer in beside a long-running owner; a lock is stale only when the
    // process that wrote it is gone, which QLockFile checks by pid.
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        if (m_lock->error() == QLockFile::LockFailedError)
            return handOver(requestWord) ? Role::handedOver : Role::failed;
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

bool SingleInstance::handOver(QByteArrayView requestWord)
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

    socket.write(InstanceProtocol::encode({ requestWord.toByteArray(), {} }));
    InstanceProtocol::Reader reader;
    InstanceProtocol::Message reply;
    InstanceProtocol::Reader::State state = InstanceProtocol::Reader::State::incomplete;
    while (state == InstanceProtocol::Reader::State::incomplete && socket.waitForReadyRead(replyTimeoutMilliseconds)) {
        reader.append(socket.readAll());
        state = reader.take(reply);
    }
    if (state == InstanceProtocol::Reader::State::complete && reply.word == InstanceProtocol::okWord)
        return true;
    m_errorString
        = u"Quillbox is already running (lock %1) but did not answer at %2."_s.arg(lockFilePath(), serverPath());
    return false;
}

void SingleInstance::serveNextConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // One request per connection, answered once; what follows it on the connection is not read.
        struct Exchange
        {
            InstanceProtocol::Reader reader;
            bool answered = false;
        };
        auto exchange = std::make_shared<Exchange>();
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, exchange] {
            if (exchange->answered)
                return;
            exchange->reader.append(socket->readAll());
            InstanceProtocol::Message request;
            switch (exchange->reader.take(request)) {
            case InstanceProtocol::Reader::State::incomplete:
                return;
            case InstanceProtocol::Reader::State::complete:
                // Answered after the request was carried out: the sender exits once its answer is in.
                socket->write(InstanceProtocol::encode(answer(request)));
                break;
            case InstanceProtocol::Reader::State::malformed:
                socket->write(InstanceProtocol::encode(InstanceProtocol::errorAnswer(exchange->reader.errorString())));
                break;
            }
            exchange->answered = true;
            // The answer still goes out before the connection closes.
            socket->disconnectFromServer();
        });
    }
}

InstanceProtocol::Message SingleInstance::answer(const InstanceProtocol::Message& request)
{
    if (request.word == InstanceProtocol::showWord) {
        Q_EMIT showRequested();
        return okAnswer();
    }
    if (request.word == InstanceProtocol::toggleWord) {
        Q_EMIT toggleRequested();
        return okAnswer();
    }
    if (request.word == InstanceProtocol::copyWord) {
        // A leading U+FEFF is part of the text, as everywhere else in the library.
        QStringDecoder decoder(QStringDecoder::Utf8,
                               QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        const QString text = decoder.decode(request.payload);
        if (decoder.hasError())
            return InstanceProtocol::errorAnswer(u"the text to copy is not UTF-8"_s);
        if (!m_copyHandler || !m_copyHandler(text))
            return InstanceProtocol::errorAnswer(u"the clipboard did not take the text"_s);
        return okAnswer();
    }
    return InstanceProtocol::errorAnswer(u"unknown request \"%1\""_s.arg(QString::fromLatin1(request.word)));
}
