// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/PromptMerge.h"

#include <QRandomGenerator>
#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Libraries written as words: "A1 B2" is prompt A in its version 1, prompt B in its version 2. A word ending in "*"
// is the copy a merge keeps of theirs when both sides changed a prompt ("B3*": B's version 3, as a new prompt).
QUuid idOf(QChar letter)
{
    // A version 5 UUID is a hash of its name, so a letter gives the same id in each library built
    // here. That is how A1 in base and A2 in ours count as two states of one prompt.
    return QUuid::createUuidV5(QUuid(), QString(letter));
}

// The id and title depend on the letter alone, while the body and the last field carry the number.
// A1 and A2 are therefore the same prompt with different content, and describe() can read the
// number back from the end of the body.
PromptSnippet version(QChar letter, int number)
{
    return PromptSnippet { idOf(letter), QString(letter), u"Body of %1, version %2"_s.arg(letter).arg(number), 1.0,
                           double(number) };
}

// Empty parts are skipped so that "" gives an empty library; without that, the single empty word
// would have no first character to read. A starred word such as "B3*" belongs in expected results
// alone: "3*" is not a number, so toInt() would turn it into version 0.
QList<PromptSnippet> library(const QString& words)
{
    QList<PromptSnippet> prompts;
    for (const QString& word : words.split(u' ', Qt::SkipEmptyParts))
        prompts.append(version(word.at(0), word.mid(1).toInt()));
    return prompts;
}

// The reverse of library(): it turns a merge result back into words, in list order, so that a
// failed comparison prints two short readable strings and a wrong position shows up as well as
// wrong content.
QString describe(const QList<PromptSnippet>& prompts)
{
    QStringList words;
    for (const PromptSnippet& snippet : prompts) {
        // The title suffix is what marks a copy; the id is checked against it below. A suffixed
        // prompt still under its letter's id, or an unsuffixed one under another id, gets a note
        // that no expected string contains, so the row fails.
        const bool copy = snippet.title.endsWith(QLatin1String(PromptMerge::changedElsewhereSuffix));
        const QChar letter = snippet.title.at(0);
        // Takes the text after the last space: "Body of B, version 3" gives "3".
        const QString number = snippet.body.section(u' ', -1);
        words.append(QString(letter) + number + (copy ? u"*"_s : QString()));
        // A copy has an id of its own; everything else keeps the id of its letter.
        if (copy == (snippet.id == idOf(letter)))
            words.last() += u"(wrong id)"_s;
    }
    return words.join(u' ');
}

} // namespace

// Qt Test runs the private slots as tests and calls threeWay_data() first to get the rows for
// threeWay(). The slots share no members, so they do not depend on each other's order.
class tst_PromptMerge : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void threeWay_data();
    void threeWay();
    void withoutAnyBaseTheirsComeFirst();
    void sameMergeTwiceGivesTheSameIDs();
    void randomEditsOnBothSidesLoseNothing();
    void repeatedIDsGetIDsOfTheirOwn();
};

