// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/PromptTemplate.h"
#include "model/TextTrimming.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>
#include <algorithm>

using namespace Qt::StringLiterals;

using Values = QHash<QString, QString>;

namespace {

// Shows control characters and everything outside ASCII as escapes, so a failing input can be pasted back.
QString describe(QStringView text)
{
    // The loop goes over UTF-16 units, so an emoji comes out as two escapes, one for each
    // surrogate. Quotes and backslashes are escaped too, which keeps the result a valid string
    // literal.
    QString out = u"\""_s;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\n':
            out += u"\\n"_s;
            break;
        case u'\t':
            out += u"\\t"_s;
            break;
        case u'\r':
            out += u"\\r"_s;
            break;
        case u'"':
        case u'\\':
            out += u'\\';
            out += c;
            break;
        default:
            if (c.unicode() >= 0x20 && c.unicode() < 0x7F)
                out += c;
            else
                out += u"\\u%1"_s.arg(c.unicode(), 4, 16, QChar(u'0'));
        }
    }
    return out + u'"';
}

// The common text form of a span, used for scanner results, reference results and expected rows
// alike: start 1, length 5 and name a give 1+5="a". The name goes in last, so a percent sign in it
// is not mistaken for a marker.
QString spanText(qsizetype start, qsizetype length, const QString& name)
{
    return u"%1+%2=%3"_s.arg(start).arg(length).arg(describe(name));
}

QStringList scannerSpans(QStringView text)
{
    QStringList spans;
    for (const PromptTemplate::Placeholder& placeholder : PromptTemplate::placeholders(text))
        spans.append(spanText(placeholder.start, placeholder.length, placeholder.name));
    return spans;
}

// Two spellings count as the same name when their composed forms are equal: "e" followed by U+0301
// becomes the single U+00E9.
QString nfc(const QString& text)
{
    return text.normalized(QString::NormalizationForm_C);
}

// The reference: the expression itself on a backtracking engine, each operation done the plain way.
//
// PCRE2's \s with Unicode properties is \p{Z} plus \h and \v, which is \p{White_Space} plus U+180E. The ICU
// engine's \s is \p{White_Space} (its documentation says [\t\n\f\r\p{Z}], but U+000B and U+0085 match \s in the
// engine itself). So on texts without U+180E the two engines find the same spans and captures, and the reference
// is exact for the alphabet the differential test draws from.
struct ReferenceMatch
{
    // Start and length count UTF-16 units and include the braces. The name is trimmed and is empty
    // when there was nothing but white space between the braces.
    qsizetype start;
    qsizetype length;
    QString name;
};

QList<ReferenceMatch> referenceMatches(const QString& text)
{
    // Static, so the expression is compiled once for all the random cases. The name part excludes
    // braces and line feeds but no other white space; being lazy, it leaves trailing space to the
    // \s* after it. The Unicode option is what makes \s match characters such as U+3000.
    static const QRegularExpression expression(u"\\{\\{\\s*([^{}\\n]+?)\\s*\\}\\}"_s,
                                               QRegularExpression::UseUnicodePropertiesOption);
    QList<ReferenceMatch> matches;
    auto it = expression.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        // The capture can be pure white space. In "{{  }}" the first \s* takes both spaces and
        // must give one back, since the name needs a character; the capture is then one space and
        // trims to an empty name, while the span still covers 6 units.
        matches.append({ match.capturedStart(0), match.capturedLength(0), TextTrimming::trimmed(match.captured(1)) });
    }
    return matches;
}

// The first appearance decides both the position and the spelling of a name. Later ones are
// compared in composed form, so a decomposed repeat adds nothing.
QStringList referenceVariables(const QList<ReferenceMatch>& matches)
{
    QStringList names;
    QStringList seenForms;
    for (const ReferenceMatch& match : matches) {
        if (match.name.isEmpty() || seenForms.contains(nfc(match.name)))
            continue;
        seenForms.append(nfc(match.name));
        names.append(match.name);
    }
    return names;
}

