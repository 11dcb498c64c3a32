// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/PromptDocumentCodec.h"

#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

// Checks that PromptDocumentCodec turns prompt libraries into one fixed JSON text and back, and
// that it refuses what it cannot represent. Slots ending in _data fill a table, and the slot of
// the same name then runs once per row, fetching the columns by name. The helpers in the unnamed
// namespace supply both sides: snippet and documentOf build documents for encode, while
// documentWithSecondSnippet and its wrappers build JSON text for decode. Encoding is exercised in
// two forms, one returning all bytes at once and one handing pieces to a callback, and both must
// agree on bytes and on failure.
Q_DECLARE_METATYPE(PromptDocument)

// Readable failure output for QCOMPARE on documents.
char* toString(const PromptDocument& document)
{
    // Qt Test picks up this overload when a comparison of documents fails, so it favours an
    // unambiguous dump over a pretty one.
    QByteArray text = "schemaVersion " + QByteArray::number(document.schemaVersion) + ", prompts:";
    for (const PromptSnippet& snippet : document.prompts) {
        // Percent-encoding makes line breaks, control characters and non-ASCII letters visible,
        // with only the space left readable. Seventeen significant digits tell any two different
        // finite doubles apart, so 0.1 + 0.2 prints as 0.30000000000000004 and not as 0.3.
        text += "\n  " + snippet.idString().toUtf8() + " title=" + snippet.title.toUtf8().toPercentEncoding(" ")
            + " body=" + snippet.body.toUtf8().toPercentEncoding(" ")
            + " createdAt=" + QByteArray::number(snippet.createdAt, 'g', 17)
            + " updatedAt=" + QByteArray::number(snippet.updatedAt, 'g', 17);
    }
    // Qt Test releases the returned text with delete[], which matches the new[] inside qstrdup.
    // Returning a pointer into the local QByteArray would dangle.
    return qstrdup(text.constData());
}

namespace {

// Contains hex letters in several groups, so a wrong letter case in the written id shows up in the
// byte comparisons.
const QUuid firstId = QUuid::fromString(u"5F0C6A8E-0B6B-4B8F-9C84-1C2E3C4D5E6F"_s);
// The same id is spelled out in documentWithSecondSnippet, so keep the two in step.
const QUuid secondId = QUuid::fromString(u"00000000-0000-4000-8000-0000000000AB"_s);

// The default times end in .125, which is one eighth and therefore exact in binary. A test that
// does not care about times still carries a fraction through the codec.
PromptSnippet snippet(const QString& title, const QString& body, double createdAt = 787234234.125,
                      double updatedAt = 787234234.125, const QUuid& id = firstId)
{
    return PromptSnippet { id, title, body, createdAt, updatedAt };
}

// Takes the list by value and moves it on, so callers can pass a temporary or keep their own list.
PromptDocument documentOf(QList<PromptSnippet> prompts, qint64 schemaVersion = PromptDocument::currentSchemaVersion)
{
    return PromptDocument { schemaVersion, std::move(prompts) };
}

// Equality treats -0.0 and +0.0 as the same time; the file must keep them apart.
bool sameTimeBits(const PromptDocument& a, const PromptDocument& b)
{
    // Must come before the loop, which indexes both lists with the length of the first.
    if (a.prompts.size() != b.prompts.size())
        return false;
    for (qsizetype i = 0; i < a.prompts.size(); ++i) {
        // Comparing the raw 64 bits separates 0.0, which is all zero bits, from -0.0, which has
        // the sign bit set, although == calls them equal.
        if (std::bit_cast<quint64>(a.prompts[i].createdAt) != std::bit_cast<quint64>(b.prompts[i].createdAt)
            || std::bit_cast<quint64>(a.prompts[i].updatedAt) != std::bit_cast<quint64>(b.prompts[i].updatedAt))
            return false;
    }
    return true;
}

// A document of two snippets, the first always valid, the second with `key` replaced by `value` (or removed
// when `value` is null), so a rejection cannot come from the document having only one snippet.
QByteArray documentWithSecondSnippet(const QByteArray& key, const QByteArray& value)
{
    // The values are JSON source text and not plain strings, so string values bring their own
    // quotes. That lets a test put a number, an array or broken text in place of any field.
    const QList<std::pair<QByteArray, QByteArray>> fields {
        { "body", R"("Explain {{file}}")" },
        { "createdAt", "787234234.5" },
        { "id", R"("00000000-0000-4000-8000-0000000000AB")" },
        { "title", R"("Explain")" },
        { "updatedAt", "787234235" },
    };
    QByteArray second = "{";
    for (const auto& [name, fieldValue] : fields) {
        // Only a null QByteArray removes the field. The four letters "null" are an ordinary value
        // and produce a JSON null, so the two cases stay distinct for callers.
        const QByteArray written = name == key ? value : fieldValue;
        if (written.isNull())
            continue;
        // A size of 1 means that only the opening brace has been written. Testing the size and not
        // the loop position keeps the commas right even when the first field, body, is the one
        // left out.
        if (second.size() > 1)
            second += ", ";
        second += '"' + name + "\": " + written;
    }
    second += '}';
    // The first snippet is complete and uses a different id, so whatever decode objects to lies in
    // the second one.
    return R"({"prompts": [{"body": "Review", "createdAt": 1, "id": "5F0C6A8E-0B6B-4B8F-9C84-1C2E3C4D5E6F", )"
           R"("title": "Review", "updatedAt": 2}, )"
        + second + R"(], "schemaVersion": 2})";
}

QByteArray documentWithBody(const QByteArray& bodyLiteral)
{
    return documentWithSecondSnippet("body", bodyLiteral);
}

QByteArray documentWithVersion(const QByteArray& versionLiteral)
{
    // The prompt list is empty, which leaves the version literal as the only thing that varies
    // between these documents. The literal is inserted as it is, so quotes must be part of it.
    return R"({"prompts": [], "schemaVersion": )" + versionLiteral + '}';
}

// An empty key matches none of the field names, so nothing is replaced and the null value is never
// used. The result is the unmodified base document with two snippets.
const QByteArray validDocument = documentWithSecondSnippet({}, {});

} // namespace

