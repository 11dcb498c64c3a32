// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "JsonWriter.h"

namespace {

// Builds JSON by appending to m_bytes. Keys, values and opening brackets call separate() first,
// which writes a comma when m_needsComma is set. One flag is enough at any depth, because a
// container that closes is itself a finished value of its parent.
constexpr char hexDigits[] = "0123456789abcdef";

void appendEscaped(QByteArray& out, QByteArrayView utf8)
{
    out.reserve(out.size() + utf8.size() + 2);
    out.append('"');
    // Start of the bytes not yet copied. Plain runs are copied whole: for a"b, first a, then the
    // escaped quote, then b after the loop.
    qsizetype plainFrom = 0;
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        // Bytes from 0x80 up belong to multi-byte UTF-8 characters and pass unchanged; as signed
        // char they would compare below 0x20.
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        out.append(utf8.sliced(plainFrom, i - plainFrom));
        plainFrom = i + 1;
        switch (c) {
        case '"':
            out.append("\\\"");
            break;
        case '\\':
            out.append("\\\\");
            break;
        case '\n':
            out.append("\\n");
            break;
        case '\r':
            out.append("\\r");
            break;
        case '\t':
            out.append("\\t");
            break;
        case '\b':
            out.append("\\b");
            break;
        case '\f':
            out.append("\\f");
            break;
        default: {
            const char escape[] = { '\\', 'u', '0', '0', hexDigits[c >> 4], hexDigits[c & 0xF] };
            out.append(escape, sizeof escape);
        }
        }
    }
    out.append(utf8.sliced(plainFrom));
    out.append('"');
}

} // namespace

void JsonWriter::separate()
{
    if (m_needsComma)
        m_bytes.append(',');
    m_needsComma = true;
}

JsonWriter& JsonWriter::beginObject()
{
    separate();
    m_bytes.append('{');
    m_needsComma = false;
    return *this;
}

// Sets the flag even for an empty object, so in [{},1] the 1 gets its comma.
JsonWriter& JsonWriter::endObject()
{
    m_bytes.append('}');
    m_needsComma = true;
    return *this;
}

JsonWriter& JsonWriter::beginArray()
{
    separate();
    m_bytes.append('[');
    m_needsComma = false;
    return *this;
}

JsonWriter& JsonWriter::endArray()
{
    m_bytes.append(']');
    m_needsComma = true;
    return *this;
}

// Clears the flag after the colon, so the value follows without a comma.
JsonWriter& JsonWriter::key(QByteArrayView asciiKey)
{
    separate();
    appendEscaped(m_bytes, asciiKey);
    m_bytes.append(':');
    m_needsComma = false;
    return *this;
}

JsonWriter& JsonWriter::string(QStringView text)
{
    separate();
    appendEscaped(m_bytes, text.toUtf8());
    return *this;
}

JsonWriter& JsonWriter::number(qint64 value)
{
    separate();
    m_bytes.append(QByteArray::number(value));
    return *this;
}

JsonWriter& JsonWriter::boolean(bool value)
{
    separate();
    m_bytes.append(value ? "true" : "false");
    return *this;
}

JsonWriter& JsonWriter::null()
{
    separate();
    m_bytes.append("null");
    return *this;
}

// Appended as it is, so it has to be one complete JSON value.
JsonWriter& JsonWriter::raw(QByteArrayView json)
{
    separate();
    m_bytes.append(json);
    return *this;
}

JsonWriter& JsonWriter::lineBreak()
{
    m_bytes.append('\n');
    return *this;
}