// Works from the last match to the first: a replacement changes the length of the text behind its
// start, so the earlier offsets stay valid. In "{{a}}{{b}}" the span at 5 is replaced before the
// one at 0. Inserted values are not searched again, because the matches were found beforehand.
QString referenceRender(const QString& text, const QList<ReferenceMatch>& matches, const Values& values)
{
    QString result = text;
    for (auto match = matches.crbegin(); match != matches.crend(); ++match) {
        if (match->name.isEmpty())
            continue;
        for (auto entry = values.cbegin(); entry != values.cend(); ++entry) {
            // An empty value counts as not filled in, so the placeholder stays as written. If
            // several keys were equivalent, the hash order would decide; the random test avoids
            // that by giving a name at most one key.
            if (!entry.value().isEmpty() && nfc(entry.key()) == nfc(match->name)) {
                result.replace(match->start, match->length, entry.value());
                break;
            }
        }
    }
    return result;
}

} // namespace

// The slots ending in _data supply rows to the slot of the same name. Hand-written rows pin down
// single rules, the random test compares the scanner with the reference above, and the long texts
// check that size does not change the result.
class tst_PromptTemplate : public QObject
{
    Q_OBJECT

private slots:
    void variables_data();
    void variables();
    void spans_data();
    void spans();
    void render_data();
    void render();
    void matchesBacktrackingReference();
    void longAdversarialText_data();
    void longAdversarialText();
};

// The expected list holds the distinct names in order of first appearance, trimmed, in the
// spelling found in the text.
void tst_PromptTemplate::variables_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    const QStringList file { u"file"_s };
    QTest::newRow("bare name") << u"{{file}}"_s << file;
    QTest::newRow("spaces around the name") << u"{{ file }}"_s << file;
    QTest::newRow("tabs around the name") << u"{{\tfile\t}}"_s << file;
    // A line feed may stand next to the braces, where it counts as surrounding white space, but
    // not inside the name; the rows "line feed inside a name" and "line feed between words" show
    // the other half of this rule.
    QTest::newRow("line feeds after the opening and before the closing") << u"{{\nfile\n}}"_s << file;
    QTest::newRow("unicode spaces and separators around the name") << u"{{\u3000\u00A0file\u2028 }}"_s << file;
    QTest::newRow("vertical tab and next line around the name") << u"{{\u000Bfile\u0085}}"_s << file;
    QTest::newRow("vertical tab beyond a line feed") << u"{{file\n\u000B}}"_s << file;
    QTest::newRow("next line before a line feed") << u"{{\u0085\nfile}}"_s << file;
    QTest::newRow("inner space belongs to the name") << u"{{test command}}"_s << QStringList { u"test command"_s };
    // Line feed is the one white space character barred from the inside of a name, so a carriage
    // return between two letters stays part of it.
    QTest::newRow("carriage return inside a name is kept") << u"{{a\rb}}"_s << QStringList { u"a\rb"_s };
    QTest::newRow("first appearance fixes the order") << u"{{b}} {{a}} {{b}}"_s << QStringList { u"b"_s, u"a"_s };
    QTest::newRow("letter case makes distinct names") << u"{{File}} {{file}}"_s << QStringList { u"File"_s, u"file"_s };
    QTest::newRow("adjacent placeholders") << u"{{a}}{{b}}"_s << QStringList { u"a"_s, u"b"_s };
    QTest::newRow("empty braces") << u"{{}}"_s << QStringList();
    QTest::newRow("only white space inside") << u"{{  }}"_s << QStringList();
    QTest::newRow("line feed inside a name") << u"{{fi\nle}}"_s << QStringList();
    // The failed opening must not swallow what follows: the search goes on and still finds {{d}}.
    QTest::newRow("line feed between words") << u"{{a b\nc}} {{d}}"_s << QStringList { u"d"_s };
    QTest::newRow("triple braces") << u"{{{file}}}"_s << file;
    QTest::newRow("two opening braces, one closing") << u"{{file}"_s << QStringList();
    QTest::newRow("one opening brace, two closing") << u"{file}}"_s << QStringList();
    QTest::newRow("single closing brace inside") << u"{{a}b}}"_s << QStringList();
    // A name cannot contain a brace, so the first opening fails at the second one, where a new
    // match starts.
    QTest::newRow("unclosed opening before a placeholder") << u"{{a {{b}}"_s << QStringList { u"b"_s };
    // The two spellings are canonically equivalent and give one entry, written as it appeared
    // first. The next row swaps them to show that the spelling is not normalised in the result.
    QTest::newRow("precomposed first, decomposed later")
        << u"{{caf\u00E9}} {{cafe\u0301}}"_s << QStringList { u"caf\u00E9"_s };
    QTest::newRow("decomposed first, precomposed later")
        << u"{{cafe\u0301}} {{caf\u00E9}}"_s << QStringList { u"cafe\u0301"_s };
    QTest::newRow("emoji name between emoji")
        << u"\U0001F600{{\U0001F642}}\U0001F389"_s << QStringList { u"\U0001F642"_s };
    // U+180E has been a format character since Unicode 6.3: not white space for ICU, so it stays in the name.
    // (PCRE2 still counts it as horizontal space and would drop it.)
    QTest::newRow("mongolian vowel separator is part of the name")
        << u"{{a \u180E}}"_s << QStringList { u"a \u180E"_s };
    QTest::newRow("built-in: Explain this code")
        << u"Explain the implementation in {{file}}, focusing on {{topic}}. Start with the overall flow, then cover "
           u"key functions, data structures, and edge cases."_s
        << QStringList { u"file"_s, u"topic"_s };
    QTest::newRow("built-in: Fix and verify")
        << u"Find the root cause, implement the smallest safe fix, then run {{test_command}}. Avoid unrelated "
           u"changes."_s
        << QStringList { u"test_command"_s };
    QTest::newRow("no placeholders") << u"Review the current diff."_s << QStringList();
}