// Qt Test finds the tests through the private slots and runs them in the order of declaration. A
// data slot has to carry the exact name of its test plus _data, otherwise the test runs without
// rows and its QFETCH fails.
class tst_PromptDocumentCodec : public QObject
{
    Q_OBJECT

private slots:
    void roundTripKeepsEveryField_data();
    void roundTripKeepsEveryField();
    void writesExactBytes_data();
    void writesExactBytes();
    void writesKeysInSortedOrder();
    void writesSameBytesEveryTime();
    void rewritesReadDocument_data();
    void rewritesReadDocument();
    void decodesStringEscapes_data();
    void decodesStringEscapes();
    void decodesAnyNumberAsTime_data();
    void decodesAnyNumberAsTime();
    void decodesAnySchemaVersion_data();
    void decodesAnySchemaVersion();
    void rejectsInvalidDocument_data();
    void rejectsInvalidDocument();
    void readsOnlyTheGivenBytesInPlace_data();
    void readsOnlyTheGivenBytesInPlace();
    void refusesToEncodeUnwritableValues_data();
    void refusesToEncodeUnwritableValues();
    void streamsTheSameBytesInPieces_data();
    void streamsTheSameBytesInPieces();
    void streamingStopsWhenAWriteFails();
};

void tst_PromptDocumentCodec::roundTripKeepsEveryField_data()
{
    QTest::addColumn<PromptDocument>("document");

    QTest::newRow("empty library") << documentOf({});
    // The sum 0.1 + 0.2 is 0.30000000000000004 and needs all 17 digits. An encoder that rounds to
    // 15 or 16 digits would read back 0.3.
    QTest::newRow("fractional times") << documentOf({ snippet(u"T"_s, u"B"_s, 787234234.125, 0.1 + 0.2) });
    QTest::newRow("integral times") << documentOf({ snippet(u"T"_s, u"B"_s, 787234234.0, 0.0) });
    QTest::newRow("negative times") << documentOf({ snippet(u"T"_s, u"B"_s, -978307200.000001, -1e-300) });
    // This is the row for which the bit comparison exists: if the minus sign got lost, the plain
    // comparison of documents would still pass.
    QTest::newRow("negative zero time") << documentOf({ snippet(u"T"_s, u"B"_s, -0.0, 0.0) });
    // The largest finite doubles in both directions, which must not turn into infinity on the way
    // through text.
    QTest::newRow("huge times") << documentOf(
        { snippet(u"T"_s, u"B"_s, std::numeric_limits<double>::max(), -std::numeric_limits<double>::max()) });
    // Whole numbers that tempt an encoder to go through an integer type. 2^64 is one more than the
    // largest quint64, 2^63 one more than the largest qint64, and above 2^53 a double can no
    // longer hold every integer. 1e22 is the largest power of ten that a double holds exactly.
    QTest::newRow("integral times beyond 64 bits")
        << documentOf({ snippet(u"T"_s, u"B"_s, 0x1p64, -0x1p64), snippet(u"T"_s, u"B"_s, 0x1p63, -0x1p63),
                        snippet(u"T"_s, u"B"_s, 0x1p53 + 2, 1e22) });
    // For double, numeric_limits::min() is the smallest positive normal value and not the most
    // negative one. With denorm_min the row covers both sides of the border between subnormal and
    // normal numbers.
    QTest::newRow("subnormal time") << documentOf(
        { snippet(u"T"_s, u"B"_s, std::numeric_limits<double>::denorm_min(), -std::numeric_limits<double>::min()) });
    QTest::newRow("slash, quote, backslash")
        << documentOf({ snippet(u"a/b \"c\" \\d"_s, u"</script> path/to/file \\\\server\\share \"quoted\""_s) });
    QTest::newRow("line breaks and tabs") << documentOf({ snippet(u"T"_s, u"line 1\nline 2\r\n\tindented"_s) });
    // Collects the 32 characters below 0x20, which JSON requires to be escaped, and adds DEL,
    // which may stand raw. The first one is NUL, so code that treats the text as zero-terminated
    // would lose everything after it.
    QTest::newRow("every control character") << [] {
        QString controls;
        for (char16_t c = 0; c < 0x20; ++c)
            controls += QChar(c);
        controls += QChar(0x7F);
        return documentOf({ snippet(controls, u"before"_s + controls + u"after"_s) });
    }();
    QTest::newRow("non-ASCII letters") << documentOf(
        { snippet(u"Grüße"_s, u"Café, naïve résumé, Ωμέγα, 変更を確認"_s) });
    QTest::newRow("emoji") << documentOf({ snippet(u"🚀 Ship"_s, u"Done ✅ 😀👍🏽 and 𝄞"_s) });
    // U+2028 and U+2029 are line terminators in some languages but ordinary string characters in
    // JSON.
    QTest::newRow("line and paragraph separators") << documentOf({ snippet(u"\u2028"_s, u"a\u2028b\u2029c"_s) });
    // A title that consists only of U+FEFF comes back empty if a UTF-8 conversion strips it as a
    // byte order mark. The body pairs the highest code point, which takes two UTF-16 units, with
    // the noncharacter U+FFFF.
    QTest::newRow("byte order mark and last plane")
        << documentOf({ snippet(u"\uFEFF"_s, QString::fromUcs4(U"\U0010FFFF\uFFFF")) });
    QTest::newRow("empty texts") << documentOf({ snippet({}, {}) });
    QTest::newRow("placeholders") << documentOf({ snippet(u"Explain"_s, u"Explain {{file}} in {{ language }}"_s) });
    // Every prompt has its own title, body and id, so a swapped or dropped entry breaks the
    // comparison. The factors 1.5 and 2.25 give exact doubles for all 50 indexes.
    QTest::newRow("order of many prompts") << [] {
        QList<PromptSnippet> prompts;
        for (int i = 0; i < 50; ++i)
            prompts << snippet(QString::number(i), u"body %1"_s.arg(i), i * 1.5, i * 2.25, QUuid::createUuid());
        return documentOf(prompts);
    }();
    // All three snippets share the default id, and the first and third are equal in every field.
    // Neither encode nor decode may merge or reorder them.
    QTest::newRow("duplicate ids are kept")
        << documentOf({ snippet(u"A"_s, u"a"_s), snippet(u"B"_s, u"b"_s), snippet(u"A"_s, u"a"_s) });
    // The version is carried as a plain number, so even a negative one has to survive.
    QTest::newRow("other schema version") << documentOf({ snippet(u"T"_s, u"B"_s) }, -7);
    QTest::newRow("largest schema version") << documentOf({}, std::numeric_limits<qint64>::max());
    QTest::newRow("smallest schema version") << documentOf({}, std::numeric_limits<qint64>::min());
}

