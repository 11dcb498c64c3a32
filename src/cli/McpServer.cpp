// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "McpServer.h"

#include "JsonWriter.h"
#include "PromptFilling.h"
#include "PromptNames.h"
#include "model/PromptTemplate.h"
#include "model/TextTrimming.h"

#include <QStringDecoder>
#include <algorithm>
#include <simdjson.h>
#include <string_view>

using namespace Qt::StringLiterals;

// One parser for the session: it keeps the buffers of the largest message so far, so the small messages that make up
// a session are parsed without allocating. A message over parserReuseLimit gets a parser of its own, freed after it,
// so a single large value does not keep its parse buffers (several times its size) for the rest of the session.
struct McpServer::Parser
{
    // 2^20 is 1,048,576 bytes. receive() compares with <=, so a message of exactly this size still
    // goes to the kept parser and one a byte longer to a parser local to that call.
    static constexpr qsizetype reuseLimit = qsizetype(1) << 20;
    simdjson::dom::parser parser;
};

namespace {

// The id sent when a message's own id is absent or unusable. It is JSON text already, as
// sendError() writes ids raw.
const QByteArray nullId = QByteArrayLiteral("null");

// A JSON string's text. simdjson has validated its UTF-8; a leading U+FEFF is part of the text, not a marker.
QString textOf(std::string_view utf8)
{
    const QByteArrayView bytes(utf8.data(), static_cast<qsizetype>(utf8.size()));
    // These three bytes are U+FEFF in UTF-8. QString::fromUtf8() drops them at the start of its
    // input, so such text goes through a decoder told to keep the character.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        return decoder.decode(bytes);
    }
    return QString::fromUtf8(bytes);
}

// A key whose value is null counts as there: "params": null gives an element, and objectField()
// then reports wrongType rather than missing. The element points into the parser's document and is
// valid until that parser parses again.
std::optional<simdjson::dom::element> field(simdjson::dom::object object, std::string_view key)
{
    simdjson::dom::element value;
    if (object.at_key(key).get(value))
        return std::nullopt;
    return value;
}

// The string at `key`: nullopt when it is missing, an error when it is there but not a string.
enum class FieldState
{
    missing,
    wrongType,
    present,
};

FieldState stringField(simdjson::dom::object object, std::string_view key, QString& text)
{
    const std::optional<simdjson::dom::element> value = field(object, key);
    if (!value)
        return FieldState::missing;
    std::string_view utf8;
    if (value->get_string().get(utf8))
        return FieldState::wrongType;
    text = textOf(utf8);
    return FieldState::present;
}

FieldState objectField(simdjson::dom::object object, std::string_view key, simdjson::dom::object& inner)
{
    const std::optional<simdjson::dom::element> value = field(object, key);
    if (!value)
        return FieldState::missing;
    return value->get_object().get(inner) ? FieldState::wrongType : FieldState::present;
}

// The body is trimmed before the search so that blank lines at its start do not end it at once,
// and the piece is trimmed again for spaces before the break. From "Explain \r\nmore" the loop
// stops at 8, the CR, and the second trim takes the space off "Explain ".
QString firstLine(const QString& body)
{
    const QString text = TextTrimming::trimmed(body);
    qsizetype end = 0;
    while (end < text.size() && text.at(end) != u'\n' && text.at(end) != u'\r' && text.at(end) != QChar(0x2028)
           && text.at(end) != QChar(0x2029) && text.at(end) != QChar(0x85))
        ++end;
    return TextTrimming::trimmed(QStringView(text).first(end));
}

// The line feed keeps the two parts apart; without it "ab" + "c" and "a" + "bc" would share a key.
// Normalizing lets an argument name match in either spelling of an accented letter, as U+00E9 or
// as "e" with U+0301. The prompt name stays as given, because both callers have looked it up
// exactly before.
QString completionKey(const QString& promptName, const QString& argumentName)
{
    return promptName + u'\n' + argumentName.normalized(QString::NormalizationForm_C);
}

} // namespace

const QStringList& McpServer::protocolVersions()
{
    // The order matters: answerInitialize() falls back to the first entry, so a newer revision has
    // to go in front.
    static const QStringList versions { u"2025-11-25"_s, u"2025-06-18"_s, u"2025-03-26"_s, u"2024-11-05"_s };
    return versions;
}

McpServer::McpServer(QString serverVersion, std::function<void(const QByteArray&)> send)
    : m_serverVersion(std::move(serverVersion))
    , m_send(std::move(send))
    , m_parser(std::make_unique<Parser>())
{
}