// A row holds the common ancestor, the two edited libraries and the expected result, as words for
// library() and in the form describe() writes.
void tst_PromptMerge::threeWay_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("ours");
    QTest::addColumn<QString>("theirs");
    QTest::addColumn<QString>("merged");

    QTest::newRow("nothing changed") << "A1 B1"
                                     << "A1 B1"
                                     << "A1 B1"
                                     << "A1 B1";
    // A new prompt is placed by the one before it on its own side: C follows A in ours and D
    // follows B in theirs, so C lands between A and B, and D lands at the end.
    QTest::newRow("added on both sides, ours after the prompt it follows") << "A1 B1"
                                                                           << "A1 C1 B1"
                                                                           << "A1 B1 D1"
                                                                           << "A1 C1 B1 D1";
    // C has no prompt before it in ours, so there is no neighbour to follow and it stays in front.
    QTest::newRow("added at the top by us") << "A1 B1"
                                            << "C1 A1 B1"
                                            << "A1 B1"
                                            << "C1 A1 B1";
    QTest::newRow("deleted by us, untouched by them") << "A1 B1 C1"
                                                      << "A1 C1"
                                                      << "A1 B1 C1"
                                                      << "A1 C1";
    QTest::newRow("deleted by them, untouched by us") << "A1 B1 C1"
                                                      << "A1 B1 C1"
                                                      << "A1 C1"
                                                      << "A1 C1";
    // A deletion takes effect against an unchanged prompt alone. B2 differs from the base's B1, so
    // our edit outweighs their deletion; had ours still been B1, it would go, as in the row above.
    QTest::newRow("deleted by them, changed by us: kept") << "A1 B1"
                                                          << "A1 B2"
                                                          << "A1"
                                                          << "A1 B2";
    // The same rule from the other side. B3 also has to return to its place between A and C,
    // although ours no longer has a B to mark it.
    QTest::newRow("deleted by us, changed by them: kept") << "A1 B1 C1"
                                                          << "A1 C1"
                                                          << "A1 B3 C1"
                                                          << "A1 B3 C1";
    QTest::newRow("deleted on both sides") << "A1 B1"
                                           << "A1"
                                           << "A1"
                                           << "A1";
    QTest::newRow("changed by them only") << "A1 B1"
                                          << "A1 B1"
                                          << "A1 B3"
                                          << "A1 B3";
    QTest::newRow("changed by us only") << "A1 B1"
                                        << "A2 B1"
                                        << "A1 B1"
                                        << "A2 B1";
    // Both sides hold an equal A2, so there is no conflict to settle and no copy may appear.
    QTest::newRow("changed alike on both sides") << "A1"
                                                 << "A2"
                                                 << "A2"
                                                 << "A2";
    // Neither edit may be lost: ours keeps the id, and theirs follows directly behind it as a new
    // prompt, before C1.
    QTest::newRow("changed differently on both sides: ours and a copy of theirs") << "A1 B1 C1"
                                                                                  << "A1 B2 C1"
                                                                                  << "A1 B3 C1"
                                                                                  << "A1 B2 B3* C1";
    // The base has no B to tell which side changed it, so two different prompts under one id are
    // handled like a conflicting edit.
    QTest::newRow("added on both sides under one id, differently") << "A1"
                                                                   << "A1 B2"
                                                                   << "A1 B3"
                                                                   << "A1 B2 B3*";
    // D follows C in theirs. Since our order moved C to the front, D moves with it and does not
    // stay at the end of the list.
    QTest::newRow("reordered by us only: our order, their additions after their neighbour") << "A1 B1 C1"
                                                                                            << "C1 A1 B1"
                                                                                            << "A1 B1 C1 D1"
                                                                                            << "C1 D1 A1 B1";
    QTest::newRow("reordered by them only") << "A1 B1 C1"
                                            << "A1 B1 C1 D1"
                                            << "C1 B1 A1"
                                            << "C1 D1 B1 A1";
    // Both orders differ from the base and cannot be combined, so one has to win, and it is
    // theirs.
    QTest::newRow("reordered on both sides: theirs") << "A1 B1 C1"
                                                     << "C1 A1 B1"
                                                     << "B1 A1 C1"
                                                     << "B1 A1 C1";
    // A1 and B1 are unchanged in ours and absent from theirs, which would normally count as
    // deletions and leave X1 Y1 C1. With no prompt shared between theirs and the base, their
    // absence is not taken as a deletion, so they are kept.
    QTest::newRow("replaced wholesale (no prompt in common): theirs first, then ours") << "A1 B1"
                                                                                       << "A1 B1 C1"
                                                                                       << "X1 Y1"
                                                                                       << "X1 Y1 A1 B1 C1";
    // An empty library shares nothing with the base either, yet here the absence does count as
    // deletion: A1 goes, and B2 stays because we changed it. This is the limit of the rule in the
    // row above.
    QTest::newRow("emptied by them: untouched prompts go") << "A1 B1"
                                                           << "A1 B2"
                                                           << ""
                                                           << "B2";
    // The base is present but empty, which is not the same as having none: here our prompt comes
    // first, while withoutAnyBaseTheirsComeFirst() expects the order of theirs.
    QTest::newRow("from an empty library") << ""
                                           << "A1"
                                           << "B1"
                                           << "A1 B1";
}