void tst_PromptDocumentCodec::roundTripKeepsEveryField()
{
    QFETCH(PromptDocument, document);

    // Encoding has to succeed before the optional is dereferenced. QVERIFY leaves the function on
    // failure, so the lines below can rely on it.
    const std::optional<QByteArray> bytes = PromptDocumentCodec::encode(document);
    QVERIFY(bytes);
    const std::optional<PromptDocument> decoded = PromptDocumentCodec::decode(*bytes);
    // Prints the encoded text on failure, since the document alone would not show what decode
    // stumbled over.
    QVERIFY2(decoded, bytes->constData());
    QCOMPARE(*decoded, document);
    QVERIFY(sameTimeBits(*decoded, document));
}

void tst_PromptDocumentCodec::writesExactBytes_data()
{
    QTest::addColumn<PromptDocument>("document");
    QTest::addColumn<QByteArray>("expected");

    // Fixes the layout as well as the content: two spaces per level, a space on both sides of the
    // colon, an empty list on one line and no line break after the last brace.
    QTest::newRow("empty library") << documentOf({}) << QByteArray(R"({
  "prompts" : [],
  "schemaVersion" : 2
})");

    QTest::newRow("one prompt") << documentOf({ snippet(u"Review"_s, u"Review the diff"_s) }) << QByteArray(R"({
  "prompts" : [
    {
      "body" : "Review the diff",
      "createdAt" : 787234234.125,
      "id" : "5F0C6A8E-0B6B-4B8F-9C84-1C2E3C4D5E6F",
      "title" : "Review",
      "updatedAt" : 787234234.125
    }
  ],
  "schemaVersion" : 2
})");

    // Covers the formatting choices in one text. Control characters use the short escapes where
    // JSON has them and lower-case hex otherwise, while DEL, the slash and U+2028 stay raw. Zero
    // is written as 0, and 2^64 as 1.8446744073709552e+19, the shortest digits that read back as
    // the same double. The expected literal is split after \xA8 because the letter b that follows
    // would otherwise count as another hex digit.
    QTest::newRow("two prompts, escapes and raw UTF-8")
        << documentOf({ snippet(u"Fix / verify"_s, u"Say \"hi\"\\n\n\tthen\b\f\r\u0001\u001F\u007F stop"_s, 0, -0.5),
                        snippet(u"Café ✅"_s, u"😀 a\u2028b"_s, 1e22, 0x1p64, secondId) },
                      3)
        << QByteArray("{\n"
                      "  \"prompts\" : [\n"
                      "    {\n"
                      "      \"body\" : \"Say \\\"hi\\\"\\\\n\\n\\tthen\\b\\f\\r\\u0001\\u001f\x7f stop\",\n"
                      "      \"createdAt\" : 0,\n"
                      "      \"id\" : \"5F0C6A8E-0B6B-4B8F-9C84-1C2E3C4D5E6F\",\n"
                      "      \"title\" : \"Fix / verify\",\n"
                      "      \"updatedAt\" : -0.5\n"
                      "    },\n"
                      "    {\n"
                      "      \"body\" : \"\xF0\x9F\x98\x80 a\xE2\x80\xA8"
                      "b\",\n"
                      "      \"createdAt\" : 1e+22,\n"
                      "      \"id\" : \"00000000-0000-4000-8000-0000000000AB\",\n"
                      "      \"title\" : \"Caf\xC3\xA9 \xE2\x9C\x85\",\n"
                      "      \"updatedAt\" : 1.8446744073709552e+19\n"
                      "    }\n"
                      "  ],\n"
                      "  \"schemaVersion\" : 3\n"
                      "}");
}

void tst_PromptDocumentCodec::writesExactBytes()
{
    QFETCH(PromptDocument, document);
    QFETCH(QByteArray, expected);

    const std::optional<QByteArray> bytes = PromptDocumentCodec::encode(document);
    QVERIFY(bytes);
    QCOMPARE(*bytes, expected);
}

void tst_PromptDocumentCodec::writesKeysInSortedOrder()
{
    // Bodies that look like keys must not confuse the check: only member lines count.
    const PromptDocument document = documentOf(
        { snippet(u"\"updatedAt\" : 1"_s, u"\"body\" : x\n  \"prompts\""_s), snippet(u"T"_s, u"B"_s, 1, 2, secondId) });
    const std::optional<QByteArray> bytes = PromptDocumentCodec::encode(document);
    QVERIFY(bytes);

    QStringList keys;
    // Matches a quoted word only at the start of a line, after indentation, and only when the
    // spaced colon follows. The key-like line inside the body cannot match, because its line break
    // is written as \n and so never starts a new line in the output.
    static const QRegularExpression memberLine(uR"re(^ *"(\w+)" : )re"_s, QRegularExpression::MultilineOption);
    for (const QRegularExpressionMatch& match : memberLine.globalMatch(QString::fromUtf8(*bytes)))
        keys << match.captured(1);

    const QStringList snippetKeys { u"body"_s, u"createdAt"_s, u"id"_s, u"title"_s, u"updatedAt"_s };
    // With two snippets that makes twelve keys: prompts, the five snippet keys twice, then
    // schemaVersion. This is alphabetical order at both levels.
    QCOMPARE(keys, QStringList { u"prompts"_s } + snippetKeys + snippetKeys + QStringList { u"schemaVersion"_s });
}

