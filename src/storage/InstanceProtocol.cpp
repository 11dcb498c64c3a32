// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "InstanceProtocol.h"

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace InstanceProtocol {

namespace {

// The longest header: a word, a space, the digits of maximumPayload and the line feed.
constexpr qsizetype maximumHeaderLength = maximumWordLength + 1 + 10 + 1;

// The empty check is needed because all_of() is true for an empty range.
bool isWord(QByteArrayView word)
{
    return !word.isEmpty() && word.size() <= maximumWordLength
        && std::all_of(word.begin(), word.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// Decimal digits without a superfluous leading zero: one spelling per length, so "0" and a missing length are the only
// two ways to say "empty".
std::optional<qsizetype> parseLength(QByteArrayView digits)
{
    // Ten digits stay below 10^10, which a 64-bit qsizetype holds without overflow; take() applies
    // the payload limit afterwards.
    if (digits.isEmpty() || digits.size() > 10 || (digits.size() > 1 && digits.front() == '0'))
        return std::nullopt;
    qsizetype value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

QByteArray encode(const Message& message)
{
    Q_ASSERT(isWord(message.word));
    Q_ASSERT(message.payload.size() <= maximumPayload);
    QByteArray bytes;
    bytes.reserve(maximumHeaderLength + message.payload.size());
    bytes.append(message.word);
    // "copy" with the payload "hi" becomes "copy 2\nhi"; "ok" without one is just "ok\n".
    if (!message.payload.isEmpty()) {
        bytes.append(' ');
        bytes.append(QByteArray::number(message.payload.size()));
    }
    bytes.append('\n');
    bytes.append(message.payload);
    return bytes;
}

Message errorAnswer(const QString& text)
{
    // Cut after the conversion, since the limit counts bytes, not characters.
    return Message { errorWord.toByteArray(), text.toUtf8().left(maximumPayload) };
}

// `message` is written only on State::complete. An incomplete message stays in the buffer and its
// header is parsed anew on the next call. One append() may bring several messages, so call this
// until it returns something other than complete.
Reader::State Reader::take(Message& message)
{
    // A non-empty error string is the malformed flag, so every reason given to fail() must have
    // text.
    if (!m_errorString.isEmpty())
        return State::malformed;
    const qsizetype lineEnd = m_buffer.indexOf('\n');
    // The limit is 32 + 1 + 10 + 1 = 44 bytes: 43 without a line feed may still become a valid
    // header, 44 cannot.
    if (lineEnd < 0)
        return m_buffer.size() < maximumHeaderLength ? State::incomplete : fail(u"the request line is too long"_s);
    if (lineEnd >= maximumHeaderLength)
        return fail(u"the request line is too long"_s);

    const QByteArrayView header = QByteArrayView(m_buffer).first(lineEnd);
    const qsizetype space = header.indexOf(' ');
    const QByteArrayView word = space < 0 ? header : header.first(space);
    if (!isWord(word))
        return fail(u"the request does not start with a word of lower-case letters"_s);
    qsizetype length = 0;
    if (space >= 0) {
        const std::optional<qsizetype> parsed = parseLength(header.sliced(space + 1));
        if (!parsed)
            return fail(u"the length after \"%1\" is not a decimal number"_s.arg(QString::fromLatin1(word)));
        length = *parsed;
    }
    // Refused from the header alone, before waiting for a payload that would fill the buffer.
    if (length > maximumPayload)
        return fail(u"the payload of %1 bytes is larger than the %2 bytes allowed"_s.arg(length).arg(maximumPayload));

    const qsizetype payloadStart = lineEnd + 1;
    if (m_buffer.size() - payloadStart < length)
        return State::incomplete;
    // `word` is a view into m_buffer, so it must be copied before remove() shifts the bytes. What
    // remains starts the next message.
    message.word = word.toByteArray();
    message.payload = m_buffer.mid(payloadStart, length);
    m_buffer.remove(0, payloadStart + length);
    return State::complete;
}

Reader::State Reader::fail(QString reason)
{
    m_errorString = std::move(reason);
    m_buffer.clear();
    return State::malformed;
}

} // namespace InstanceProtocol