void tst_PromptTemplate::variables()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    QCOMPARE(PromptTemplate::variables(text), expected);
}

// Expected spans are written by spanText() as start+length=name, counted in UTF-16 units with the
// braces included.
void tst_PromptTemplate::spans_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    // A match at 0 would need a brace in the name, so it starts at 1 and takes the 5 units of
    // {{a}}. The outer brace on each side stays outside the span.
    QTest::newRow("triple braces start at the second brace") << u"{{{a}}}"_s << QStringList { spanText(1, 5, u"a"_s) };
    QTest::newRow("four opening braces start at the third") << u"{{{{a}}"_s << QStringList { spanText(2, 5, u"a"_s) };
    QTest::newRow("a later opening restarts the match") << u"{{a{{b}}"_s << QStringList { spanText(3, 5, u"b"_s) };
    // The 7 units are two opening braces, space, a, tab and two closing braces; rendering replaces
    // the inner white space along with the name.
    QTest::newRow("span covers inner white space") << u"x{{ a\t}}y"_s << QStringList { spanText(1, 7, u"a"_s) };
    QTest::newRow("white space only matches without a name") << u"{{  }}"_s << QStringList { spanText(0, 6, {}) };
    // The tab can serve as the one character the name needs and is then trimmed away, so this
    // matches with an empty name. In the next row a line feed cannot take that part, so there is
    // no match at all.
    QTest::newRow("line feed and tab match without a name") << u"{{\n\t}}"_s << QStringList { spanText(0, 6, {}) };
    QTest::newRow("line feeds only do not match") << u"{{\n\n}}"_s << QStringList();
    // The first match ends at 5, the stray brace sits there, and the next match starts at 6.
    QTest::newRow("search resumes after the closing braces")
        << u"{{a}}}{{b}}"_s << QStringList { spanText(0, 5, u"a"_s), spanText(6, 5, u"b"_s) };
    QTest::newRow("extra closing braces stay outside") << u"{{a}}}}"_s << QStringList { spanText(0, 5, u"a"_s) };
    // The emoji takes two units, so the opening is at 2 and the length is 2 + 2 + 2.
    QTest::newRow("surrogate pairs count two units")
        << u"\U0001F600{{\U0001F600}}"_s << QStringList { spanText(2, 6, u"\U0001F600"_s) };
}

void tst_PromptTemplate::spans()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    QCOMPARE(scannerSpans(text), expected);
}