void tst_PromptDocumentCodec::writesSameBytesEveryTime()
{
    // The document is built once and encoded twice below, so a difference can only come from the
    // encoder.
    QList<PromptSnippet> prompts;
    for (int i = 0; i < 20; ++i)
        prompts << PromptSnippet::make(u"Prompt %1 ✅"_s.arg(i), u"Body {{var}} \"%1\"\n/path"_s.arg(i));
    const PromptDocument document = documentOf(prompts);

    const std::optional<QByteArray> first = PromptDocumentCodec::encode(document);
    const std::optional<QByteArray> second = PromptDocumentCodec::encode(document);
    QVERIFY(first && second);
    QCOMPARE(*second, *first);

    // Reading the file back and writing it again changes nothing either.
    const std::optional<PromptDocument> reread = PromptDocumentCodec::decode(*first);
    // After this point the bytes come from a decoded document, which shows that reading loses
    // nothing the writer would put down differently.
    QVERIFY(reread);
    const std::optional<QByteArray> rewritten = PromptDocumentCodec::encode(*reread);
    QVERIFY(rewritten);
    QCOMPARE(*rewritten, *first);
}

void tst_PromptDocumentCodec::rewritesReadDocument_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");

    // Builds the expected output around the three values that the rows vary. Title, updatedAt and
    // version are fixed, so every input below has to say "T", 2 and 2 in some spelling. The
    // arguments are JSON source text, quotes included.
    const auto written = [](const QByteArray& body, const QByteArray& createdAt, const QByteArray& id) {
        return R"({
  "prompts" : [
    {
      "body" : )"
            + body + R"(,
      "createdAt" : )"
            + createdAt + R"(,
      "id" : )"
            + id + R"(,
      "title" : "T",
      "updatedAt" : 2
    }
  ],
  "schemaVersion" : 2
})";
    };
    const QByteArray upperId = R"("5F0C6A8E-0B6B-4B8F-9C84-1C2E3C4D5E6F")";

    // The input is also compact and has its keys in another order, so the row shows that layout
    // and key order come from the encoder and not from what was read.
    QTest::newRow("lower-case id is written in upper case")
        << QByteArray(R"({"schemaVersion":2,"prompts":[{"id":"5f0c6a8e-0b6b-4b8f-9c84-1c2e3c4d5e6f",)"
                      R"("title":"T","body":"B","createdAt":1,"updatedAt":2}]})")
        << written(R"("B")", "1", upperId);
    QTest::newRow("mixed-case id is written in upper case")
        << QByteArray(R"({"schemaVersion":2,"prompts":[{"id":"5f0C6a8E-0b6B-4b8F-9c84-1C2e3C4d5E6f",)"
                      R"("title":"T","body":"B","createdAt":1,"updatedAt":2}]})")
        << written(R"("B")", "1", upperId);
    // The unknown values include a nested object, an array and nulls, so skipping a key means
    // skipping a whole value of any type.
    QTest::newRow("unknown keys at both levels are dropped")
        << QByteArray(R"({"extra":{"nested":[1,null,"x"]},"schemaVersion":2,"prompts":[{"pinned":true,)"
                      R"("id":"5F0C6A8E-0B6B-4B8F-9C84-1C2E3C4D5E6F","title":"T","tags":null,"body":"B",)"
                      R"("createdAt":1,"updatedAt":2,"color":"red"}],"zzz":null})")
        << written(R"("B")", "1", upperId);
    // The other time is given as 2.0 and comes out as 2, because only the numeric value is kept
    // and not the spelling.
    QTest::newRow("integer time is kept")
        << QByteArray(R"({"prompts":[{"body":"B","createdAt":787234234,"id":"5F0C6A8E-0B6B-4B8F-9C84-1C2E3C4D5E6F",)"
                      R"("title":"T","updatedAt":2.0}],"schemaVersion":2})")
        << written(R"("B")", "787234234", upperId);
    // 7.87234234125E8 is 787234234.125, which needs no exponent in its shortest form.
    QTest::newRow("exponent time is written in its shortest form")
        << QByteArray(R"({"prompts":[{"body":"B","createdAt":7.87234234125E8,)"
                      R"("id":"5F0C6A8E-0B6B-4B8F-9C84-1C2E3C4D5E6F","title":"T","updatedAt":2}],"schemaVersion":2})")
        << written(R"("B")", "787234234.125", upperId);
    QTest::newRow("escaped slash and unicode escapes are written raw")
        << QByteArray(R"({"prompts":[{"body":"a\/b \u00e9 \ud83d\ude00 \u2028 \u0041","createdAt":1,)"
                      R"("id":"5F0C6A8E-0B6B-4B8F-9C84-1C2E3C4D5E6F","title":"T","updatedAt":2}],"schemaVersion":2})")
        << written("\"a/b \xC3\xA9 \xF0\x9F\x98\x80 \xE2\x80\xA8 A\"", "1", upperId);
    QTest::newRow("repeated key: the last one counts")
        << QByteArray(R"({"prompts":[{"body":"first","body":"last","createdAt":1,)"
                      R"("id":"5F0C6A8E-0B6B-4B8F-9C84-1C2E3C4D5E6F","title":"T","updatedAt":2}],"schemaVersion":2})")
        << written(R"("last")", "1", upperId);
    // White space is allowed before the first brace and after the last one. Anything else after
    // the end is an error, as rejectsInvalidDocument checks.
    QTest::newRow("whitespace around the document")
        << QByteArray(" \r\n\t{\"prompts\":[{\"body\":\"B\",\"createdAt\":1,"
                      "\"id\":\"5F0C6A8E-0B6B-4B8F-9C84-1C2E3C4D5E6F\",\"title\":\"T\",\"updatedAt\":2}],"
                      "\"schemaVersion\":2}\n\n")
        << written(R"("B")", "1", upperId);
}