void tst_PromptMerge::threeWay()
{
    QFETCH(QString, base);
    QFETCH(QString, ours);
    QFETCH(QString, theirs);
    QFETCH(QString, merged);
    QCOMPARE(describe(PromptMerge::threeWay(library(base), library(ours), library(theirs))), merged);
}

// With no base, a prompt missing on one side cannot be called deleted, so B1 and C1 both stay. A1
// and A2 conflict, so ours keeps the id and theirs becomes the copy. The order is that of theirs,
// A then B, with our C added at the end.
void tst_PromptMerge::withoutAnyBaseTheirsComeFirst()
{
    QCOMPARE(describe(PromptMerge::threeWay(std::nullopt, library(u"A1 C1"_s), library(u"A2 B1"_s))),
             u"A1 A2* B1 C1"_s);
}

// describe() can tell that a copy's id differs from its letter's, but not whether two merges chose
// the same one, so this test compares the snippets themselves.
void tst_PromptMerge::sameMergeTwiceGivesTheSameIDs()
{
    const QList<PromptSnippet> first = PromptMerge::threeWay(library(u"A1"_s), library(u"A2"_s), library(u"A3"_s));
    const QList<PromptSnippet> second = PromptMerge::threeWay(library(u"A1"_s), library(u"A2"_s), library(u"A3"_s));
    QCOMPARE(first, second);
    // Our A2 and the copy of their A3; with fewer entries the at() calls below would be out of
    // range.
    QCOMPARE(first.size(), 2);
    QVERIFY(first.at(0).id != first.at(1).id);
    // Merging the result again with the same change of theirs adds nothing new.
    QCOMPARE(PromptMerge::threeWay(library(u"A1"_s), first, library(u"A3"_s)), first);
}