// Defined here, where Parser is complete; in the header it is only declared, and std::unique_ptr
// cannot delete an incomplete type.
McpServer::~McpServer() = default;

// The first library counts as a change even when it is empty, and so does the same list read again
// after setLibraryError(), since m_hasLibrary is false in both cases. m_usedValues is left alone,
// so values remembered under a prompt's name survive a reload.
bool McpServer::setLibrary(QList<PromptSnippet> prompts)
{
    const bool changed = !m_hasLibrary || prompts != m_prompts;
    m_hasLibrary = true;
    m_libraryError.clear();
    if (!changed)
        return false;
    m_prompts = std::move(prompts);
    m_names = PromptNames::names(m_prompts);
    // One empty entry per prompt: listEntry() takes empty as "not made yet". m_prompts, m_names
    // and m_listEntries share their positions, so they have to be replaced together.
    m_listEntries = QList<QByteArray>(m_prompts.size());
    m_indexByName.clear();
    m_indexByName.reserve(m_names.size());
    for (qsizetype i = 0; i < m_names.size(); ++i)
        m_indexByName.insert(m_names.at(i), i);
    if (m_initialized)
        m_send(QByteArrayLiteral(R"({"jsonrpc":"2.0","method":"notifications/prompts/list_changed"})"));
    return true;
}

void McpServer::setLibraryError(QString errorText)
{
    // Read before the flag is cleared, so that a run of failures is announced once: the second
    // call replaces the text but finds no library to lose.
    const bool hadLibrary = m_hasLibrary;
    m_hasLibrary = false;
    m_libraryError = std::move(errorText);
    m_prompts.clear();
    m_names.clear();
    m_listEntries.clear();
    m_indexByName.clear();
    if (hadLibrary && m_initialized)
        m_send(QByteArrayLiteral(R"({"jsonrpc":"2.0","method":"notifications/prompts/list_changed"})"));
}

void McpServer::receiveOversized(qsizetype size)
{
    sendError(nullId, invalidRequest,
              u"Invalid Request: a message of %1 bytes is longer than the %2 bytes this server reads"_s.arg(size).arg(
                  maximumMessageSize));
}

