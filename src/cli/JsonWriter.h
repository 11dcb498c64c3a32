// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Compact JSON text, written front to back into one buffer: the MCP server's messages and `quillbox list --json`.
// The caller nests the calls correctly; the writer only places the commas. Strings come out as UTF-8 with the quote,
// the backslash and the control characters escaped, so a message never spans two lines. A lone surrogate (no valid
// Unicode text) is written as a replacement character.
class JsonWriter
{
public:
    JsonWriter& beginObject();
    JsonWriter& endObject();
    JsonWriter& beginArray();
    JsonWriter& endArray();
    // The key of the next value in the enclosing object.
    JsonWriter& key(QByteArrayView asciiKey);

    JsonWriter& string(QStringView text);
    JsonWriter& number(qint64 value);
    JsonWriter& boolean(bool value);
    JsonWriter& null();
    // Already encoded JSON (a request id echoed as received).
    JsonWriter& raw(QByteArrayView json);

    // A line break outside any string (between the elements of a list, one per line).
    JsonWriter& lineBreak();

    const QByteArray& bytes() const { return m_bytes; }
    QByteArray take() { return std::move(m_bytes); }

private:
    void separate();

    QByteArray m_bytes;
    // Whether the next value in the current container needs a comma before it; false right after a key or an opening.
    bool m_needsComma = false;
};