void tst_PromptDocumentCodec::rewritesReadDocument()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);

    const std::optional<PromptDocument> decoded = PromptDocumentCodec::decode(input);
    QVERIFY(decoded);
    const std::optional<QByteArray> bytes = PromptDocumentCodec::encode(*decoded);
    QVERIFY(bytes);
    QCOMPARE(*bytes, expected);
}

void tst_PromptDocumentCodec::decodesStringEscapes_data()
{
    QTest::addColumn<QByteArray>("literal");
    QTest::addColumn<QString>("expected");

    // The two halves combine to one code point: 0x10000 + 0x3D * 0x400 + 0x200 is 0x1F600.
    QTest::newRow("surrogate pair escape") << QByteArray(R"("\ud83d\ude00")") << u"😀"_s;
    QTest::newRow("upper-case surrogate pair escape") << QByteArray(R"("\uD83D\uDE00")") << u"😀"_s;
    QTest::newRow("highest code point") << QByteArray(R"("\udbff\udfff")") << QString::fromUcs4(U"\U0010FFFF");
    // The expected text is joined from parts because it has a NUL in the middle; its length is
    // three characters.
    QTest::newRow("NUL escape") << QByteArray(R"("a\u0000b")") << u"a"_s + QChar(0) + u"b"_s;
    QTest::newRow("short escapes") << QByteArray(R"("\"\\\/\b\f\n\r\t")") << u"\"\\/\b\f\n\r\t"_s;
    // The e is written as \x65 because a plain e after \x9F would be read as a third hex digit.
    QTest::newRow("raw UTF-8") << QByteArray("\"Gr\xC3\xBC\xC3\x9F\x65 \xE5\xA4\x89 \xF0\x9F\x9A\x80\"")
                               << u"Grüße 変 🚀"_s;
    // Both marks have to stay, since inside a string U+FEFF is text like any other. The a is
    // written as \x61 for the same reason as the e above.
    QTest::newRow("leading byte order marks") << QByteArray("\"\xEF\xBB\xBF\xEF\xBB\xBF\x61\"") << u"\uFEFF\uFEFFa"_s;
    QTest::newRow("escaped leading byte order mark") << QByteArray(R"("\ufeffa")") << u"\uFEFFa"_s;
    // Hex digits are accepted in both cases, and U+FFFF is a valid value although no character is
    // assigned to it.
    QTest::newRow("escaped BMP characters") << QByteArray(R"("\u00e9\u2028\uFFFF")") << u"é\u2028\uFFFF"_s;
}

void tst_PromptDocumentCodec::decodesStringEscapes()
{
    QFETCH(QByteArray, literal);
    QFETCH(QString, expected);

    const std::optional<PromptDocument> decoded = PromptDocumentCodec::decode(documentWithBody(literal));
    QVERIFY(decoded);
    // Has to come before the access to the second prompt, which is the one that carries the
    // literal.
    QCOMPARE(decoded->prompts.size(), 2);
    QCOMPARE(decoded->prompts[1].body, expected);
}

void tst_PromptDocumentCodec::decodesAnyNumberAsTime_data()
{
    QTest::addColumn<QByteArray>("literal");
    QTest::addColumn<double>("expected");

    QTest::newRow("integer") << QByteArray("787234234") << 787234234.0;
    QTest::newRow("negative integer") << QByteArray("-42") << -42.0;
    // 18446744073709551615 is 2^64 - 1. No double lies there, so the nearest one, 2^64, is
    // expected, and the compiler rounds the expected value the same way.
    QTest::newRow("integer beyond int64") << QByteArray("18446744073709551615") << 18446744073709551615.0;
    QTest::newRow("fraction") << QByteArray("787234234.125") << 787234234.125;
    QTest::newRow("exponent") << QByteArray("1.5e3") << 1500.0;
    QTest::newRow("negative zero") << QByteArray("-0.0") << -0.0;
}

void tst_PromptDocumentCodec::decodesAnyNumberAsTime()
{
    QFETCH(QByteArray, literal);
    QFETCH(double, expected);

    const std::optional<PromptDocument> decoded
        = PromptDocumentCodec::decode(documentWithSecondSnippet("createdAt", literal));
    QVERIFY(decoded);
    // QCOMPARE on doubles is approximate, so the bits are compared instead. That also makes the
    // negative zero row meaningful.
    QCOMPARE(std::bit_cast<quint64>(decoded->prompts[1].createdAt), std::bit_cast<quint64>(expected));
}

void tst_PromptDocumentCodec::decodesAnySchemaVersion_data()
{
    QTest::addColumn<qint64>("version");

    // Which versions are supported is decided by whoever reads the file, not by the codec.
    QTest::newRow("older") << qint64(1);
    QTest::newRow("zero") << qint64(0);
    QTest::newRow("negative") << qint64(-3);
    QTest::newRow("newer") << qint64(3);
    QTest::newRow("current") << PromptDocument::currentSchemaVersion;
}

void tst_PromptDocumentCodec::decodesAnySchemaVersion()
{
    QFETCH(qint64, version);

    // The number is written as a bare integer, the only form of version that decode accepts.
    const std::optional<PromptDocument> decoded
        = PromptDocumentCodec::decode(documentWithVersion(QByteArray::number(version)));
    QVERIFY(decoded);
    QCOMPARE(decoded->schemaVersion, version);
    QVERIFY(decoded->prompts.isEmpty());
}

