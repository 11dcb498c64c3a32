// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PromptDocumentCodec.h"

#include "JsonStringWriter.h"

#include <QChar>
#include <QStringDecoder>
#include <QStringView>
#include <QThreadPool>
#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <simdjson.h>
#include <string_view>
#include <vector>

namespace PromptDocumentCodec {

namespace {

// ---------------------------------------------------------------------------------------------------------------
// Writing

constexpr char upperHexDigits[] = "0123456789ABCDEF";

// Room for a number: std::to_chars never needs more than 24 characters for a double or 20 for an int64.
constexpr qsizetype numberRoom = 32;
// Units of a text written per claim: its room (six bytes a unit) stays well inside a streamed piece.
constexpr qsizetype segmentUnits = 4096;

// One output buffer written through a cursor: each piece claims its worst-case room up front, so the inner
// loops write bytes without a capacity check per character. Either the buffer holds the whole document (sized from
// an estimate of it, growing only when that was too small), or it is handed to a sink whenever the next claim does
// not fit, and holds no more than one piece at a time.
class JsonOutput
{
public:
    explicit JsonOutput(qsizetype expectedSize) { m_bytes.resize(expectedSize); }

    // Into `reused`, keeping its allocation: a buffer filled again and again faults in its pages only once.
    JsonOutput(QByteArray&& reused, qsizetype expectedSize)
        : m_bytes(std::move(reused))
    {
        m_bytes.resize(std::max(expectedSize, m_bytes.capacity()));
    }

    JsonOutput(QByteArray&& reused, qsizetype pieceSize, const std::function<bool(QByteArrayView)>& sink)
        : m_bytes(std::move(reused))
        , m_sink(&sink)
    {
        m_bytes.resize(pieceSize);
    }

    char* claim(qsizetype count)
    {
        if (m_bytes.size() - m_used < count) [[unlikely]]
            makeRoom(count);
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

    // True once the sink refused a piece: nothing more reaches it.
    bool stopped() const { return m_stopped; }

    // Hands the last piece to the sink; false when the sink refused any.
    bool finish()
    {
        handOver();
        return !m_stopped;
    }

    QByteArray take()
    {
        m_bytes.truncate(m_used);
        return std::move(m_bytes);
    }

private:
    void makeRoom(qsizetype count)
    {
        if (m_sink) {
            handOver();
            if (m_bytes.size() >= count)
                return;
        }
        m_bytes.resize(std::max(m_bytes.size() + m_bytes.size() / 2, m_used + count));
    }

    void handOver()
    {
        if (m_used > 0 && !m_stopped)
            m_stopped = !(*m_sink)(QByteArrayView(m_bytes.constData(), m_used));
        m_used = 0;
    }

    QByteArray m_bytes;
    qsizetype m_used = 0;
    const std::function<bool(QByteArrayView)>* m_sink = nullptr;
    bool m_stopped = false;
};

// The streamed encoding's buffers, kept from one save to the next. A buffer this large is mapped fresh from the
// kernel when allocated, and a save that allocated its own would spend a good part of its time faulting their pages
// in (zeroed) again; a handful of them, a few megabytes at most, stay with the process instead.
class SpareBuffers
{
public:
    static QByteArray take()
    {
        const std::lock_guard lock(s_mutex);
        if (s_buffers.empty())
            return {};
        QByteArray buffer = std::move(s_buffers.back());
        s_buffers.pop_back();
        return buffer;
    }

