// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/JsonStringWriter.h"

#include <QRandomGenerator>
#include <QTest>
#include <array>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using Way = char* (*)(QStringView, char*);

// Every way this processor runs, by name: they must all write the same bytes.
std::vector<std::pair<const char*, Way>> availableWays()
{
    std::vector<std::pair<const char*, Way>> ways { { "eight at a time", &JsonStringWriter::writeEightAtATime },
                                                    { "chosen for this processor", &JsonStringWriter::write } };
    if (JsonStringWriter::canWriteSixteenAtATime())
        ways.emplace_back("sixteen at a time", &JsonStringWriter::writeSixteenAtATime);
    return ways;
}

constexpr char guardByte = '\x5A';
constexpr qsizetype guardSize = 128;

// The bytes `way` writes for `text` into exactly the room it is promised, nothing when it refuses the text. Fails
// the test when it writes past that room.
std::optional<QByteArray> written(Way way, QStringView text)
{
    const qsizetype room = text.size() * JsonStringWriter::maxBytesPerUnit;
    QByteArray buffer(room + guardSize, guardByte);
    const char* end = way(text, buffer.data());
    if (QByteArrayView(buffer).sliced(room) != QByteArray(guardSize, guardByte))
        qFatal("wrote past its room for a text of %lld units", static_cast<long long>(text.size()));
    if (!end)
        return std::nullopt;
    return buffer.left(end - buffer.constData());
}

// The same text written the plain way, one code point at a time.
std::optional<QByteArray> expectedBytes(QStringView text)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isSurrogate(c)) {
            if (!QChar::isHighSurrogate(c) || i + 1 == text.size() || !text[i + 1].isLowSurrogate())
                return std::nullopt;
            c = QChar::surrogateToUcs4(char16_t(c), text[++i].unicode());
        }
        switch (c) {
        case '"':
            bytes += "\\\"";
            break;
        case '\\':
            bytes += "\\\\";
            break;
        case '\b':
            bytes += "\\b";
            break;
        case '\f':
            bytes += "\\f";
            break;
        case '\n':
            bytes += "\\n";
            break;
        case '\r':
            bytes += "\\r";
            break;
        case '\t':
            bytes += "\\t";
            break;
        default:
            if (c < 0x20)
                bytes += "\\u00" + QByteArray::number(uint(c), 16).rightJustified(2, '0');
            else
                bytes += QString::fromUcs4(&c, 1).toUtf8();
        }
    }
    return bytes;
}

} // namespace

class tst_JsonStringWriter : public QObject
{
    Q_OBJECT

private slots:
    void writesEachKindOfUnit_data();
    void writesEachKindOfUnit();
    void everyWayWritesTheSameAtEveryPosition_data();
    void everyWayWritesTheSameAtEveryPosition();
    void refusesLoneSurrogatesAtEveryPosition();
    void everyWayAgreesOnRandomTexts();
};

void tst_JsonStringWriter::writesEachKindOfUnit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("nothing") << QString() << QByteArray();
    QTest::newRow("printable ASCII, DEL and slash as they are")
        << u"Review the diff / then ~ \u007F"_s << QByteArray("Review the diff / then ~ \x7F");
    QTest::newRow("quote and backslash") << u"say \"hi\" C:\\path"_s << QByteArray(R"(say \"hi\" C:\\path)");
    QTest::newRow("short escapes") << u"\b\f\n\r\t"_s << QByteArray(R"(\b\f\n\r\t)");
    QTest::newRow("other control characters")
        << u"\u0000\u0001\u001F\u000B"_s << QByteArray(R"(\u0000\u0001\u001f\u000b)");
    QTest::newRow("two bytes") << u"café Größe \u0080\u07FF"_s
                               << QByteArray("caf\xC3\xA9 Gr\xC3\xB6\xC3\x9F"
                                             "e \xC2\x80\xDF\xBF");
    QTest::newRow("three bytes") << u"変更 \u0800\uFFFF\u2028"_s
                                 << QByteArray("\xE5\xA4\x89\xE6\x9B\xB4 \xE0\xA0\x80\xEF\xBF\xBF\xE2\x80\xA8");
    QTest::newRow("surrogate pairs") << u"🚀\U00010000\U0010FFFF"_s
                                     << QByteArray("\xF0\x9F\x9A\x80\xF0\x90\x80\x80\xF4\x8F\xBF\xBF");
    // Longer than sixteen units, each kind between runs of ASCII.
    QTest::newRow("everything in one long text")
        << u"Explain {{file}}, \"then\" 変更を確認 🧪\tnaïve\u0001 and ✅ at C:\\x\n"_s
        << QByteArray("Explain {{file}}, \\\"then\\\" \xE5\xA4\x89\xE6\x9B\xB4\xE3\x82\x92\xE7\xA2\xBA\xE8\xAA\x8D "
                      "\xF0\x9F\xA7\xAA\\tna\xC3\xAFve\\u0001 and \xE2\x9C\x85 at C:\\\\x\\n");
}

