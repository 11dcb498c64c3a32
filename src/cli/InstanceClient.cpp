// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "InstanceClient.h"

#include <QDeadlineTimer>
#include <QLocalSocket>

using namespace Qt::StringLiterals;

namespace InstanceClient {

namespace {

// Carries one request to the running app and brings back its answer. send() connects, writes the
// encoded request and feeds the arriving bytes to an InstanceProtocol::Reader until it has a whole
// message. Errors after connecting go through failure(), while an absent app yields a default
// Result.
constexpr int connectTimeoutMilliseconds = 5000;

Result failure(const QString& why)
{
    Result result;
    result.kind = Result::Kind::failed;
    result.errorString = why;
    return result;
}

} // namespace

Result send(const InstanceAddress& address, const InstanceProtocol::Message& request)
{
    QLocalSocket socket;
    socket.connectToServer(address.serverPath());
    if (!socket.waitForConnected(connectTimeoutMilliseconds)) {
        // No socket file, or one a process that has gone left behind: no app runs on this library.
        if (socket.error() == QLocalSocket::ServerNotFoundError
            || socket.error() == QLocalSocket::ConnectionRefusedError)
            return Result {};
        return failure(socket.errorString());
    }

    // One deadline spans writing and reading: if the write takes 10 of the 30 seconds, 20 remain
    // for the answer. Connecting has its own limit.
    const QDeadlineTimer deadline(answerTimeoutMilliseconds);
    socket.write(InstanceProtocol::encode(request));
    // write() may only queue the bytes; waiting here sends them without an event loop.
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime())))
            return failure(u"the running Quillbox did not take the request: %1"_s.arg(socket.errorString()));
    }

    InstanceProtocol::Reader reader;
    Result result;
    for (;;) {
        switch (reader.take(result.answer)) {
        case InstanceProtocol::Reader::State::complete:
            result.kind = Result::Kind::answered;
            return result;
        case InstanceProtocol::Reader::State::malformed:
            return failure(u"the running Quillbox answered something unreadable: %1"_s.arg(reader.errorString()));
        case InstanceProtocol::Reader::State::incomplete:
            break;
        }
        // An answer may come in several pieces, so the reader is asked again after each. A closed
        // connection also ends the wait, and the socket's state tells it from a timeout.
        if (!socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            return failure(socket.state() == QLocalSocket::UnconnectedState
                               ? u"the running Quillbox closed the connection without answering"_s
                               : u"the running Quillbox did not answer in time"_s);
        reader.append(socket.readAll());
    }
}

} // namespace InstanceClient
