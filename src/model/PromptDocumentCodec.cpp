// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PromptDocumentCodec.h"

#include <QChar>
#include <QStringDecoder>
#include <QStringView>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <simdjson.h>
#include <string_view>

namespace PromptDocumentCodec {

namespace {

// ---------------------------------------------------------------------------------------------------------------
// Writing

constexpr char upperHexDigits[] = "0123456789ABCDEF";
constexpr char lowerHexDigits[] = "0123456789abcdef";

// Worst case per UTF-16 unit: a control character written as \u00XX.
constexpr qsizetype maxBytesPerUnit = 6;
// Room for a number: std::to_chars never needs more than 24 characters for a double or 20 for an int64.
constexpr qsizetype numberRoom = 32;

// For each ASCII character: 0 when it is written as is, otherwise the letter after the backslash ('u' for
// \u00XX). Only the quote, the backslash and the control characters need escaping; '/' and DEL stay raw.
constexpr std::array<char, 128> asciiEscapes = [] {
    std::array<char, 128> table {};
    for (int c = 0; c < 0x20; ++c)
        table[c] = 'u';
    table['\b'] = 'b';
    table['\f'] = 'f';
    table['\n'] = 'n';
    table['\r'] = 'r';
    table['\t'] = 't';
    table['"'] = '"';
    table['\\'] = '\\';
    return table;
}();

// One output buffer written through a cursor: each piece claims its worst-case room up front, so the inner
// loops write bytes without a capacity check per character. The buffer is sized from an estimate of the
// whole document and grows only when that estimate was too small.
class JsonOutput
{
public:
    explicit JsonOutput(qsizetype expectedSize) { m_bytes.resize(expectedSize); }

    char* claim(qsizetype count)
    {
        if (m_bytes.size() - m_used < count)
            m_bytes.resize(std::max(m_bytes.size() + m_bytes.size() / 2, m_used + count));
        return m_bytes.data() + m_used;
    }

    void commit(const char* end) { m_used = end - m_bytes.constData(); }

    template <std::size_t N> void append(const char (&literal)[N])
    {
        constexpr qsizetype length = N - 1;
        char* cursor = claim(length);
        std::memcpy(cursor, literal, length);
        commit(cursor + length);
    }

