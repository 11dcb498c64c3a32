// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "views/FoldedTextFinder.h"

#include <QRandomGenerator>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Every code point once, surrogate pairs for those beyond the Basic Multilingual Plane.
QString everyCodePoint()
{
    QString text;
    text.reserve(0x110000 * 2);
    for (char32_t codePoint = 1; codePoint <= 0x10FFFF; ++codePoint) {
        if (!QChar::isSurrogate(codePoint))
            text.append(QChar::fromUcs4(codePoint));
    }
    return text;
}

// Folding written the plain way: each code point on its own, a lone surrogate as it is.
QString foldedPlainly(const QString& text)
{
    QString folded;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar unit = text.at(i);
        if (unit.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            folded.append(QChar::fromUcs4(QChar::toCaseFolded(QChar::surrogateToUcs4(unit, text.at(i + 1)))));
            ++i;
        } else if (unit.isSurrogate()) {
            folded.append(unit);
        } else {
            folded.append(QChar(char16_t(QChar::toCaseFolded(char32_t(unit.unicode())))));
        }
    }
    return folded;
}

} // namespace

class FoldedTextFinderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // What the finder stands on: folding keeps every code point's length and place, so the folded text's unit at a
    // position can be worked out from the stored text around it. For valid text that is QString::toCaseFolded().
    void foldingKeepsEveryCodePointInPlace()
    {
        const QString text = everyCodePoint();
        const QString folded = text.toCaseFolded();
        QCOMPARE(folded.size(), text.size());
        QCOMPARE(FoldedTextFinder::folded(text), folded);
        for (qsizetype position = 0; position < text.size(); ++position) {
            const char16_t found = FoldedTextFinder::foldedUnitAt(text, position);
            const char16_t expected = folded.at(position).unicode();
            if (found != expected)
                QFAIL(qPrintable(u"unit %1 (U+%2) folds to U+%3, not U+%4"_s.arg(position)
                                     .arg(uint(text.at(position).unicode()), 4, 16, QLatin1Char('0'))
                                     .arg(uint(found), 4, 16, QLatin1Char('0'))
                                     .arg(uint(expected), 4, 16, QLatin1Char('0'))));
        }
    }

    // A surrogate without its other half stays as it is, wherever it is (QString::toCaseFolded() turns it into
    // U+FFFD once something before it changed).
    void loneSurrogatesStayAsTheyAre_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const QString capitalDeseret = u"\U00010400"_s;
        const QString smallDeseret = u"\U00010428"_s;
        QTest::newRow("high at the end") << u"A"_s + QChar(0xD801) << u"a"_s + QChar(0xD801);
        QTest::newRow("low at the start") << QChar(0xDC00) + u"B"_s << QChar(0xDC00) + u"b"_s;
        QTest::newRow("two highs, then a low") << QChar(0xD801) + capitalDeseret << QChar(0xD801) + smallDeseret;
        QTest::newRow("a low after a pair") << capitalDeseret + QChar(0xDC00) << smallDeseret + QChar(0xDC00);
        QTest::newRow("reversed pair") << u"A"_s + QChar(0xDC00) + QChar(0xD801)
                                       << u"a"_s + QChar(0xDC00) + QChar(0xD801);
    }

    void loneSurrogatesStayAsTheyAre()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(FoldedTextFinder::folded(text), expected);
        for (qsizetype position = 0; position < text.size(); ++position)
            QCOMPARE(FoldedTextFinder::foldedUnitAt(text, position), expected.at(position).unicode());
    }

    void findsWhatTheFoldedTextHolds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("query");
        QTest::addColumn<qsizetype>("from");
        QTest::addColumn<qsizetype>("expected");

        QTest::newRow("capitals") << u"Review the DIFF"_s << u"diff"_s << qsizetype(0) << qsizetype(11);
        QTest::newRow("from past the match") << u"Review the DIFF"_s << u"review"_s << qsizetype(1) << qsizetype(-1);
        QTest::newRow("from at the match") << u"xx review"_s << u"review"_s << qsizetype(3) << qsizetype(3);
        QTest::newRow("Kelvin sign is k") << u"\u212Aey"_s << u"key"_s << qsizetype(0) << qsizetype(0);
        QTest::newRow("long s is s") << u"Po\u017Ft"_s << u"post"_s << qsizetype(0) << qsizetype(0);
        QTest::newRow("capital sharp s") << u"STRA\u1E9EE"_s << u"straße"_s << qsizetype(0) << qsizetype(0);
        QTest::newRow("final sigma") << u"ΟΔΟΣ"_s << u"οδοσ"_s << qsizetype(0) << qsizetype(0);
        QTest::newRow("no dotless i for I") << u"KIRMIZI"_s << u"kırmızı"_s << qsizetype(0) << qsizetype(-1);
        QTest::newRow("Deseret capital") << u"x\U00010400y"_s << u"\U00010428y"_s << qsizetype(0) << qsizetype(1);
        QTest::newRow("emoji") << u"ship it 🚀 now"_s << u"🚀 NOW"_s.toCaseFolded() << qsizetype(0) << qsizetype(8);
        QTest::newRow("half of a pair") << u"a🚀b"_s << QString(QChar(u"🚀"_s.at(1))) << qsizetype(0) << qsizetype(2);
        QTest::newRow("longer than the text") << u"abc"_s << u"abcd"_s << qsizetype(0) << qsizetype(-1);
        QTest::newRow("empty query") << u"abc"_s << QString() << qsizetype(2) << qsizetype(2);
        QTest::newRow("empty query past the end") << u"abc"_s << QString() << qsizetype(4) << qsizetype(-1);
        QTest::newRow("empty text") << QString() << u"a"_s << qsizetype(0) << qsizetype(-1);
        QTest::newRow("in the last eight positions")
            << u"0123456789abcdefghij"_s << u"HIJ"_s.toCaseFolded() << qsizetype(0) << qsizetype(17);
        QTest::newRow("in the last eight positions, from among them")
            << u"0123456789abcdefghij"_s << u"j"_s << qsizetype(15) << qsizetype(19);
    }

    void findsWhatTheFoldedTextHolds()
    {
        QFETCH(QString, text);
        QFETCH(QString, query);
        QFETCH(qsizetype, from);
        QFETCH(qsizetype, expected);
        QCOMPARE(FoldedTextFinder(query).indexIn(text, from), expected);
        QCOMPARE(foldedPlainly(text).indexOf(foldedPlainly(query), from), expected);
    }

    // Random texts and queries over characters whose folding is not plain ASCII, surrogate pairs and lone halves
    // included, across lengths that end inside and beyond a step of eight positions: every answer must be the one the
    // texts folded the plain way give.
    void agreesWithTheFoldedText()
    {
        const QString alphabet
            = u"aAbBkKsS \u212A\u017F\u00DF\u1E9E\u03C3\u03A3\u03C2\u0131\u0130\u00E9\u00C9\u03B8\u03D1"
              u"\u03F4\u0398"_s
            + u"\U00010400\U00010428🚀"_s + QChar(0xD801) + QChar(0xDC00);
        QRandomGenerator random(20240611);
        const auto text = [&](int length) {
            QString result;
            for (int i = 0; i < length; ++i)
                result.append(alphabet.at(random.bounded(alphabet.size())));
            return result;
        };
        for (int round = 0; round < 20000; ++round) {
            const QString haystack = text(random.bounded(40));
            // Half the queries are taken from the text itself, recased, so that many of them are found.
            QString query;
            if (round % 2 == 0 && !haystack.isEmpty()) {
                const qsizetype start = random.bounded(haystack.size());
                query = haystack.mid(start, 1 + random.bounded(5)).toUpper();
            } else {
                query = text(1 + random.bounded(4));
            }
            const qsizetype from = random.bounded(3) == 0 ? random.bounded(haystack.size() + 2) : 0;
            const qsizetype expected = foldedPlainly(haystack).indexOf(foldedPlainly(query), from);
            const qsizetype found = FoldedTextFinder(query).indexIn(haystack, from);
            if (found != expected)
                QFAIL(qPrintable(u"\"%1\" in \"%2\" from %3: %4 instead of %5"_s.arg(query, haystack)
                                     .arg(from)
                                     .arg(found)
                                     .arg(expected)));
        }
    }
};

QTEST_GUILESS_MAIN(FoldedTextFinderTest)
#include "tst_FoldedTextFinder.moc"
