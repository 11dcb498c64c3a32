// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "InstanceRequest.h"

#include <QList>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Turns requests and answers into single text lines and back. Writing percent-encodes each
// argument or error message; reading cuts the line feed, checks the length, splits a request at
// its spaces and decodes word by word, giving nothing as soon as one step fails. Both directions
// share one encoding, so a space inside an argument is not taken for a separator.
QByteArray encode(const QString& text)
{
    return text.toUtf8().toPercentEncoding();
}

std::optional<QString> decode(QByteArrayView word)
{
    const QByteArray bytes = QByteArray::fromPercentEncoding(word.toByteArray());
    const QString text = QString::fromUtf8(bytes);
    // Only well-formed UTF-8: a lossy decoding would act on something that was not sent.
    if (text.toUtf8() != bytes)
        return std::nullopt;
    return text;
}

// The line without its line feed; nothing for an empty, overlong or multi-line one.
std::optional<QByteArrayView> content(QByteArrayView line)
{
    if (line.endsWith('\n'))
        line.chop(1);
    // The limit is tested after the line feed is cut, so 65536 bytes and a line feed still pass.
    if (line.isEmpty() || line.size() > InstanceRequest::maximumLineLength || line.contains('\n'))
        return std::nullopt;
    return line;
}

bool isName(QByteArrayView word)
{
    return !word.isEmpty()
        && std::all_of(word.begin(), word.end(), [](char c) { return (c >= 'a' && c <= 'z') || c == '-'; });
}

} // namespace

InstanceRequest::InstanceRequest(QString name, QStringList arguments)
    : m_name(std::move(name))
    , m_arguments(std::move(arguments))
{
}

QByteArray InstanceRequest::toLine() const
{
    QByteArray line = m_name.toLatin1();
    for (const QString& argument : m_arguments)
        line += ' ' + encode(argument);
    return line + '\n';
}

std::optional<InstanceRequest> InstanceRequest::fromLine(QByteArrayView line)
{
    const std::optional<QByteArrayView> text = content(line);
    if (!text)
        return std::nullopt;
    // A trailing space gives an empty last word, which becomes an empty argument; toLine() writes
    // an empty last argument just so. A leading space makes the name empty, which isName()
    // refuses.
    const QList<QByteArray> words = text->toByteArray().split(' ');
    if (!isName(words.first()))
        return std::nullopt;
    QStringList arguments;
    for (qsizetype i = 1; i < words.size(); ++i) {
        const std::optional<QString> argument = decode(words[i]);
        if (!argument)
            return std::nullopt;
        arguments.append(*argument);
    }
    return InstanceRequest(QString::fromLatin1(words.first()), arguments);
}

QByteArray InstanceAnswer::toLine() const
{
    return isOk() ? "ok\n"_ba : "error "_ba + encode(m_error) + '\n';
}

std::optional<InstanceAnswer> InstanceAnswer::fromLine(QByteArrayView line)
{
    const std::optional<QByteArrayView> text = content(line);
    if (!text)
        return std::nullopt;
    if (*text == "ok")
        return ok();
    if (!text->startsWith("error "))
        return std::nullopt;
    // 6 is the length of "error " with its space. An empty rest decodes to an empty message, which
    // error() replaces.
    const std::optional<QString> message = decode(text->sliced(6));
    if (!message)
        return std::nullopt;
    return error(*message);
}