// Placeholders that cannot be filled have to come out exactly as written, inner white space
// included, so several rows expect their own input back.
void tst_PromptTemplate::render_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Values>("values");
    QTest::addColumn<QString>("expected");

    QTest::newRow("whole placeholder replaced, inner white space included")
        << u"Run {{ cmd\t}} now"_s << Values { { u"cmd"_s, u"make"_s } } << u"Run make now"_s;
    QTest::newRow("every occurrence replaced")
        << u"{{a}} and {{\na }}"_s << Values { { u"a"_s, u"X"_s } } << u"X and X"_s;
    QTest::newRow("triple braces keep one brace on each side")
        << u"{{{a}}}"_s << Values { { u"a"_s, u"X"_s } } << u"{X}"_s;
    QTest::newRow("empty value leaves the placeholder as written")
        << u"x {{ a  }} y"_s << Values { { u"a"_s, QString() } } << u"x {{ a  }} y"_s;
    QTest::newRow("missing value leaves the placeholder as written")
        << u"x {{\ta }} {{b}}"_s << Values { { u"b"_s, u"B"_s } } << u"x {{\ta }} B"_s;
    // The span matches but has no name, so the value stored under the empty key must not be put
    // there.
    QTest::newRow("empty name is left as written even for an empty key")
        << u"{{  }}{{a}}"_s << Values { { QString(), u"E"_s }, { u"a"_s, u"A"_s } } << u"{{  }}A"_s;
    // The value of a looks like a placeholder for b, and b does have a value. Getting {{b}}B and
    // not BB shows that the text is filled in a single pass.
    QTest::newRow("values are not expanded again")
        << u"{{a}}{{b}}"_s << Values { { u"a"_s, u"{{b}}"_s }, { u"b"_s, u"B"_s } } << u"{{b}}B"_s;
    QTest::newRow("replacement syntax in values is literal")
        << u"{{a}}"_s << Values { { u"a"_s, u"$1 \\1 %1 &"_s } } << u"$1 \\1 %1 &"_s;
    QTest::newRow("letter case of keys matters") << u"{{File}}"_s << Values { { u"file"_s, u"x"_s } } << u"{{File}}"_s;
    // The keys would fit the broken pieces, even the one with a line feed, yet {{d}} is the one
    // well-formed placeholder and the one that changes.
    QTest::newRow("malformed placeholders come out unchanged")
        << u"{a}} {{b} {{c\nd}} {{}} {{d}}"_s
        << Values { { u"a"_s, u"1"_s }, { u"b"_s, u"2"_s }, { u"c\nd"_s, u"3"_s }, { u"d"_s, u"4"_s } }
        << u"{a}} {{b} {{c\nd}} {{}} 4"_s;
    QTest::newRow("emoji around, between and inside values")
        << u"\U0001F600{{a}}\U0001F389{{ b }}\U0001F44D"_s
        << Values { { u"a"_s, u"\U0001F642x"_s }, { u"b"_s, u"\U0001F468\u200D\U0001F469\u200D\U0001F467"_s } }
        << u"\U0001F600\U0001F642x\U0001F389\U0001F468\u200D\U0001F469\u200D\U0001F467\U0001F44D"_s;
    QTest::newRow("precomposed key fills a decomposed name")
        << u"{{cafe\u0301}}"_s << Values { { u"caf\u00E9"_s, u"X"_s } } << u"X"_s;
    QTest::newRow("decomposed key fills a precomposed name")
        << u"{{caf\u00E9}}"_s << Values { { u"cafe\u0301"_s, u"X"_s } } << u"X"_s;
    // The text uses the decomposed spelling, so a plain lookup by the written name would give D.
    // The composed key wins instead, which makes the result independent of the order of the hash.
    QTest::newRow("equivalent keys: the canonical spelling wins")
        << u"{{e\u0301}}"_s << Values { { u"\u00E9"_s, u"P"_s }, { u"e\u0301"_s, u"D"_s } } << u"P"_s;
    // The composed key would win as in the row above, but its value is empty, so the search must
    // go on to the decomposed one.
    QTest::newRow("equivalent keys: an empty value does not hide a filled one")
        << u"{{\u00E9}}"_s << Values { { u"\u00E9"_s, QString() }, { u"e\u0301"_s, u"D"_s } } << u"D"_s;
    QTest::newRow("empty map") << u"{{a}} {b}"_s << Values() << u"{{a}} {b}"_s;
}

void tst_PromptTemplate::render()
{
    QFETCH(QString, text);
    // The alias matters here: the comma in QHash<QString, QString> would split the arguments of
    // the macro.
    QFETCH(Values, values);
    QFETCH(QString, expected);
    QCOMPARE(PromptTemplate::render(text, values), expected);
}