// The checks go from the outside in: size, JSON, object, id, version, method, params. A check that
// fails sends its error, if one is due, and returns, so a message gets at most one answer.
void McpServer::receive(QByteArrayView message)
{
    if (message.endsWith('\r'))
        message.chop(1);
    if (message.trimmed().isEmpty())
        return;
    if (message.size() > maximumMessageSize) {
        receiveOversized(message.size());
        return;
    }

    // simdjson reads a little past the end of its input, which the caller's view does not allow
    // for; this copy has the padding.
    const simdjson::padded_string padded(message.data(), static_cast<std::size_t>(message.size()));
    // Declared at this level because root, object and the string views taken from them point into
    // the parser that made them. It has to live until the answer is sent, and whatever is kept
    // longer must be copied out, as textOf() does.
    simdjson::dom::parser ownParser;
    simdjson::dom::parser& parser = message.size() <= Parser::reuseLimit ? m_parser->parser : ownParser;
    simdjson::dom::element root;
    if (parser.parse(padded).get(root)) {
        sendError(nullId, parseError, u"Parse error: the message is not valid JSON (UTF-8)"_s);
        return;
    }
    simdjson::dom::object object;
    if (root.get_object().get(object)) {
        sendError(nullId, invalidRequest,
                  root.is_array() ? u"Invalid Request: batches are not supported; send one message per line"_s
                                  : u"Invalid Request: a message is a JSON object"_s);
        return;
    }

    // The id as JSON text, to be echoed in the answer; empty for a notification.
    QByteArray id;
    if (const std::optional<simdjson::dom::element> value = field(object, "id")) {
        switch (value->type()) {
        case simdjson::dom::element_type::STRING:
            // The quotes are part of the JSON text, so even the id "" becomes two characters. That
            // is what lets an empty `id` below mean that the message had none.
            id = JsonWriter().string(textOf(value->get_string().value_unsafe())).take();
            break;
        case simdjson::dom::element_type::INT64:
            id = QByteArray::number(value->get_int64().value_unsafe());
            break;
        // simdjson uses this type for integers above the signed 64-bit range, such as
        // 9223372036854775808.
        case simdjson::dom::element_type::UINT64:
            id = QByteArray::number(value->get_uint64().value_unsafe());
            break;
        // null, true, arrays and objects end here, and so does 1.0, which is parsed as a
        // floating-point number.
        default:
            sendError(nullId, invalidRequest, u"Invalid Request: the id must be a string or an integer"_s);
            return;
        }
    }
    const QByteArray replyId = id.isEmpty() ? nullId : id;

    QString version;
    if (stringField(object, "jsonrpc", version) != FieldState::present || version != u"2.0") {
        sendError(replyId, invalidRequest, u"Invalid Request: \"jsonrpc\" must be \"2.0\""_s);
        return;
    }
    QString method;
    switch (stringField(object, "method", method)) {
    case FieldState::present:
        break;
    case FieldState::missing:
        // A response: this server sends no requests, so it is nobody's answer and needs none.
        if (field(object, "result") || field(object, "error"))
            return;
        sendError(replyId, invalidRequest, u"Invalid Request: the message has no method"_s);
        return;
    case FieldState::wrongType:
        sendError(replyId, invalidRequest, u"Invalid Request: the method must be a string"_s);
        return;
    }

    simdjson::dom::object params;
    const FieldState paramsState = objectField(object, "params", params);
    // This comes before params are judged, so a notification with bad params gets no error. A
    // request method sent without an id stops here too: such an initialize leaves the session
    // uninitialized.
    if (id.isEmpty())
        return; // notifications (initialized, cancelled, ...) ask nothing this server has to do
    if (paramsState == FieldState::wrongType) {
        sendError(id, invalidParams, u"Invalid params: params must be an object"_s);
        return;
    }
    const bool hasParams = paramsState == FieldState::present;

    // This list and the branches below have to stay in step. completion/complete is not tested by
    // name but is what remains at the end, so a name added here without a branch of its own would
    // be handled as a completion.
    static const QStringList methods { u"initialize"_s, u"ping"_s, u"prompts/list"_s, u"prompts/get"_s,
                                       u"completion/complete"_s };
    if (!methods.contains(method)) {
        sendError(id, methodNotFound, u"Method not found: %1"_s.arg(method));
        return;
    }
    // Answered ahead of the m_initialized check, so a client can ping before it initializes.
    if (method == u"ping") {
        sendResult(id, QByteArrayLiteral("{}"));
        return;
    }
    if (method == u"initialize") {
        QString requested;
        if (!hasParams || stringField(params, "protocolVersion", requested) != FieldState::present) {
            sendError(id, invalidParams, u"Invalid params: initialize needs a protocolVersion string"_s);
            return;
        }
        answerInitialize(id, requested);
        return;
    }
    if (!m_initialized) {
        sendError(id, invalidRequest, u"Invalid Request: the session is not initialized; send initialize first"_s);
        return;
    }

    if (method == u"prompts/list") {
        QString cursor;
        const FieldState state = hasParams ? stringField(params, "cursor", cursor) : FieldState::missing;
        if (state == FieldState::wrongType) {
            sendError(id, invalidParams, u"Invalid params: the cursor must be a string"_s);
            return;
        }
        // An empty cursor string is passed on as a cursor, not taken for a missing one;
        // answerList() then refuses it, because it is no number.
        answerList(id, state == FieldState::present ? std::optional<QString>(cursor) : std::nullopt);
        return;
    }

    if (method == u"prompts/get") {
        QString name;
        if (!hasParams || stringField(params, "name", name) != FieldState::present) {
            sendError(id, invalidParams, u"Invalid params: prompts/get needs the prompt's name as a string"_s);
            return;
        }
        QList<std::pair<QString, QString>> arguments;
        simdjson::dom::object given;
        switch (objectField(params, "arguments", given)) {
        case FieldState::wrongType:
            sendError(id, invalidParams, u"Invalid params: arguments must be an object of strings"_s);
            return;
        case FieldState::present:
            // One value that is not a string refuses the whole request before answerGet() runs, so
            // nothing of it is remembered for completion.
            for (const simdjson::dom::key_value_pair argument : given) {
                std::string_view value;
                if (argument.value.get_string().get(value)) {
                    sendError(
                        id, invalidParams,
                        u"Invalid params: the value of argument \"%1\" must be a string"_s.arg(textOf(argument.key)));
                    return;
                }
                arguments.append({ textOf(argument.key), textOf(value) });
            }
            break;
        case FieldState::missing:
            break;
        }
        answerGet(id, name, arguments);
        return;
    }

    // completion/complete
    simdjson::dom::object reference;
    simdjson::dom::object argument;
    QString referenceType;
    QString promptName;
    QString argumentName;
    QString typed;
    // The order is needed: || stops at the first failure, so `reference` and `argument` are read
    // from only once objectField() has filled them.
    if (!hasParams || objectField(params, "ref", reference) != FieldState::present
        || stringField(reference, "type", referenceType) != FieldState::present
        || objectField(params, "argument", argument) != FieldState::present
        || stringField(argument, "name", argumentName) != FieldState::present
        || stringField(argument, "value", typed) != FieldState::present) {
        sendError(id, invalidParams,
                  u"Invalid params: completion/complete needs ref {type, name} and argument {name, value}"_s);
        return;
    }
    if (referenceType != u"ref/prompt") {
        sendError(id, invalidParams, u"Invalid params: this server completes prompt arguments only (ref/prompt)"_s);
        return;
    }
    if (stringField(reference, "name", promptName) != FieldState::present) {
        sendError(id, invalidParams, u"Invalid params: ref/prompt needs the prompt's name as a string"_s);
        return;
    }
    answerComplete(id, promptName, argumentName, typed);
}