void tst_PromptDocumentCodec::rejectsInvalidDocument_data()
{
    QTest::addColumn<QByteArray>("input");

    // Guards the table itself: the base document must be accepted, or every row would pass for the wrong reason.
    QVERIFY(PromptDocumentCodec::decode(validDocument));

    // Gives two rows for each of the five keys: the null QByteArray leaves the field out, while
    // "null" writes it with a JSON null. Neither may fall back to a default value.
    const QList<QByteArray> snippetKeys { "body", "createdAt", "id", "title", "updatedAt" };
    for (const QByteArray& key : snippetKeys) {
        QTest::addRow("missing %s", key.constData()) << documentWithSecondSnippet(key, QByteArray());
        QTest::addRow("null %s", key.constData()) << documentWithSecondSnippet(key, "null");
    }
    QTest::newRow("missing prompts") << QByteArray(R"({"schemaVersion": 2})");
    QTest::newRow("missing schemaVersion") << QByteArray(R"({"prompts": []})");
    QTest::newRow("null prompts") << QByteArray(R"({"prompts": null, "schemaVersion": 2})");
    QTest::newRow("null schemaVersion") << documentWithVersion("null");
    QTest::newRow("null snippet") << QByteArray(R"({"prompts": [null], "schemaVersion": 2})");

    QTest::newRow("prompts is an object") << QByteArray(R"({"prompts": {}, "schemaVersion": 2})");
    QTest::newRow("prompts is a string") << QByteArray(R"({"prompts": "[]", "schemaVersion": 2})");
    QTest::newRow("snippet is an array") << QByteArray(R"({"prompts": [[]], "schemaVersion": 2})");
    QTest::newRow("snippet is a string") << QByteArray(R"({"prompts": ["x"], "schemaVersion": 2})");
    QTest::newRow("empty snippet") << QByteArray(R"({"prompts": [{}], "schemaVersion": 2})");
    QTest::newRow("title is a number") << documentWithSecondSnippet("title", "1");
    QTest::newRow("body is an array") << documentWithSecondSnippet("body", R"(["a"])");
    QTest::newRow("body is an object") << documentWithSecondSnippet("body", R"({"text": "a"})");
    QTest::newRow("id is a number") << documentWithSecondSnippet("id", "1");
    QTest::newRow("createdAt is a bool") << documentWithSecondSnippet("createdAt", "true");
    QTest::newRow("createdAt is a numeric string") << documentWithSecondSnippet("createdAt", R"("787234234.5")");
    QTest::newRow("createdAt is an ISO date") << documentWithSecondSnippet("createdAt", R"("2025-12-14T10:00:00Z")");
    QTest::newRow("updatedAt is an ISO date") << documentWithSecondSnippet("updatedAt", R"("2025-12-14T10:00:00Z")");
    // The literal is valid JSON, but the largest double is about 1.8e308, so it must fail and not
    // become infinity.
    QTest::newRow("time out of double range") << documentWithSecondSnippet("createdAt", "1e400");
    QTest::newRow("time as NaN literal") << documentWithSecondSnippet("createdAt", "NaN");
    // The version has to be written as an integer. 2.0 and 2e0 equal 2 and are still rejected,
    // unlike the times, where any spelling of a number will do.
    QTest::newRow("float schemaVersion") << documentWithVersion("2.0");
    QTest::newRow("exponent schemaVersion") << documentWithVersion("2e0");
    QTest::newRow("fractional schemaVersion") << documentWithVersion("2.5");
    QTest::newRow("string schemaVersion") << documentWithVersion(R"("2")");
    QTest::newRow("bool schemaVersion") << documentWithVersion("true");
    // This is 2^63, one more than the largest qint64, so accepting it would mean wrapping or
    // rounding.
    QTest::newRow("schemaVersion beyond int64") << documentWithVersion("9223372036854775808");

    // QUuid::fromString also takes an id in braces, so parsing alone does not enforce the one
    // accepted form: five groups of hex digits joined by hyphens, with nothing around them.
    QTest::newRow("id in braces") << documentWithSecondSnippet("id", R"("{00000000-0000-4000-8000-0000000000AB}")");
    QTest::newRow("id with other separators")
        << documentWithSecondSnippet("id", R"("00000000_0000_4000_8000_0000000000AB")");
    QTest::newRow("id as 32 hex digits") << documentWithSecondSnippet("id", R"("000000000000400080000000000000AB")");
    QTest::newRow("id as URN") << documentWithSecondSnippet("id", R"("urn:uuid:00000000-0000-4000-8000-0000000000AB")");
    QTest::newRow("id too short") << documentWithSecondSnippet("id", R"("00000000-0000-4000-8000-0000000000A")");
    QTest::newRow("id too long") << documentWithSecondSnippet("id", R"("00000000-0000-4000-8000-0000000000ABC")");
    QTest::newRow("id with non-hex digit")
        << documentWithSecondSnippet("id", R"("00000000-0000-4000-8000-0000000000AG")");
    // Has the right length of 36 and the right number of hyphens, but the first one comes a digit
    // too early. Checking length and count would not catch it.
    QTest::newRow("id with misplaced hyphen")
        << documentWithSecondSnippet("id", R"("0000000-00000-4000-8000-0000000000AB")");
    QTest::newRow("id with spaces") << documentWithSecondSnippet("id", R"(" 00000000-0000-4000-8000-0000000000AB")");
    QTest::newRow("empty id") << documentWithSecondSnippet("id", R"("")");

    QTest::newRow("empty input") << QByteArray();
    QTest::newRow("whitespace only") << QByteArray(" \n\t ");
    QTest::newRow("top-level array") << QByteArray("[]");
    QTest::newRow("top-level string") << QByteArray(R"("prompts")");
    QTest::newRow("top-level null") << QByteArray("null");
    // Drops only the final brace, so everything up to the last byte is still well formed.
    QTest::newRow("truncated document") << validDocument.left(validDocument.size() - 1);
    QTest::newRow("trailing comma") << QByteArray(R"({"prompts": [], "schemaVersion": 2,})");
    QTest::newRow("single quotes") << QByteArray(R"({'prompts': [], 'schemaVersion': 2})");
    QTest::newRow("unquoted keys") << QByteArray(R"({prompts: [], schemaVersion: 2})");
    QTest::newRow("comment") << QByteArray("{\"prompts\": [], // none\n\"schemaVersion\": 2}");
    // JSON requires a line break inside a string to be written as \n; the C++ escape here puts the
    // raw byte into the document.
    QTest::newRow("raw line break in a string") << documentWithBody("\"line 1\nline 2\"");
    QTest::newRow("unknown escape") << documentWithBody(R"("\x41")");
    QTest::newRow("trailing garbage") << validDocument + "x";
    QTest::newRow("second document") << validDocument + validDocument;
    // The byte is added through a sized QByteArray, because appending the literal "\0" would add
    // nothing.
    QTest::newRow("trailing NUL byte") << validDocument + QByteArray(1, '\0');

    // The byte FF occurs nowhere in valid UTF-8. The rows after it each break another rule of the
    // encoding and must be rejected, not repaired with replacement characters.
    QTest::newRow("invalid UTF-8 byte") << documentWithBody("\"a\xFF\"");
    // C3 announces a two-byte sequence, but the next byte is the closing quote.
    QTest::newRow("truncated UTF-8 sequence") << documentWithBody("\"a\xC3\"");
    // C0 AF spells the slash, 0x2F, in two bytes where one is enough, which UTF-8 forbids.
    QTest::newRow("overlong UTF-8 slash") << documentWithBody("\"a\xC0\xAF\"");
    QTest::newRow("UTF-8 encoded surrogate") << documentWithBody("\"\xED\xA0\xBD\xED\xB8\x80\"");
    // Decodes to 0x110000, the first value after the last Unicode code point.
    QTest::newRow("UTF-8 beyond U+10FFFF") << documentWithBody("\"\xF4\x90\x80\x80\"");
    // The encoding is checked for the whole input, even for a value whose key is otherwise
    // skipped.
    QTest::newRow("invalid UTF-8 in an ignored key")
        << QByteArray("{\"note\": \"\xFF\", \"prompts\": [], \"schemaVersion\": 2}");

    // The grammar of JSON permits such escapes, but half a pair is not a character and could not
    // be written back as UTF-8. The rows that follow vary what comes after the first half.
    QTest::newRow("lone high surrogate") << documentWithBody(R"("\ud800")");
    QTest::newRow("lone low surrogate") << documentWithBody(R"("\udc00")");
    QTest::newRow("high surrogate before a letter") << documentWithBody(R"("\ud800x")");
    QTest::newRow("high surrogate before an escaped letter") << documentWithBody(R"("\ud800\u0041")");
    QTest::newRow("high surrogate before a short escape") << documentWithBody(R"("\ud800\n")");
    QTest::newRow("two high surrogates") << documentWithBody(R"("\ud800\ud800")");
    QTest::newRow("reversed surrogate pair") << documentWithBody(R"("\ude00\ud83d")");
    // An escape takes exactly four hex digits, so this is an a, the lone low half DFFF and a b. It
    // also shows that the check covers titles and not just bodies.
    QTest::newRow("lone surrogate in a title") << documentWithSecondSnippet("title", R"("a\udfffb")");
}