// Random short texts over the characters that matter to the expression, checked against the expression itself.
void tst_PromptTemplate::matchesBacktrackingReference()
{
    // Single characters (an emoji and a decomposed letter count as one), braces twice as likely as the rest.
    const QStringList alphabet {
        u"{"_s,      u"{"_s,      u"}"_s,      u"}"_s,      u" "_s, u"\t"_s, u"\n"_s,     u"\r"_s,      u"\u000B"_s,
        u"\u0085"_s, u"\u00A0"_s, u"\u2028"_s, u"\u3000"_s, u"a"_s, u"b"_s,  u"\u00E9"_s, u"e\u0301"_s, u"\U0001F600"_s,
    };
    // Apart from the plain V, the values hold braces, replacement syntax or a surrogate pair, so
    // expanding a value again or miscounting its length would show up as a difference.
    const QStringList valuePool { u"V"_s, u"{{a}}"_s, u"\U0001F642"_s, u"$0\\1"_s, u"}}"_s };

    // A fixed seed gives the same cases in each run. All draws come from this one generator, so a
    // new draw anywhere in the loop changes the cases after it.
    QRandomGenerator random(20240611);
    constexpr int caseCount = 200000;
    int casesWithNames = 0;
    int casesRendered = 0;
    int casesWithEquivalentSpellings = 0;

    for (int i = 0; i < caseCount; ++i) {
        QString text;
        // Up to 24 pieces, each a character or, one time in five, a few characters between "{{" and "}}", so
        // that candidate placeholders are common rather than a rare accident.
        const int pieces = random.bounded(25);
        for (int p = 0; p < pieces; ++p) {
            const bool skeleton = random.bounded(5) == 0;
            // Between the braces there are 0 to 4 characters, so "{{}}" turns up as well.
            const int inner = skeleton ? random.bounded(5) : 1;
            if (skeleton)
                text += u"{{"_s;
            for (int c = 0; c < inner; ++c)
                text += alphabet.at(random.bounded(alphabet.size()));
            if (skeleton)
                text += u"}}"_s;
        }

        const QList<ReferenceMatch> matches = referenceMatches(text);
        const QList<PromptTemplate::Placeholder> found = PromptTemplate::placeholders(text);
        // The form with both end iterators also fails when the counts differ, so a missing or
        // extra placeholder needs no check of its own.
        const bool sameSpans = std::equal(found.cbegin(), found.cend(), matches.cbegin(), matches.cend(),
                                          [](const PromptTemplate::Placeholder& a, const ReferenceMatch& b) {
                                              // Names are compared unit by unit, without
                                              // normalising, so the scanner has to keep the
                                              // spelling of the text.
                                              return a.start == b.start && a.length == b.length && a.name == b.name;
                                          });
        if (!sameSpans) {
            QStringList expectedSpans;
            for (const ReferenceMatch& match : matches)
                expectedSpans.append(spanText(match.start, match.length, match.name));
            QFAIL(qPrintable(u"spans of %1: %2 instead of %3"_s.arg(describe(text), scannerSpans(text).join(u", "),
                                                                    expectedSpans.join(u", "))));
        }

        const QStringList expectedNames = referenceVariables(matches);
        const QStringList names = PromptTemplate::variables(text);
        if (names != expectedNames)
            QFAIL(qPrintable(u"variables of %1 differ"_s.arg(describe(text))));

        // Give each name no entry, an empty value or a value, under its own, composed or decomposed spelling.
        Values values;
        // These names are distinct even in composed form, so no two keys below are equivalent and
        // referenceRender() has at most one entry to choose from.
        for (const QString& name : expectedNames) {
            // With five pool values the draw is 0 to 6: 0 leaves the name without an entry, 1
            // gives an empty value, and 2 to 6 pick pool entries 0 to 4.
            const int choice = random.bounded(valuePool.size() + 2);
            if (choice == 0)
                continue;
            const int spelling = random.bounded(3);
            const QString key = spelling == 0 ? name
                : spelling == 1               ? nfc(name)
                                              : name.normalized(QString::NormalizationForm_D);
            // Counts the keys that really differ from the name. For a plain "a" the three
            // spellings are identical, so it adds nothing here whichever was drawn.
            casesWithEquivalentSpellings += key != name ? 1 : 0;
            values.insert(key, choice == 1 ? QString() : valuePool.at(choice - 2));
        }
        const QString expectedRendered = referenceRender(text, matches, values);
        const QString rendered = PromptTemplate::render(text, values);
        if (rendered != expectedRendered)
            QFAIL(qPrintable(u"render of %1 gives %2 instead of %3"_s.arg(describe(text), describe(rendered),
                                                                          describe(expectedRendered))));

        casesWithNames += expectedNames.isEmpty() ? 0 : 1;
        // Counts cases where the text changed. A placeholder {{a}} filled with the value {{a}}
        // looks the same afterwards and is left out, so this count can be lower than the number of
        // texts with a filled name.
        casesRendered += rendered != text ? 1 : 0;
    }

    // The comparison only means something if the generator reaches the interesting cases often.
    QVERIFY2(casesWithNames > caseCount / 10, qPrintable(QString::number(casesWithNames)));
    // With 200000 cases the three limits are 20000 texts with names, 10000 changed by rendering
    // and 2000 keys in another spelling. Changing the alphabet or the odds above can push a count
    // below its limit.
    QVERIFY2(casesRendered > caseCount / 20, qPrintable(QString::number(casesRendered)));
    QVERIFY2(casesWithEquivalentSpellings > caseCount / 100, qPrintable(QString::number(casesWithEquivalentSpellings)));
}