    static void giveBack(QByteArray&& buffer)
    {
        const std::lock_guard lock(s_mutex);
        if (s_buffers.size() < kept && buffer.capacity() > 0)
            s_buffers.push_back(std::move(buffer));
    }

private:
    static constexpr std::size_t kept = 5;
    static inline std::mutex s_mutex;
    static inline std::vector<QByteArray> s_buffers;
};

// Writes `text` as a quoted JSON string in UTF-8. Returns false on a lone surrogate: such a QString holds no
// valid Unicode text, and writing a replacement character instead would silently change the user's prompt.
// A long text is written a segment at a time, so that no claim is larger than a streamed piece.
bool writeString(JsonOutput& output, QStringView text)
{
    char* cursor = output.claim(1);
    *cursor++ = '"';
    output.commit(cursor);
    while (!text.isEmpty()) {
        qsizetype segment = std::min(text.size(), segmentUnits);
        // A surrogate pair stays in one segment.
        if (segment < text.size() && text.at(segment - 1).isHighSurrogate())
            ++segment;
        cursor
            = JsonStringWriter::write(text.first(segment), output.claim(segment * JsonStringWriter::maxBytesPerUnit));
        if (!cursor)
            return false;
        output.commit(cursor);
        text = text.sliced(segment);
    }
    cursor = output.claim(1);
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
    return 64 + document.prompts.size() * perPrompt + units + units / 4 + longest * JsonStringWriter::maxBytesPerUnit;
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
    // fromUtf8 allocates a unit for every byte. Given back (the allocation shrinks where it lies), that is a seventh
    // of a library with accented, CJK and emoji text, which would otherwise be held for as long as the texts live.
    if (text.capacity() > text.size())
        text.squeeze();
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

namespace {

// The prompts from `begin` to `end`, with the document's opening before the first prompt and its closing after the
// last: the whole document when they are all of them.
bool encodeRange(const PromptDocument& document, qsizetype begin, qsizetype end, JsonOutput& output)
{
    if (begin == 0)
        output.append("{\n  \"prompts\" : [");
    for (qsizetype index = begin; index < end; ++index) {
        if (output.stopped())
            return false;
        const PromptSnippet& snippet = document.prompts.at(index);
        if (index == 0)
            output.append("\n    {\n      \"body\" : ");
        else
            output.append(",\n    {\n      \"body\" : ");
        if (!writeString(output, snippet.body))
            return false;
        output.append(",\n      \"createdAt\" : ");
        if (!writeTime(output, snippet.createdAt))
            return false;
        output.append(",\n      \"id\" : ");
        writeId(output, snippet.id);
        output.append(",\n      \"title\" : ");
        if (!writeString(output, snippet.title))
            return false;
        output.append(",\n      \"updatedAt\" : ");
        if (!writeTime(output, snippet.updatedAt))
            return false;
        output.append("\n    }");
    }
    if (end == document.prompts.size()) {
        if (document.prompts.isEmpty())
            output.append("],\n  \"schemaVersion\" : ");
        else
            output.append("\n  ],\n  \"schemaVersion\" : ");
        writeInteger(output, document.schemaVersion);
        output.append("\n}");
    }
    return true;
}

// A streamed encoding of a large library, shared with a thread of the global pool. The prompts are cut into chunks,
// each encoded into a buffer of its own; the calling thread hands the chunks to `write` in order and, whenever the
// next one has not been taken yet, encodes it itself, so it waits only for a chunk the other thread is in the middle
// of. The other thread stays at most `chunksAhead` chunks ahead of the writing, whose buffers it reuses.
class SharedEncoding
{
public:
    static constexpr qsizetype promptsPerChunk = 512;
    static constexpr qsizetype chunksAhead = 4;

    explicit SharedEncoding(const PromptDocument& document)
        : m_document(document)
        , m_chunkCount((document.prompts.size() + promptsPerChunk - 1) / promptsPerChunk)
    {
        for (Slot& slot : m_slots)
            slot.bytes = SpareBuffers::take();
    }

    ~SharedEncoding()
    {
        for (Slot& slot : m_slots)
            SpareBuffers::giveBack(std::move(slot.bytes));
    }

    SharedEncoding(const SharedEncoding&) = delete;
    SharedEncoding& operator=(const SharedEncoding&) = delete;

    static bool isWorthSharing(const PromptDocument& document) { return document.prompts.size() > 2 * promptsPerChunk; }

    // On the pooled thread: takes and encodes chunks until none are left. It may start only after the writing is
    // over; it then finds every chunk taken and touches nothing but this object.
    void helpEncoding()
    {
        for (;;) {
            const qsizetype written = m_written.load(std::memory_order_acquire);
            switch (encodeNextChunk(written)) {
            case Taken::encoded:
                break;
            case Taken::noRoom:
                m_written.wait(written, std::memory_order_acquire);
                break;
            case Taken::noneLeft:
                return;
            }
        }
    }

    // On the calling thread. Returns as encode() does, once the other thread has left the document alone.
    bool write(const std::function<bool(QByteArrayView)>& write)
    {
        bool complete = true;
        qsizetype chunk = 0;
        for (; chunk < m_chunkCount && complete; ++chunk) {
            // While the chunk due next is not ready, the writer encodes whichever one nobody has taken yet (the
            // due one itself, or one after it), and waits only when there is none.
            while (!isEncoded(chunk)) {
                if (encodeNextChunk(m_written.load(std::memory_order_relaxed)) != Taken::encoded) {
                    waitForChunk(chunk);
                    break;
                }
            }
            Slot& slot = slotOf(chunk);
            complete = slot.encoded && writeInPieces(slot.bytes, write);
            m_written.store(chunk + 1, std::memory_order_release);
            m_written.notify_all();
        }
        // After a failure nothing more is taken (and a wait for room ahead ends); chunks the other thread is still
        // encoding are waited for, never written.
        const qsizetype taken = std::min(m_nextChunk.exchange(m_chunkCount, std::memory_order_acq_rel), m_chunkCount);
        m_written.store(m_chunkCount + chunksAhead, std::memory_order_release);
        m_written.notify_all();
        for (; chunk < taken; ++chunk)
            waitForChunk(chunk);
        return complete;
    }

private:
    struct Slot
    {
        QByteArray bytes;
        bool encoded = false;
        // The chunk whose encoding ended in this slot last; -1 before the first.
        std::atomic<qsizetype> finishedChunk { -1 };
    };

    Slot& slotOf(qsizetype chunk) { return m_slots.at(static_cast<std::size_t>(chunk % chunksAhead)); }

    enum class Taken
    {
        encoded,
        noRoom, // the next chunk's slot still holds one that is not written yet
        noneLeft
    };

    // Takes the next chunk nobody has taken and encodes it, if its slot is free with `written` chunks written.
    Taken encodeNextChunk(qsizetype written)
    {
        qsizetype chunk = m_nextChunk.load(std::memory_order_acquire);
        for (;;) {
            if (chunk >= m_chunkCount)
                return Taken::noneLeft;
            if (chunk >= written + chunksAhead)
                return Taken::noRoom;
            if (m_nextChunk.compare_exchange_weak(chunk, chunk + 1, std::memory_order_acq_rel)) {
                encodeChunk(chunk);
                return Taken::encoded;
            }
        }
    }

    bool isEncoded(qsizetype chunk) { return slotOf(chunk).finishedChunk.load(std::memory_order_acquire) >= chunk; }

    void encodeChunk(qsizetype chunk)
    {
        Slot& slot = slotOf(chunk);
        const qsizetype begin = chunk * promptsPerChunk;
        const qsizetype end = std::min(begin + promptsPerChunk, m_document.prompts.size());
        JsonOutput output(std::move(slot.bytes), 64 + (end - begin) * 1024);
        slot.encoded = encodeRange(m_document, begin, end, output);
        slot.bytes = output.take();
        slot.finishedChunk.store(chunk, std::memory_order_release);
        slot.finishedChunk.notify_all();
    }

    void waitForChunk(qsizetype chunk)
    {
        Slot& slot = slotOf(chunk);
        for (qsizetype finished = slot.finishedChunk.load(std::memory_order_acquire); finished < chunk;
             finished = slot.finishedChunk.load(std::memory_order_acquire))
            slot.finishedChunk.wait(finished, std::memory_order_acquire);
    }

    static bool writeInPieces(const QByteArray& bytes, const std::function<bool(QByteArrayView)>& write)
    {
        for (qsizetype at = 0; at < bytes.size(); at += encodedPieceSize) {
            if (!write(QByteArrayView(bytes).sliced(at, std::min(encodedPieceSize, bytes.size() - at))))
                return false;
        }
        return true;
    }

    const PromptDocument& m_document;
    const qsizetype m_chunkCount;
    std::atomic<qsizetype> m_nextChunk { 0 };
    std::atomic<qsizetype> m_written { 0 };
    std::array<Slot, chunksAhead> m_slots;
};

} // namespace

std::optional<QByteArray> encode(const PromptDocument& document)
{
    JsonOutput output(estimateSize(document));
    if (!encodeRange(document, 0, document.prompts.size(), output))
        return std::nullopt;
    return output.take();
}

bool encode(const PromptDocument& document, const std::function<bool(QByteArrayView)>& write)
{
    if (SharedEncoding::isWorthSharing(document)) {
        auto shared = std::make_shared<SharedEncoding>(document);
        QThreadPool::globalInstance()->start([shared] { shared->helpEncoding(); });
        return shared->write(write);
    }
    JsonOutput output(SpareBuffers::take(), encodedPieceSize, write);
    const bool complete = encodeRange(document, 0, document.prompts.size(), output) && output.finish();
    SpareBuffers::giveBack(output.take());
    return complete;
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