void tst_JsonStringWriter::writesEachKindOfUnit()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, expected);

    for (const auto& [name, way] : availableWays()) {
        const std::optional<QByteArray> bytes = written(way, text);
        QVERIFY2(bytes, name);
        QCOMPARE(*bytes, expected);
    }
}

// One unit of each kind at every position of texts of every length up to a few vector steps: before, inside and
// after the stretches that are written eight or sixteen units at a time, and in the last, partial stretch.
void tst_JsonStringWriter::everyWayWritesTheSameAtEveryPosition_data()
{
    QTest::addColumn<QString>("unit");

    QTest::newRow("quote") << u"\""_s;
    QTest::newRow("line feed") << u"\n"_s;
    QTest::newRow("control written as \\u00XX") << u"\u0002"_s;
    QTest::newRow("two bytes") << u"é"_s;
    QTest::newRow("three bytes") << u"確"_s;
    QTest::newRow("surrogate pair") << u"😀"_s;
}

void tst_JsonStringWriter::everyWayWritesTheSameAtEveryPosition()
{
    QFETCH(QString, unit);

    for (int length = 0; length <= 40; ++length) {
        for (int at = 0; at <= length; ++at) {
            QString text(length, u'a');
            text.insert(at, unit);
            const std::optional<QByteArray> expected = expectedBytes(text);
            QVERIFY(expected);
            for (const auto& [name, way] : availableWays()) {
                const std::optional<QByteArray> bytes = written(way, text);
                QVERIFY2(bytes, name);
                QCOMPARE(*bytes, *expected);
            }
        }
    }
}

void tst_JsonStringWriter::refusesLoneSurrogatesAtEveryPosition()
{
    const std::array<QString, 4> lone { QString(QChar(char16_t(0xD83D))), QString(QChar(char16_t(0xDE00))),
                                        // A low surrogate before a high one is no pair.
                                        QString(QChar(char16_t(0xDE00))) + QChar(char16_t(0xD83D)),
                                        // A high surrogate followed by another high one.
                                        QString(QChar(char16_t(0xD83D))) + QChar(char16_t(0xD83D)) + u"b"_s };
    for (const QString& surrogates : lone) {
        for (int length = 0; length <= 40; ++length) {
            for (int at = 0; at <= length; ++at) {
                QString text(length, u'é');
                text.insert(at, surrogates);
                for (const auto& [name, way] : availableWays())
                    QVERIFY2(!written(way, text), name);
            }
        }
    }
}

// Texts drawn from every kind of unit, lone surrogates included now and then: every way writes what the plain way
// writes, or refuses what it refuses.
void tst_JsonStringWriter::everyWayAgreesOnRandomTexts()
{
    QRandomGenerator random(20260611);
    const std::array<char16_t, 14> units { u'a', u'Z', u' ', u'"', u'\\',  u'\n', u'\t',
                                           0x01, 0x1F, 0x7F, u'é', 0x07FF, u'確', 0xFFFD };
    for (int round = 0; round < 4000; ++round) {
        QString text;
        const int length = int(random.bounded(80));
        for (int i = 0; i < length; ++i) {
            // A surrogate pair about every sixteenth unit, a lone surrogate in about one text in ten.
            const quint32 draw = random.bounded(16 * 40);
            if (draw == 0) {
                text += QChar(char16_t(0xD800 + random.bounded(0x800)));
            } else if (draw < 40) {
                text += QChar(char16_t(0xD800 + random.bounded(0x400)));
                text += QChar(char16_t(0xDC00 + random.bounded(0x400)));
            } else {
                text += QChar(units.at(random.bounded(int(units.size()))));
            }
        }
        const std::optional<QByteArray> expected = expectedBytes(text);
        for (const auto& [name, way] : availableWays()) {
            const std::optional<QByteArray> bytes = written(way, text);
            QCOMPARE(bytes.has_value(), expected.has_value());
            if (bytes)
                QCOMPARE(*bytes, *expected);
        }
    }
}

QTEST_GUILESS_MAIN(tst_JsonStringWriter)
#include "tst_JsonStringWriter.moc"