// Both sides edit a shared library at random; whatever either added and the other did not delete is in the result
// exactly once, every id is unique, and nothing the two sides agree on is lost.
void tst_PromptMerge::randomEditsOnBothSidesLoseNothing()
{
    // The fixed seed repeats the same sequence of draws in each run, so a failing round comes back
    // with the same edits. Adding or moving a draw changes all rounds after it.
    QRandomGenerator random(20261216);
    for (int round = 0; round < 300; ++round) {
        QList<PromptSnippet> base;
        // Sizes run from 0 to 7, so rounds with an empty base occur too.
        const int size = random.bounded(8);
        for (int i = 0; i < size; ++i)
            base.append(PromptSnippet::make(u"Base %1"_s.arg(i), u"body"_s));

        // Filled by both calls of edit() through its reference capture, and declared inside the
        // loop so that one round's deletions do not excuse losses in the next.
        QSet<QUuid> deletedByEither;
        QSet<QString> added;
        // The list is taken by value: both sides start from the same unedited base, and each call
        // returns its own version.
        const auto edit = [&](QList<PromptSnippet> prompts, const QString& side) {
            const int edits = random.bounded(5);
            // Deletions can empty the list before the edits run out, and then there is no index
            // left to draw.
            for (int i = 0; i < edits && !prompts.isEmpty(); ++i) {
                const qsizetype at = random.bounded(prompts.size());
                switch (random.bounded(4)) {
                case 0:
                    deletedByEither.insert(prompts.at(at).id);
                    prompts.removeAt(at);
                    break;
                case 1:
                    // The side's name in the body makes the two sides' edits differ, so a prompt
                    // edited by both is a real conflict and both bodies have to survive.
                    prompts[at].body = side + u" edit %1"_s.arg(i);
                    break;
                case 2:
                    prompts.move(at, random.bounded(prompts.size()));
                    break;
                default:
                    break;
                }
            }
            // Additions come after the edits, so the loop above cannot delete them again and each
            // title in added must reach the result.
            const int additions = random.bounded(3);
            for (int i = 0; i < additions; ++i) {
                const QString title = u"%1 added %2 in round %3"_s.arg(side).arg(i).arg(round);
                added.insert(title);
                // The upper bound is one past the last index, so a prompt can also go at the end
                // or into an empty list.
                prompts.insert(random.bounded(prompts.size() + 1), PromptSnippet::make(title, u"new"_s));
            }
            return prompts;
        };
        const QList<PromptSnippet> ours = edit(base, u"ours"_s);
        const QList<PromptSnippet> theirs = edit(base, u"theirs"_s);
        const QList<PromptSnippet> merged = PromptMerge::threeWay(base, ours, theirs);

        QSet<QUuid> ids;
        QSet<QString> titles;
        for (const PromptSnippet& snippet : merged) {
            QVERIFY2(!ids.contains(snippet.id), "ids stay unique");
            ids.insert(snippet.id);
            titles.insert(snippet.title);
        }
        for (const QString& title : std::as_const(added))
            QVERIFY2(titles.contains(title), qPrintable(title));
        // A base prompt survives unless a side deleted it; every edited body is somewhere in the result.
        for (const PromptSnippet& snippet : base) {
            // A prompt one side deleted may still be kept because the other side changed it, so
            // nothing is claimed about its id either way.
            if (!deletedByEither.contains(snippet.id))
                QVERIFY(ids.contains(snippet.id));
        }
        for (const QList<PromptSnippet>* side : { &ours, &theirs }) {
            for (const PromptSnippet& snippet : *side) {
                // Untouched prompts have the body "body" and added ones "new", so the word "edit"
                // picks out the changed ones. They are looked up by body and not by id, because
                // their version of a conflict lives on under the id of the copy.
                if (snippet.body.contains(u"edit"_s)) {
                    QVERIFY2(std::any_of(merged.cbegin(), merged.cend(),
                                         [&](const PromptSnippet& kept) { return kept.body == snippet.body; }),
                             qPrintable(snippet.body));
                }
            }
        }
    }
}

// Five prompts share two ids here. A2, A3 and B2 repeat an earlier id, and the new ids must differ
// from each other as well as from those of A1 and B1. Count, order, titles and bodies must stay as
// they were.
void tst_PromptMerge::repeatedIDsGetIDsOfTheirOwn()
{
    const QList<PromptSnippet> read = library(u"A1 B1 A2 A3 B2"_s);
    const QList<PromptSnippet> repaired = PromptMerge::withUniqueIDs(read);
    QCOMPARE(repaired.size(), read.size());
    QSet<QUuid> ids;
    for (qsizetype i = 0; i < repaired.size(); ++i) {
        QCOMPARE(repaired.at(i).body, read.at(i).body);
        QCOMPARE(repaired.at(i).title, read.at(i).title);
        ids.insert(repaired.at(i).id);
    }
    QCOMPARE(ids.size(), repaired.size());
    // The first of each keeps its id; every process reading the same file derives the same new ones.
    QCOMPARE(repaired.at(0).id, idOf(u'A'));
    QCOMPARE(repaired.at(1).id, idOf(u'B'));
    QCOMPARE(PromptMerge::withUniqueIDs(read), repaired);
    // A list without repeats has to come back unchanged, so running the repair on a sound library
    // alters nothing.
    const QList<PromptSnippet> unique = library(u"A1 B1"_s);
    QCOMPARE(PromptMerge::withUniqueIDs(unique), unique);
}

// No application object is created, as the tests work on plain values without an event loop. The
// moc include below is needed because the Q_OBJECT class is defined in this source file and not in
// a header.
QTEST_APPLESS_MAIN(tst_PromptMerge)
#include "tst_PromptMerge.moc"
