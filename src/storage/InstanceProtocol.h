// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// What a later launch or the command line says to the running app over its local socket (InstanceAddress), and what
// the app answers. Both directions are messages of one form, read by one parser:
//
//     word [SP length] LF payload
//
// `word` is 1 to 32 lower-case ASCII letters; `length` is the payload's size in bytes, in decimal, left out for an
// empty payload. The payload is any bytes (a copy's text is UTF-8 and may be megabytes long). A request gets exactly
// one answer: "ok", or "error" with a UTF-8 message as payload. "show\n" answered by "ok\n" is what every launch of
// the app has always sent and received. A new request is a new word; a running app that does not know a word answers
// it with an error and keeps serving.
namespace InstanceProtocol {

// Requests.
inline constexpr QByteArrayView showWord = "show"; // shows the window
inline constexpr QByteArrayView toggleWord = "toggle"; // hides the window when it is in front, else shows it
inline constexpr QByteArrayView copyWord = "copy"; // puts the payload (UTF-8 text) on the app's clipboard
// Answers.
inline constexpr QByteArrayView okWord = "ok";
inline constexpr QByteArrayView errorWord = "error";

// Nothing larger is taken: the text of a prompt is at most a few megabytes, and a peer gone wrong must not make the
// other side allocate without bound.
inline constexpr qsizetype maximumPayload = qsizetype(256) << 20;
inline constexpr qsizetype maximumWordLength = 32;

struct Message
{
    QByteArray word;
    QByteArray payload;

    friend bool operator==(const Message&, const Message&) = default;
};

// The bytes of `message`. Its word must be valid (1 to maximumWordLength letters a-z) and its payload at most
// maximumPayload bytes.
QByteArray encode(const Message& message);
Message errorAnswer(const QString& text);

// Reads messages from a byte stream as it arrives: append what was received, then take the complete messages off
// the front. After malformed input the reader stays malformed: the stream has lost its framing.
class Reader
{
public:
    enum class State
    {
        incomplete, // more bytes are needed
        complete, // `message` holds the next message
        malformed, // errorString() says what was wrong
    };

    void append(QByteArrayView bytes) { m_buffer.append(bytes); }
    State take(Message& message);
    QString errorString() const { return m_errorString; }
    // Bytes received and not yet taken as part of a message.
    qsizetype bufferedSize() const { return m_buffer.size(); }

private:
    State fail(QString reason);

    QByteArray m_buffer;
    QString m_errorString;
};

} // namespace InstanceProtocol