    QByteArray take()
    {
        m_bytes.truncate(m_used);
        return std::move(m_bytes);
    }

private:
    QByteArray m_bytes;
    qsizetype m_used = 0;
};

// Writes `text` as a quoted JSON string in UTF-8. Returns false on a lone surrogate: such a QString holds no
// valid Unicode text, and writing a replacement character instead would silently change the user's prompt.
bool writeString(JsonOutput& output, QStringView text)
{
    char* cursor = output.claim(text.size() * maxBytesPerUnit + 2);
    *cursor++ = '"';
    const char16_t* unit = text.utf16();
    const char16_t* const end = unit + text.size();
    while (unit != end) {
        const char16_t c = *unit++;
        if (c < 0x80) {
            const char escape = asciiEscapes[c];
            if (escape == 0) [[likely]] {
                *cursor++ = static_cast<char>(c);
            } else if (escape == 'u') {
                cursor[0] = '\\';
                cursor[1] = 'u';
                cursor[2] = '0';
                cursor[3] = '0';
                cursor[4] = lowerHexDigits[c >> 4];
                cursor[5] = lowerHexDigits[c & 0xF];
                cursor += 6;
            } else {
                cursor[0] = '\\';
                cursor[1] = escape;
                cursor += 2;
            }
        } else if (c < 0x800) {
            cursor[0] = static_cast<char>(0xC0 | (c >> 6));
            cursor[1] = static_cast<char>(0x80 | (c & 0x3F));
            cursor += 2;
        } else if (!QChar::isSurrogate(c)) {
            cursor[0] = static_cast<char>(0xE0 | (c >> 12));
            cursor[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            cursor[2] = static_cast<char>(0x80 | (c & 0x3F));
            cursor += 3;
        } else if (QChar::isHighSurrogate(c) && unit != end && QChar::isLowSurrogate(*unit)) {
            const char32_t codePoint = QChar::surrogateToUcs4(c, *unit++);
            cursor[0] = static_cast<char>(0xF0 | (codePoint >> 18));
            cursor[1] = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
            cursor[2] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
            cursor[3] = static_cast<char>(0x80 | (codePoint & 0x3F));
            cursor += 4;
        } else {
            return false;
        }
    }
    *cursor++ = '"';
    output.commit(cursor);
    return true;
}

// The shortest text that reads back as the same double. Two cases need care because a reader that sees an
// integer literal stores an integer: "-0" would come back as +0, and an integer beyond the 64-bit range may
// not be readable at all. Those are written in exponent form, which every reader takes as a double.
bool writeTime(JsonOutput& output, double seconds)
{
    if (!std::isfinite(seconds))
        return false; // JSON has no NaN or infinity
    char* cursor = output.claim(numberRoom);
    char* const end = cursor + numberRoom;
    const bool integerLiteralUnsafe = std::signbit(seconds) ? seconds == 0.0 || seconds <= -0x1p63 : seconds >= 0x1p63;
    const auto result = integerLiteralUnsafe ? std::to_chars(cursor, end, seconds, std::chars_format::scientific)
                                             : std::to_chars(cursor, end, seconds);
    output.commit(result.ptr);
    return true;
}

void writeInteger(JsonOutput& output, qint64 value)
{
    char* cursor = output.claim(numberRoom);
    output.commit(std::to_chars(cursor, cursor + numberRoom, value).ptr);
}

// Same text as PromptSnippet::idString(), written straight from the fields without building a QString.
void writeId(JsonOutput& output, const QUuid& id)
{
    char* cursor = output.claim(38);
    *cursor++ = '"';
    const auto putHex = [&cursor](quint64 value, int digits) {
        for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
            *cursor++ = upperHexDigits[(value >> shift) & 0xF];
    };
    putHex(id.data1, 8);
    *cursor++ = '-';
    putHex(id.data2, 4);
    *cursor++ = '-';
    putHex(id.data3, 4);
    *cursor++ = '-';
    putHex(id.data4[0], 2);
    putHex(id.data4[1], 2);
    *cursor++ = '-';
    for (int i = 2; i < 8; ++i)
        putHex(id.data4[i], 2);
    *cursor++ = '"';
    output.commit(cursor);
}

qsizetype estimateSize(const PromptDocument& document)
{
    // Keys, indentation, id and two times take about 150 bytes per prompt; most text is one byte per unit,
    // and the extra room for the longest string keeps the last claims from growing the buffer.
    constexpr qsizetype perPrompt = 160;
    qsizetype units = 0;
    qsizetype longest = 0;
    for (const PromptSnippet& snippet : document.prompts) {
        units += snippet.title.size() + snippet.body.size();
        longest = std::max({ longest, snippet.title.size(), snippet.body.size() });
    }
    return 64 + document.prompts.size() * perPrompt + units + units / 4 + longest * maxBytesPerUnit;
}

// ---------------------------------------------------------------------------------------------------------------
// Reading

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Exactly the 8-4-4-4-12 form, either letter case. QUuid::fromString also takes braces and other shapes,
// which the file format does not allow.
bool parseId(std::string_view text, QUuid& id)
{
    if (text.size() != 36)
        return false;
    std::array<uchar, 16> bytes {};
    int nibble = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (text[i] != '-')
                return false;
            continue;
        }
        const int value = hexValue(text[i]);
        if (value < 0)
            return false;
        bytes[nibble / 2] = static_cast<uchar>((bytes[nibble / 2] << 4) | value);
        ++nibble;
    }
    const auto be32 = [&bytes](int at) {
        return (uint(bytes[at]) << 24) | (uint(bytes[at + 1]) << 16) | (uint(bytes[at + 2]) << 8) | bytes[at + 3];
    };
    const auto be16 = [&bytes](int at) { return static_cast<ushort>((bytes[at] << 8) | bytes[at + 1]); };
    id = QUuid(be32(0), be16(4), be16(6), bytes[8], bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14],
               bytes[15]);
    return true;
}

bool readString(simdjson::dom::element value, QString& text)
{
    std::string_view utf8;
    if (value.get_string().get(utf8))
        return false;
    // simdjson has already validated the input's UTF-8 and rejects lone surrogate escapes, so the conversion
    // never has to substitute anything here.
    const QByteArrayView bytes(utf8.data(), static_cast<qsizetype>(utf8.size()));
    if (bytes.startsWith("\xEF\xBB\xBF")) [[unlikely]] {
        // fromUtf8 drops a leading byte order mark, but here U+FEFF is part of the user's text.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        text = decoder.decode(bytes);
    } else {
        text = QString::fromUtf8(bytes);
    }
    return true;
}

// Any JSON number: files written elsewhere may hold whole seconds as integers.
bool readTime(simdjson::dom::element value, double& seconds)
{
    switch (value.type()) {
    case simdjson::dom::element_type::DOUBLE:
        seconds = value.get_double().value_unsafe();
        return true;
    case simdjson::dom::element_type::INT64:
        seconds = static_cast<double>(value.get_int64().value_unsafe());
        return true;
    case simdjson::dom::element_type::UINT64:
        seconds = static_cast<double>(value.get_uint64().value_unsafe());
        return true;
    default:
        return false;
    }
}