void McpServer::answerInitialize(const QByteArray& id, const QString& requestedVersion)
{
    // A second initialize is refused, so the version agreed first holds for the whole session. A
    // request for "2024-11-05" gets it back; one for a version not in the list gets "2025-11-25".
    if (m_initialized) {
        sendError(id, invalidRequest, u"Invalid Request: the session is initialized already"_s);
        return;
    }
    m_initialized = true;
    m_protocolVersion
        = protocolVersions().contains(requestedVersion) ? requestedVersion : protocolVersions().constFirst();
    JsonWriter result;
    result.beginObject();
    result.key("protocolVersion").string(m_protocolVersion);
    result.key("capabilities").beginObject();
    // This is the promise that setLibrary() and setLibraryError() keep with their list_changed
    // messages.
    result.key("prompts").beginObject().key("listChanged").boolean(true).endObject();
    result.key("completions").beginObject().endObject();
    result.endObject();
    result.key("serverInfo").beginObject();
    result.key("name").string(u"quillbox");
    result.key("title").string(u"Quillbox");
    result.key("version").string(m_serverVersion);
    result.endObject();
    result.endObject();
    sendResult(id, result.bytes());
}

// Sends the error itself when there is no library, so a caller that gets false has to return
// without answering.
bool McpServer::libraryAvailable(const QByteArray& id)
{
    if (m_hasLibrary)
        return true;
    sendError(id, internalError, m_libraryError);
    return false;
}

void McpServer::answerList(const QByteArray& id, const std::optional<QString>& cursor)
{
    if (!libraryAvailable(id))
        return;
    // The cursor is the position to go on from. A library that shrank meanwhile just ends the listing early; the
    // client has been told to list again (list_changed).
    qsizetype start = 0;
    if (cursor) {
        bool valid = false;
        start = cursor->toLongLong(&valid);
        // toLongLong() also takes a plus sign and surrounding spaces, so "+100" would pass without
        // the digit check. A number too large for 64 bits leaves `valid` false.
        if (!valid || start < 0
            || !std::all_of(cursor->cbegin(), cursor->cend(), [](QChar c) { return c.isDigit(); })) {
            sendError(id, invalidParams, u"Invalid params: unknown cursor \"%1\""_s.arg(*cursor));
            return;
        }
        start = std::min(start, m_prompts.size());
    }
    // With 250 prompts, the first page covers 0 to 99 and gives "100" as nextCursor, the next
    // gives "200", and the one from 200 to 249 gives none, which ends the listing. Limiting
    // `start` first keeps the sum from overflowing.
    const qsizetype end = std::min(start + pageSize, m_prompts.size());

    JsonWriter result;
    result.beginObject().key("prompts").beginArray();
    for (qsizetype i = start; i < end; ++i)
        result.raw(listEntry(i));
    result.endArray();
    if (end < m_prompts.size())
        result.key("nextCursor").string(QString::number(end));
    result.endObject();
    sendResult(id, result.bytes());
}

const QByteArray& McpServer::listEntry(qsizetype index)
{
    // A finished entry has at least its braces, so it cannot be mistaken for one not made yet. The
    // reference returned is valid until the library changes.
    QByteArray& entry = m_listEntries[index];
    if (!entry.isEmpty())
        return entry;
    const PromptSnippet& prompt = m_prompts.at(index);
    JsonWriter writer;
    writer.beginObject();
    writer.key("name").string(m_names.at(index));
    writer.key("title").string(prompt.title);
    if (const QString description = firstLine(prompt.body); !description.isEmpty())
        writer.key("description").string(description);
    writer.key("arguments").beginArray();
    for (const QString& variable : PromptTemplate::variables(prompt.body)) {
        writer.beginObject();
        writer.key("name").string(variable);
        writer.key("description")
            .string(u"Replaces {{%1}} in the prompt; left as written when not given"_s.arg(variable));
        writer.key("required").boolean(false);
        writer.endObject();
    }
    writer.endArray();
    writer.endObject();
    entry = writer.take();
    return entry;
}