// These texts are costly for a backtracking matcher, which may try many ways to divide a long run
// between the white space and the name before it gives up. Each row ends with a placeholder that
// must still be found.
void tst_PromptTemplate::longAdversarialText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("rendered");

    constexpr int runLength = 100000;
    QString lettersAndSpaces;
    for (int i = 0; i < runLength; ++i)
        lettersAndSpaces += i % 3 == 2 ? u' ' : u'a';
    const QString spaces(runLength, u' ');
    // The piece is 5 units long and repeated 20000 times, so this text also has 100000 units.
    const QString openings = u"{{ a "_s.repeated(runLength / 5);

    // The two opening braces and the run put {{x}} at 100002. The unclosed opening and the run
    // behind it must come out unchanged.
    QTest::newRow("letters and spaces after an unclosed opening")
        << u"{{"_s + lettersAndSpaces + u"{{x}}"_s << QStringList { spanText(runLength + 2, 5, u"x"_s) }
        << u"{{"_s + lettersAndSpaces + u"X"_s;
    QTest::newRow("spaces after an unclosed opening")
        << u"{{"_s + spaces + u"{{x}}"_s << QStringList { spanText(runLength + 2, 5, u"x"_s) }
        << u"{{"_s + spaces + u"X"_s;
    // Here the long text is itself a match: 2 + 100000 + 1 + 100000 + 2 gives 200005 units, and
    // after one space {{y}} starts at 200006. It stays as written because the test supplies a
    // value for x alone.
    QTest::newRow("a name between long runs of spaces")
        << u"{{"_s + spaces + u"x"_s + spaces + u"}} {{y}}"_s
        << QStringList { spanText(0, 2 * runLength + 5, u"x"_s), spanText(2 * runLength + 6, 5, u"y"_s) }
        << u"X {{y}}"_s;
    // The line feed rules out the long name at its very end. It, the b, two braces and a space add
    // 5 units to the 100002 before them, so {{x}} is at 100007.
    QTest::newRow("a line feed late in a long name")
        << u"{{"_s + lettersAndSpaces + u"\nb}} {{x}}"_s << QStringList { spanText(runLength + 7, 5, u"x"_s) }
        << u"{{"_s + lettersAndSpaces + u"\nb}} X"_s;
    // Each opening is broken off by the brace of the next one, so the scanner has to start over
    // 20000 times before it reaches the complete placeholder.
    QTest::newRow("many unclosed openings")
        << openings + u"{{x}}"_s << QStringList { spanText(openings.size(), 5, u"x"_s) } << openings + u"X"_s;
}

// Only the result is checked: the scanner must not lose the later placeholder however long the text before it.
void tst_PromptTemplate::longAdversarialText()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    QFETCH(QString, rendered);

    // Spans are checked before rendering, so a failure here points to the scanner and one in the
    // next comparison to the replacement.
    QCOMPARE(scannerSpans(text), expected);
    QCOMPARE(PromptTemplate::render(text, Values { { u"x"_s, u"X"_s } }), rendered);
}

// As the tests need no event loop, main() creates no application object. The moc output is
// included below because the class with Q_OBJECT is defined in this source file.
QTEST_APPLESS_MAIN(tst_PromptTemplate)
#include "tst_PromptTemplate.moc"