bool readSnippet(simdjson::dom::element value, PromptSnippet& snippet)
{
    simdjson::dom::object object;
    if (value.get_object().get(object))
        return false;
    enum Seen : unsigned
    {
        Body = 1,
        CreatedAt = 2,
        Id = 4,
        Title = 8,
        UpdatedAt = 16,
        All = 31
    };
    unsigned seen = 0;
    // A repeated key is checked every time it appears and the last one counts.
    for (const simdjson::dom::key_value_pair field : object) {
        bool valid = true;
        if (field.key == "body") {
            valid = readString(field.value, snippet.body);
            seen |= Body;
        } else if (field.key == "createdAt") {
            valid = readTime(field.value, snippet.createdAt);
            seen |= CreatedAt;
        } else if (field.key == "id") {
            std::string_view text;
            valid = !field.value.get_string().get(text) && parseId(text, snippet.id);
            seen |= Id;
        } else if (field.key == "title") {
            valid = readString(field.value, snippet.title);
            seen |= Title;
        } else if (field.key == "updatedAt") {
            valid = readTime(field.value, snippet.updatedAt);
            seen |= UpdatedAt;
        }
        if (!valid)
            return false;
    }
    return seen == All;
}

} // namespace

std::optional<QByteArray> encode(const PromptDocument& document)
{
    JsonOutput output(estimateSize(document));
    output.append("{\n  \"prompts\" : [");
    bool first = true;
    for (const PromptSnippet& snippet : document.prompts) {
        if (first)
            output.append("\n    {\n      \"body\" : ");
        else
            output.append(",\n    {\n      \"body\" : ");
        first = false;
        if (!writeString(output, snippet.body))
            return std::nullopt;
        output.append(",\n      \"createdAt\" : ");
        if (!writeTime(output, snippet.createdAt))
            return std::nullopt;
        output.append(",\n      \"id\" : ");
        writeId(output, snippet.id);
        output.append(",\n      \"title\" : ");
        if (!writeString(output, snippet.title))
            return std::nullopt;
        output.append(",\n      \"updatedAt\" : ");
        if (!writeTime(output, snippet.updatedAt))
            return std::nullopt;
        output.append("\n    }");
    }
    if (document.prompts.isEmpty())
        output.append("],\n  \"schemaVersion\" : ");
    else
        output.append("\n  ],\n  \"schemaVersion\" : ");
    writeInteger(output, document.schemaVersion);
    output.append("\n}");
    return output.take();
}

std::optional<PromptDocument> decode(const QByteArray& bytes)
{
    static_assert(decodePadding >= simdjson::SIMDJSON_PADDING);
    if (bytes.isEmpty())
        return std::nullopt;

    // The parser reads up to decodePadding bytes past the end. A buffer allocated that much larger is parsed
    // where it lies; any other is first copied into a padded buffer (capacity() is 0 for raw data, so a view of
    // someone else's memory always takes the copy). A fresh parser per call: documents are read rarely, and
    // keeping one alive would hold several times the file size in memory.
    const bool padded = bytes.capacity() - bytes.size() >= decodePadding;
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (parser.parse(bytes.constData(), static_cast<std::size_t>(bytes.size()), !padded).get(root))
        return std::nullopt;
    simdjson::dom::object object;
    if (root.get_object().get(object))
        return std::nullopt;

    PromptDocument document;
    bool hasPrompts = false;
    bool hasSchemaVersion = false;
    for (const simdjson::dom::key_value_pair field : object) {
        if (field.key == "prompts") {
            simdjson::dom::array prompts;
            if (field.value.get_array().get(prompts))
                return std::nullopt;
            document.prompts.clear();
            document.prompts.reserve(static_cast<qsizetype>(prompts.size()));
            for (const simdjson::dom::element element : prompts) {
                if (!readSnippet(element, document.prompts.emplace_back()))
                    return std::nullopt;
            }
            hasPrompts = true;
        } else if (field.key == "schemaVersion") {
            // An integer token only: 2.0 is a different token, and a value beyond int64 is stored as uint64.
            if (field.value.type() != simdjson::dom::element_type::INT64)
                return std::nullopt;
            document.schemaVersion = field.value.get_int64().value_unsafe();
            hasSchemaVersion = true;
        }
    }
    if (!hasPrompts || !hasSchemaVersion)
        return std::nullopt;
    return document;
}

} // namespace PromptDocumentCodec