qsizetype McpServer::indexOf(const QString& name) const
{
    return m_indexByName.value(name, -1);
}

void McpServer::answerGet(const QByteArray& id, const QString& name,
                          const QList<std::pair<QString, QString>>& arguments)
{
    if (!libraryAvailable(id))
        return;
    const qsizetype index = indexOf(name);
    if (index < 0) {
        sendError(id, invalidParams, u"Invalid params: the library has no prompt named \"%1\""_s.arg(name));
        return;
    }
    const PromptSnippet& prompt = m_prompts.at(index);
    QHash<QString, QString> values;
    QStringList names;
    for (const auto& [argument, value] : arguments) {
        // When an argument comes twice, the later value replaces the earlier one here, while
        // `names` holds the name twice.
        values.insert(argument, value);
        names.append(argument);
    }
    const PromptFilling::Result filled = PromptFilling::fill(prompt.body, values, names);

    for (const auto& [argument, value] : arguments) {
        // Blank values and values for arguments the prompt does not have are not remembered, so a
        // misspelled name leaves nothing behind.
        if (TextTrimming::isBlank(value) || filled.unused.contains(argument))
            continue;
        QStringList& used = m_usedValues[completionKey(name, argument)];
        // Removing before prepending moves a repeated value to the front instead of listing it
        // twice: "a" given again turns [b, a] into [a, b]. The list grows by at most one per
        // round, so dropping one value is enough to hold the limit.
        used.removeAll(value);
        used.prepend(value);
        if (used.size() > rememberedValues)
            used.removeLast();
    }

    JsonWriter result;
    result.beginObject();
    if (const QString description = firstLine(prompt.body); !description.isEmpty())
        result.key("description").string(description);
    result.key("messages").beginArray().beginObject();
    result.key("role").string(u"user");
    result.key("content").beginObject().key("type").string(u"text").key("text").string(filled.text).endObject();
    result.endObject().endArray();
    result.endObject();
    sendResult(id, result.bytes());
}

void McpServer::answerComplete(const QByteArray& id, const QString& promptName, const QString& argumentName,
                               const QString& typed)
{
    if (!libraryAvailable(id))
        return;
    if (indexOf(promptName) < 0) {
        sendError(id, invalidParams, u"Invalid params: the library has no prompt named \"%1\""_s.arg(promptName));
        return;
    }
    QStringList offered;
    // value() gives an empty list for a key not seen yet and adds nothing to the hash, so an
    // argument without history, or one the prompt lacks, gets an empty answer rather than an
    // error.
    for (const QString& value : m_usedValues.value(completionKey(promptName, argumentName))) {
        // An empty `typed` matches each remembered value; "jav" matches "Java".
        if (value.startsWith(typed, Qt::CaseInsensitive))
            offered.append(value);
    }
    JsonWriter result;
    result.beginObject().key("completion").beginObject().key("values").beginArray();
    for (const QString& value : std::as_const(offered))
        result.string(value);
    result.endArray();
    result.key("total").number(offered.size());
    result.key("hasMore").boolean(false);
    result.endObject().endObject();
    sendResult(id, result.bytes());
}

void McpServer::sendResult(const QByteArray& id, const QByteArray& resultJson)
{
    QByteArray message;
    // The fixed text around the id and the result is 22 + 10 + 1 = 33 bytes, so 40 spares a second
    // allocation.
    message.reserve(resultJson.size() + id.size() + 40);
    message.append(R"({"jsonrpc":"2.0","id":)");
    message.append(id);
    message.append(R"(,"result":)");
    message.append(resultJson);
    message.append('}');
    m_send(message);
}

void McpServer::sendError(const QByteArray& id, int code, const QString& message)
{
    JsonWriter error;
    error.beginObject();
    error.key("jsonrpc").string(u"2.0");
    // Written raw because the id is JSON text already; string() would put quotes around a number.
    error.key("id").raw(id);
    error.key("error").beginObject().key("code").number(code).key("message").string(message).endObject();
    error.endObject();
    m_send(error.bytes());
}
