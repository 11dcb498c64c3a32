// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Reading and writing a large library: our codec next to QJsonDocument and nlohmann-json doing the same work,
// each including the conversion between its own tree and PromptDocument.

#include "GeneratedLibrary.h"
#include "model/PromptDocumentCodec.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <string_view>

using namespace Qt::StringLiterals;

namespace {

// Measures three JSON implementations on one generated library, kept in a function-local static so
// that the benchmarks share the same document and bytes. The decode benchmarks go through
// runDecode(), which compares one untimed result with the generated document before it starts the
// timed loop. The encode benchmarks time either tree building plus serialisation, or serialisation
// alone on a tree made before the loop. main() settles the malloc thresholds first, so the fixture
// and the measured work allocate under the same rules.
struct Fixture
{
    PromptDocument document = generatedLibrary();
    // Members are initialised in declaration order and each initialiser below reads an earlier
    // member, so document has to stay above bytes, and bytes above the two arrays derived from it.
    QByteArray bytes = [this] {
        const std::optional<QByteArray> encoded = PromptDocumentCodec::encode(document);
        if (!encoded) {
            std::fputs("the generated library could not be encoded\n", stderr);
            std::abort();
        }
        return *encoded;
    }();
    // The same bytes as the library file is read: with the spare capacity that lets the parser work in place.
    QByteArray paddedBytes = [this] {
        QByteArray padded;
        // Reserving first gives the array its spare capacity in one allocation; append() then
        // fills it, and size() is still that of bytes, so the padding never counts as content.
        padded.reserve(bytes.size() + PromptDocumentCodec::decodePadding);
        padded.append(bytes);
        return padded;
    }();
    // And as a view of memory someone else owns, which the parser has to copy first.
    QByteArray unpaddedBytes = QByteArray::fromRawData(bytes.constData(), bytes.size());
};

// Built on the first call and kept until exit, so references into it stay valid for the whole run.
// It has to stay unmodified: unpaddedBytes points into the memory of bytes and would dangle if
// that array were reallocated.
const Fixture& fixture()
{
    static const Fixture instance;
    return instance;
}

// ---------------------------------------------------------------------------------------------------------------
// QJsonDocument

std::optional<PromptDocument> decodeWithQJson(const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(bytes, &error);
    // Valid JSON with another top level, such as an array, parses without an error, hence the
    // second test.
    if (error.error != QJsonParseError::NoError || !json.isObject())
        return std::nullopt;
    const QJsonObject root = json.object();
    const QJsonValue version = root.value("schemaVersion"_L1);
    const QJsonValue promptsValue = root.value("prompts"_L1);
    if (!version.isDouble() || !promptsValue.isArray())
        return std::nullopt;

    PromptDocument document;
    document.schemaVersion = version.toInteger();
    const QJsonArray prompts = promptsValue.toArray();
    document.prompts.reserve(prompts.size());
    for (const QJsonValue& value : prompts) {
        // An element that is not an object turns into an empty one here. Its lookups then give
        // undefined values, which the type checks below reject just as they reject a missing key.
        const QJsonObject object = value.toObject();
        const QJsonValue id = object.value("id"_L1);
        const QJsonValue title = object.value("title"_L1);
        const QJsonValue body = object.value("body"_L1);
        const QJsonValue createdAt = object.value("createdAt"_L1);
        const QJsonValue updatedAt = object.value("updatedAt"_L1);
        if (!id.isString() || !title.isString() || !body.isString() || !createdAt.isDouble() || !updatedAt.isDouble())
            return std::nullopt;
        // Fills the element in place in the reserved list. A later return of nullopt drops the
        // whole document, so no half-filled snippet gets out.
        PromptSnippet& snippet = document.prompts.emplace_back();
        snippet.id = QUuid::fromString(id.toString());
        // fromString() reports malformed text as a null id, not as an error.
        if (snippet.id.isNull())
            return std::nullopt;
        snippet.title = title.toString();
        snippet.body = body.toString();
        snippet.createdAt = createdAt.toDouble();
        snippet.updatedAt = updatedAt.toDouble();
    }
    return document;
}

// Builds the complete tree that toJson() then walks. QJsonObject keeps its keys sorted, so the
// order of the output does not depend on the order of the entries here.
QJsonDocument toQJson(const PromptDocument& document)
{
    QJsonArray prompts;
    for (const PromptSnippet& snippet : document.prompts) {
        prompts.append(QJsonObject {
            { "body"_L1, snippet.body },
            { "createdAt"_L1, snippet.createdAt },
            { "id"_L1, snippet.idString() },
            { "title"_L1, snippet.title },
            { "updatedAt"_L1, snippet.updatedAt },
        });
    }
    return QJsonDocument(QJsonObject {
        { "prompts"_L1, prompts },
        { "schemaVersion"_L1, document.schemaVersion },
    });
}

// ---------------------------------------------------------------------------------------------------------------
// nlohmann-json

QString fromStd(const std::string& text)
{
    // Passing the size keeps text after an embedded NUL character, which a plain C string would
    // cut off. This is also where UTF-8 becomes QString's UTF-16, a cost that belongs to the
    // measured decode.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::optional<PromptDocument> decodeWithNlohmann(const QByteArray& bytes)
{
    // The last two arguments mean no callback and no exceptions: a syntax error comes back as a
    // discarded value, tested next.
    const nlohmann::json json = nlohmann::json::parse(bytes.cbegin(), bytes.cend(), nullptr, false);
    if (json.is_discarded() || !json.is_object())
        return std::nullopt;
    const auto version = json.find("schemaVersion");
    const auto prompts = json.find("prompts");
    // The order of the tests matters: a missing key gives end(), which must not be dereferenced,
    // so each comparison with end() stands before the use of its iterator.
    if (version == json.end() || !version->is_number_integer() || prompts == json.end() || !prompts->is_array())
        return std::nullopt;

    PromptDocument document;
    document.schemaVersion = version->get<qint64>();
    document.prompts.reserve(static_cast<qsizetype>(prompts->size()));
    for (const nlohmann::json& object : *prompts) {
        if (!object.is_object())
            return std::nullopt;
        const auto id = object.find("id");
        const auto title = object.find("title");
        const auto body = object.find("body");
        const auto createdAt = object.find("createdAt");
        const auto updatedAt = object.find("updatedAt");
        const auto end = object.end();
        // All five iterators are compared with end() before the first one is dereferenced.
        // is_number() accepts integers as well as fractions, so a time written as 600000000 passes
        // and get<double>() converts it.
        if (id == end || title == end || body == end || createdAt == end || updatedAt == end || !id->is_string()
            || !title->is_string() || !body->is_string() || !createdAt->is_number() || !updatedAt->is_number())
            return std::nullopt;
        PromptSnippet& snippet = document.prompts.emplace_back();
        // get_ref() borrows the string inside the tree instead of copying it. It throws if the
        // value has another type, so it depends on the is_string() check above.
        const std::string& idText = id->get_ref<const std::string&>();
        snippet.id = QUuid::fromString(QUtf8StringView(idText.data(), static_cast<qsizetype>(idText.size())));
        if (snippet.id.isNull())
            return std::nullopt;
        snippet.title = fromStd(title->get_ref<const std::string&>());
        snippet.body = fromStd(body->get_ref<const std::string&>());
        snippet.createdAt = createdAt->get<double>();
        snippet.updatedAt = updatedAt->get<double>();
    }
    return document;
}

nlohmann::json toNlohmann(const PromptDocument& document)
{
    // A default-constructed value is null, so without array() an empty library would be written as
    // null instead of [].
    nlohmann::json prompts = nlohmann::json::array();
    for (const PromptSnippet& snippet : document.prompts) {
        // A braced list whose elements are all pairs starting with a string becomes an object, so
        // this appends one object per snippet.
        prompts.push_back({
            { "body", snippet.body.toStdString() },
            { "createdAt", snippet.createdAt },
            { "id", snippet.idString().toStdString() },
            { "title", snippet.title.toStdString() },
            { "updatedAt", snippet.updatedAt },
        });
    }
    // The move hands the finished array to the root object; without it the whole tree would be
    // copied inside the measured time.
    return { { "prompts", std::move(prompts) }, { "schemaVersion", document.schemaVersion } };
}

// ---------------------------------------------------------------------------------------------------------------

// Every benchmark reports the library file's size as its bytes processed, so the rates compare like for like.
void reportLibrarySize(benchmark::State& state)
{
    const auto size = static_cast<std::int64_t>(fixture().bytes.size());
    // Needs the final iteration count, so this function is called after the timed loop. Ten
    // iterations over 7 MB count as 70 MB, which the library divides by the elapsed time.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * size);
    state.counters["prompts"] = static_cast<double>(fixture().document.prompts.size());
}

template <typename Decode> void runDecode(benchmark::State& state, Decode decode, const QByteArray& bytes)
{
    const Fixture& data = fixture();
    // An empty optional compares unequal to a document, so a decoder that refuses the input is
    // caught here as well as one that changes the data.
    if (decode(bytes) != data.document) {
        state.SkipWithError("decoding does not give back the generated library");
        return;
    }
    for (auto _ : state) {
        // Declared inside the loop, so freeing the decoded document is part of each iteration's
        // time, for every decoder alike.
        std::optional<PromptDocument> document = decode(bytes);
        benchmark::DoNotOptimize(document);
    }
    reportLibrarySize(state);
}

// Gives the decoder the encoded array as it is. The content equals that of the padded and unpadded
// arrays, which keeps the results comparable.
template <typename Decode> void runDecode(benchmark::State& state, Decode decode)
{
    runDecode(state, decode, fixture().bytes);
}

void BM_Decode_Quillbox(benchmark::State& state)
{
    runDecode(
        state, [](const QByteArray& bytes) { return PromptDocumentCodec::decode(bytes); }, fixture().paddedBytes);
}

// What reading the file into an exactly sized buffer would cost: the parser first copies it into padded memory.
void BM_Decode_Quillbox_Unpadded(benchmark::State& state)
{
    runDecode(
        state, [](const QByteArray& bytes) { return PromptDocumentCodec::decode(bytes); }, fixture().unpaddedBytes);
}

void BM_Decode_QJsonDocument(benchmark::State& state)
{
    runDecode(state, decodeWithQJson);
}

void BM_Decode_Nlohmann(benchmark::State& state)
{
    runDecode(state, decodeWithNlohmann);
}

void BM_Encode_Quillbox(benchmark::State& state)
{
    // Fetched ahead of the loop, so that building the fixture on first use is not timed.
    const PromptDocument& document = fixture().document;
    qsizetype outputSize = 0;
    for (auto _ : state) {
        std::optional<QByteArray> bytes = PromptDocumentCodec::encode(document);
        // Relies on encode() succeeding: the fixture has already encoded this same document, or
        // stopped the process.
        outputSize = bytes->size();
        benchmark::DoNotOptimize(bytes);
    }
    reportLibrarySize(state);
    // The size this writer produced, which may differ between writers. The rate above uses the
    // library file's size instead, so a wordier output does not look faster.
    state.counters["output_bytes"] = static_cast<double>(outputSize);
}

void BM_Encode_QJsonDocument(benchmark::State& state)
{
    const PromptDocument& document = fixture().document;
    qsizetype outputSize = 0;
    for (auto _ : state) {
        // The tree is built, serialised and freed in each iteration; the TreeReady variant leaves
        // the building and freeing out.
        QByteArray bytes = toQJson(document).toJson(QJsonDocument::Indented);
        outputSize = bytes.size();
        benchmark::DoNotOptimize(bytes);
    }
    reportLibrarySize(state);
    state.counters["output_bytes"] = static_cast<double>(outputSize);
}

// Serialisation alone, with the tree already built: the lower bound of what QJsonDocument could do.
void BM_Encode_QJsonDocument_TreeReady(benchmark::State& state)
{
    const QJsonDocument json = toQJson(fixture().document);
    for (auto _ : state) {
        QByteArray bytes = json.toJson(QJsonDocument::Indented);
        benchmark::DoNotOptimize(bytes);
    }
    reportLibrarySize(state);
}

void BM_Encode_Nlohmann(benchmark::State& state)
{
    const PromptDocument& document = fixture().document;
    std::size_t outputSize = 0;
    for (auto _ : state) {
        // Indents by two spaces; without an argument dump() would write everything on one line and
        // do less work than the indented QJsonDocument output.
        std::string bytes = toNlohmann(document).dump(2);
        outputSize = bytes.size();
        benchmark::DoNotOptimize(bytes);
    }
    reportLibrarySize(state);
    state.counters["output_bytes"] = static_cast<double>(outputSize);
}

// The difference between this and BM_Encode_Nlohmann is the cost of building and freeing the tree.
void BM_Encode_Nlohmann_TreeReady(benchmark::State& state)
{
    const nlohmann::json json = toNlohmann(fixture().document);
    for (auto _ : state) {
        std::string bytes = json.dump(2);
        benchmark::DoNotOptimize(bytes);
    }
    reportLibrarySize(state);
}

} // namespace

// These registrations run during static initialisation, before main(). They only record the
// functions, so the fixture is not built yet and the malloc settings still come first.
BENCHMARK(BM_Decode_Quillbox)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode_Quillbox_Unpadded)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode_QJsonDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode_Nlohmann)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Encode_Quillbox)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Encode_QJsonDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Encode_QJsonDocument_TreeReady)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Encode_Nlohmann)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Encode_Nlohmann_TreeReady)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // glibc returns freed memory to the kernel once the free top of the heap passes a threshold that it retunes
    // from the sizes of earlier frees. Decoding a 7 MB library again and again then mostly measures page faults,
    // and how many depends on which benchmark ran before and in what order blocks were freed, not on the codec.
    // Fixed thresholds keep every contender's memory in the process; --default-malloc leaves glibc as it is.
    const auto end = std::remove(argv + 1, argv + argc, std::string_view("--default-malloc"));
    // std::remove() shifts the kept arguments forward and returns their new end, which differs
    // from the old one only if the option was there. With the program name, --default-malloc and
    // one filter, argc goes from 3 to 2.
    const bool defaultMalloc = end != argv + argc;
    argc = static_cast<int>(end - argv);
    if (!defaultMalloc) {
        mallopt(M_MMAP_THRESHOLD, 256 << 20);
        // Setting a threshold by hand also switches off glibc's own retuning. 1 << 30 is 1 GiB and
        // still fits the int that mallopt() takes.
        mallopt(M_TRIM_THRESHOLD, 1 << 30);
    }
    // Goes into the report's header, so results taken under the two settings can be told apart.
    benchmark::AddCustomContext("malloc", defaultMalloc ? "glibc default" : "fixed mmap and trim thresholds");

    benchmark::Initialize(&argc, argv);
    // Initialize() has removed the flags it knows, so whatever is left is a mistake.
    // --default-malloc had to be taken out earlier or it would be refused here.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