void tst_PromptDocumentCodec::rejectsInvalidDocument()
{
    QFETCH(QByteArray, input);

    QVERIFY(!PromptDocumentCodec::decode(input));
}

// A buffer with spare capacity is parsed where it lies. Whatever the spare room holds (here: the rest of a
// document, or garbage) must never be read as part of the input: the result is the same as from a copy.
void tst_PromptDocumentCodec::readsOnlyTheGivenBytesInPlace_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("beyondTheEnd");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("document cut before its closing brace")
        << validDocument.left(validDocument.size() - 1) << QByteArray("}") << false;
    const QByteArray body = documentWithBody(R"("abc")");
    // The cut falls after "ab", so the input ends inside an open string.
    QTest::newRow("document cut inside a string")
        << body.left(body.indexOf("abc") + 2) << body.mid(body.indexOf("abc") + 2) << false;
    QTest::newRow("whole document, garbage beyond") << validDocument << QByteArray("x{]\"ÿ") << true;
    QTest::newRow("whole document, a second one beyond") << validDocument << validDocument << true;
}

void tst_PromptDocumentCodec::readsOnlyTheGivenBytesInPlace()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, beyondTheEnd);
    QFETCH(bool, accepted);

    QByteArray padded;
    // Reserving everything up front, padding included, keeps the appends from reallocating and
    // leaves the room that decode needs for working in place.
    padded.reserve(input.size() + beyondTheEnd.size() + PromptDocumentCodec::decodePadding);
    padded.append(input).append(beyondTheEnd);
    // Truncating lowers the size but keeps the allocation. The check below confirms that enough
    // capacity is left, since the test would otherwise not exercise parsing in place.
    padded.truncate(input.size());
    QVERIFY(padded.capacity() - padded.size() >= PromptDocumentCodec::decodePadding);

    const std::optional<PromptDocument> inPlace = PromptDocumentCodec::decode(padded);
    // A QByteArray made from raw data reports no capacity of its own, so this call cannot count on
    // spare room. The bytes still belong to input, which outlives the call.
    const std::optional<PromptDocument> copied
        = PromptDocumentCodec::decode(QByteArray::fromRawData(input.constData(), input.size()));
    QCOMPARE(inPlace.has_value(), accepted);
    // Compares the optionals as a whole: both are empty, or both hold equal documents.
    QCOMPARE(inPlace, copied);
}

void tst_PromptDocumentCodec::refusesToEncodeUnwritableValues_data()
{
    QTest::addColumn<PromptDocument>("document");

    const QString highSurrogate(QChar(char16_t(0xD83D)));
    const QString lowSurrogate(QChar(char16_t(0xDE00)));
    QTest::newRow("lone high surrogate at the end") << documentOf({ snippet(u"T"_s, u"a"_s + highSurrogate) });
    QTest::newRow("lone high surrogate before a letter") << documentOf({ snippet(u"T"_s, highSurrogate + u"a"_s) });
    QTest::newRow("lone low surrogate") << documentOf({ snippet(u"T"_s, u"a"_s + lowSurrogate + u"b"_s) });
    QTest::newRow("reversed surrogate pair") << documentOf({ snippet(u"T"_s, lowSurrogate + highSurrogate) });
    QTest::newRow("lone surrogate in a title") << documentOf({ snippet(highSurrogate, u"B"_s) });
    QTest::newRow("lone surrogate in a later prompt")
        << documentOf({ snippet(u"T"_s, u"B"_s), snippet(u"T"_s, u"B"_s + lowSurrogate) });
    // The single bad text sits at index 2600 of 5000, far from both ends, so an error found in the
    // middle of the work has to reach the final result.
    QList<PromptSnippet> many;
    for (int i = 0; i < 5000; ++i)
        many.append(snippet(u"T"_s, i == 2600 ? u"B"_s + lowSurrogate : u"B"_s));
    // Streamed, a library this size is encoded in chunks on two threads.
    QTest::newRow("lone surrogate among thousands of prompts") << documentOf(many);
    // JSON has no spelling for NaN or infinity, so encoding has to fail. The rows put such values
    // in createdAt as well as in updatedAt.
    QTest::newRow("NaN time") << documentOf({ snippet(u"T"_s, u"B"_s, std::nan("")) });
    QTest::newRow("infinite time") << documentOf(
        { snippet(u"T"_s, u"B"_s, 1, std::numeric_limits<double>::infinity()) });
    QTest::newRow("negative infinite time")
        << documentOf({ snippet(u"T"_s, u"B"_s, -std::numeric_limits<double>::infinity()) });
}

void tst_PromptDocumentCodec::refusesToEncodeUnwritableValues()
{
    QFETCH(PromptDocument, document);

    // The callback used for the second check accepts every piece, so a failure there can only come
    // from the document.
    QVERIFY(!PromptDocumentCodec::encode(document));
    // Streamed, the encoding fails as well, whatever it handed over before.
    QVERIFY(!PromptDocumentCodec::encode(document, [](QByteArrayView) { return true; }));
}

// Texts longer than a piece, control characters that grow sixfold, and surrogate pairs at every offset around the
// places where a long text is cut for writing: the pieces together are exactly the bytes of the whole document.
void tst_PromptDocumentCodec::streamsTheSameBytesInPieces_data()
{
    QTest::addColumn<PromptDocument>("document");

    const QString rocket = u"🚀"_s;
    QString pairsEverywhere;
    for (int i = 0; i < 3 * 4096; ++i)
        pairsEverywhere += i % 7 == 0 ? rocket : u"é"_s;
    // Quotes and a tab in every body make the encoded length differ from the text length, and the
    // growing index shifts where each prompt lands in the output.
    QList<PromptSnippet> many;
    for (int i = 0; i < 3000; ++i)
        many.append(snippet(u"Prompt %1"_s.arg(i), u"Body %1 with \"quotes\", a tab\t and {{file}}"_s.arg(i)));

    QTest::newRow("empty") << documentOf({});
    QTest::newRow("one small prompt") << documentOf({ snippet(u"T"_s, u"B"_s) });
    QTest::newRow("surrogate pairs across the cuts of a long text") << documentOf({ snippet(u"T"_s, pairsEverywhere) });
    QTest::newRow("a body of control characters larger than a piece")
        << documentOf({ snippet(u"T"_s, QString(100'000, QChar(u'\x01'))) });
    // Encoded after the one above, into the buffers it left: nothing of its longer texts may show through.
    QList<PromptSnippet> manyLong;
    // Lengths run from 900 to 1199 and the letter changes with every prompt, so bytes mixed up
    // between neighbouring prompts show in the comparison.
    for (int i = 0; i < 2500; ++i)
        manyLong.append(snippet(u"Long prompt %1"_s.arg(i), QString(900 + i % 300, QChar(u'a' + i % 26))));
    QTest::newRow("many prompts with long bodies") << documentOf(manyLong);
    // Rows run in the order they were added, and these bodies are far shorter than those of the
    // row before. Keep that order, or leftovers from longer texts could no longer show.
    QTest::newRow("many prompts over many pieces") << documentOf(many);
}

void tst_PromptDocumentCodec::streamsTheSameBytesInPieces()
{
    QFETCH(PromptDocument, document);

    // Written at once, the writer encodes ahead itself; written slowly (a slow disk), the other thread runs ahead
    // until every buffer waits to be written.
    const QByteArray whole = PromptDocumentCodec::encode(document).value();
    // Both speeds have to give identical bytes, so the result must not depend on which thread gets
    // ahead.
    for (const bool slowWriter : { false, true }) {
        QByteArray streamed;
        qsizetype largestPiece = 0;
        // The callback copies each piece into streamed before it returns and keeps no view of it.
        // Returning true asks for the next piece.
        QVERIFY(PromptDocumentCodec::encode(document, [&](QByteArrayView piece) {
            streamed += piece;
            largestPiece = std::max(largestPiece, piece.size());
            if (slowWriter)
                QThread::usleep(500);
            return true;
        }));
        QCOMPARE(streamed, whole);
        // The limit is an upper bound and pieces may be smaller. Callers can size a write buffer
        // by it.
        QVERIFY(largestPiece <= PromptDocumentCodec::encodedPieceSize);
    }
}

void tst_PromptDocumentCodec::streamingStopsWhenAWriteFails()
{
    // The bodies alone come to 2,000,000 characters, meant to leave plenty of output still
    // unwritten when the second write fails.
    QList<PromptSnippet> many;
    for (int i = 0; i < 20000; ++i)
        many.append(snippet(u"Prompt %1"_s.arg(i), QString(100, u'x')));
    int pieces = 0;
    // The counter becomes 1 on the first call, which returns true, and 2 on the second, which
    // returns false. A refused piece has to make the whole encode fail.
    QVERIFY(!PromptDocumentCodec::encode(documentOf(many), [&pieces](QByteArrayView) { return ++pieces < 2; }));
    // Exactly two calls means that nothing more was handed over after the refusal.
    QCOMPARE(pieces, 2);
}

// Supplies a main function with a QCoreApplication, so the tests run without a display. The moc
// include has to follow the class because Q_OBJECT is used in a source file and the generated code
// needs the full definition.
QTEST_GUILESS_MAIN(tst_PromptDocumentCodec)
#include "tst_PromptDocumentCodec.moc"
