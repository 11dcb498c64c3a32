// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "LibraryTestSupport.h"
#include "model/TextTrimming.h"
#include "views/PromptListModel.h"

#include <QAbstractItemModelTester>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QStandardPaths>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The search rule written the plain way, to hold the model's folded-copy search against.
QStringList expectedTitles(const QList<PromptSnippet>& prompts, const QString& searchText)
{
    // A query of nothing but white space trims to an empty one, which lets every prompt through.
    // Inner spaces survive and have to match literally.
    const QString query = TextTrimming::trimmed(searchText);
    QStringList titles;
    // Walking the prompts in store order gives the expected order too, and the single condition
    // over title and body adds a prompt once even when both contain the query.
    for (const PromptSnippet& snippet : prompts) {
        if (query.isEmpty() || snippet.title.contains(query, Qt::CaseInsensitive)
            || snippet.body.contains(query, Qt::CaseInsensitive))
            titles.append(snippet.title);
    }
    return titles;
}

// Reads the rows through rowCount(), index() and data(), as a view would, so the comparisons cover
// what the model hands out and not its internal state.
QStringList modelTitles(const PromptListModel& model)
{
    QStringList titles;
    for (int row = 0; row < model.rowCount(); ++row)
        titles.append(model.data(model.index(row), Qt::DisplayRole).toString());
    return titles;
}

// The position in the store that each shown row claims for its prompt. Under a filter this differs
// from the row number, so it has to be checked apart from the titles.
QList<int> storeIndexes(const PromptListModel& model)
{
    QList<int> indexes;
    for (int row = 0; row < model.rowCount(); ++row)
        indexes.append(model.data(model.index(row), PromptListModel::StoreIndexRole).toInt());
    return indexes;
}

// Finds the store position behind each title by searching the store afresh. Titles must be unique
// in the fixture: a title held by two prompts would give both positions each time it is listed.
QList<int> expectedStoreIndexes(const PromptStore& store, const QStringList& titles)
{
    QList<int> indexes;
    for (const QString& title : titles) {
        for (qsizetype i = 0; i < store.prompts().size(); ++i) {
            if (store.prompts().at(i).title == title)
                indexes.append(static_cast<int>(i));
        }
    }
    return indexes;
}

// Resolves a title to an id when a change runs, so the changes below can name prompts by title.
// The first prompt with that title wins, and an unknown title gives a null id.
QUuid idOf(const PromptStore& store, const QString& title)
{
    for (const PromptSnippet& snippet : store.prompts()) {
        if (snippet.title == title)
            return snippet.id;
    }
    return {};
}

using Change = std::function<void(PromptStore&, const QString& folder)>;

} // namespace

// Test data columns store their values by metatype, so Change needs one for addColumn() and
// QFETCH. The macro has to stand at global scope, hence its place after the unnamed namespace.
Q_DECLARE_METATYPE(Change)

class LibraryViewModelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Sends the standard paths to test locations, so that nothing run here reads or writes the
    // user's own data there.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Every change the store can make, with and without a search filtering the list: the model's rows must be
    // exactly the store's prompts that match, in the store's order, and the tester must find every signal sound.
    void followsTheStore_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<Change>("change");
        // True where the model must emit rowsMoved exactly once, false where it must not emit it
        // at all.
        QTest::addColumn<bool>("expectMoveSignal");

        const Change add = [](PromptStore& s, const QString&) { s.add(u"Alpha review"_s, u"new body"_s); };
        const Change addHidden = [](PromptStore& s, const QString&) { s.add(u"Zulu"_s, u"nothing here"_s); };
        // Takes away the prompt at position 0, so every later prompt moves up one and the store
        // index of each row left has to drop by one.
        const Change removeFirst = [](PromptStore& s, const QString&) { s.deletePrompt(idOf(s, u"Review diff"_s)); };
        const Change removeHidden = [](PromptStore& s, const QString&) { s.deletePrompt(idOf(s, u"Plan work"_s)); };
        // The upper-case REVIEW makes this depend on case being ignored. Under "review" the rows
        // were store positions 0 and 2, and the edited prompt at 1 has to appear between them.
        const Change makeMatch
            = [](PromptStore& s, const QString&) { s.update(idOf(s, u"Plan work"_s), u"Plan a REVIEW"_s, u"x"_s); };
        // Neither the new title nor the new body holds "review", so under that filter the row has
        // to go although the prompt stays in the store.
        const Change stopMatching
            = [](PromptStore& s, const QString&) { s.update(idOf(s, u"Review diff"_s), u"Diff"_s, u"look at it"_s); };
        // Before the edit this prompt matches "review" through its body only, afterwards through
        // its title only. The row has to stay even though the field that matches has changed.
        const Change retitle = [](PromptStore& s, const QString&) {
            s.update(idOf(s, u"Explain code"_s), u"Explain the review"_s, u"Body"_s);
        };
        // The second argument is the position after the move: the order becomes Plan work, Explain
        // code, Fix and verify, Review diff, Commit message.
        const Change moveDown = [](PromptStore& s, const QString&) { s.movePrompt(idOf(s, u"Review diff"_s), 3); };
        const Change moveUp = [](PromptStore& s, const QString&) { s.movePrompt(idOf(s, u"Commit message"_s), 0); };
        // Under "review" the shown rows keep their order, yet moving Plan work from 1 to 4 shifts
        // Explain code from store position 2 to 1. Only the store index check can notice a model
        // that ignores this.
        const Change moveHidden = [](PromptStore& s, const QString&) { s.movePrompt(idOf(s, u"Plan work"_s), 4); };
        // Writes a backup with one title that matches "review" and one that does not, then reads
        // it back through the store, so a filtered import has both a prompt to show and one to
        // hide.
        const Change import = [](PromptStore& s, const QString& folder) {
            const QString path = folder + u"/backup.json"_s;
            const PromptDocument backup { 2, promptsTitled({ u"Imported review"_s, u"Other"_s }) };
            // Both calls give a result that tests true on failure, so the negation stands for
            // success.
            QVERIFY(!PromptRepository(folder).save(backup, path));
            QVERIFY(!s.importPrompts(path));
        };

        QTest::newRow("insert, nothing filtered") << QString() << add << false;
        QTest::newRow("insert a match while filtered") << u"review"_s << add << false;
        QTest::newRow("insert a non-match while filtered") << u"review"_s << addHidden << false;
        QTest::newRow("remove, nothing filtered") << QString() << removeFirst << false;
        QTest::newRow("remove a shown prompt while filtered") << u"review"_s << removeFirst << false;
        QTest::newRow("remove a hidden prompt while filtered") << u"review"_s << removeHidden << false;
        QTest::newRow("edit makes a prompt match") << u"review"_s << makeMatch << false;
        QTest::newRow("edit makes a prompt stop matching") << u"review"_s << stopMatching << false;
        QTest::newRow("edit keeps a prompt matching") << u"review"_s << retitle << false;
        QTest::newRow("edit, nothing filtered") << QString() << retitle << false;
        QTest::newRow("move down, nothing filtered") << QString() << moveDown << true;
        QTest::newRow("move up, nothing filtered") << QString() << moveUp << true;
        // All five prompts contain "e", Plan work only through its body "List the steps". The
        // filter is active but hides nothing, so the move from 0 to 3 passes shown rows and must
        // be announced as one move.
        QTest::newRow("move a shown prompt past others while filtered") << u"e"_s << moveDown << true;
        QTest::newRow("move a hidden prompt while filtered") << u"review"_s << moveHidden << false;
        QTest::newRow("import, nothing filtered") << QString() << import << false;
        QTest::newRow("import while filtered") << u"review"_s << import << false;
    }

    void followsTheStore()
    {
        QFETCH(QString, search);
        QFETCH(Change, change);
        QFETCH(bool, expectMoveSignal);

        // For "review" this fixture shows two rows: Review diff by its title and Explain code by
        // its body. The other three stay hidden, which gives the changes both shown and hidden
        // prompts to work on.
        TemporaryLibrary library(QList<PromptSnippet> {
            PromptSnippet::make(u"Review diff"_s, u"Check the current changes"_s),
            PromptSnippet::make(u"Plan work"_s, u"List the steps"_s),
            PromptSnippet::make(u"Explain code"_s, u"Walk through {{file}} for a review"_s),
            PromptSnippet::make(u"Fix and verify"_s, u"Run the tests"_s),
            PromptSnippet::make(u"Commit message"_s, u"Summarise the diff"_s),
        });
        PromptStore& store = *library.store;
        PromptListModel model(&store);
        // Has to be attached before the change, since it checks the model's signals against its
        // rows as they happen. QtTest mode turns a broken rule into a test failure.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setSearchText(search);
        QCOMPARE(modelTitles(model), expectedTitles(store.prompts(), search));

        // Created after the search text is set, so it counts only moves caused by the change
        // itself.
        QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
        change(store, library.dir.path());

        // The expectation is worked out from the store after the change, so it needs no
        // hand-written result for each row of data.
        QCOMPARE(modelTitles(model), expectedTitles(store.prompts(), search));
        QCOMPARE(storeIndexes(model), expectedStoreIndexes(store, modelTitles(model)));
        QCOMPARE(moved.size(), expectMoveSignal ? 1 : 0);
        // Whatever the change, a new search finds the prompts as they are now.
        model.setSearchText(u"e"_s);
        QCOMPARE(modelTitles(model), expectedTitles(store.prompts(), u"e"_s));
    }

    // Unfiltered, the list announces a move as a move: views keep their rows and can animate them.
    void moveKeepsPersistentIndexes()
    {
        TemporaryLibrary library(promptsTitled({ u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s }));
        PromptListModel model(library.store.get());
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Persistent indexes are taken before the move because the model has to update them during
        // it. A plain QModelIndex would just keep its old row number.
        const QPersistentModelIndex c = model.index(2);
        const QPersistentModelIndex e = model.index(4);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

        library.store->movePrompt(library.store->prompts().at(2).id, 4);

        QCOMPARE(modelTitles(model), (QStringList { u"A"_s, u"B"_s, u"D"_s, u"E"_s, u"C"_s }));
        // C goes from row 2 to row 4, so D and E each move up one and E ends at row 3. A removal
        // followed by an insertion would show the same titles but leave the index of C invalid.
        QCOMPARE(c.row(), 4);
        QCOMPARE(e.row(), 3);
        QCOMPARE(reset.size(), 0);
    }

    void search_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("no text shows everything")
            << QString() << QStringList { u"draft email"_s, u"Über Straße"_s, u"Café notes"_s, u"Plain"_s };
        QTest::newRow("spaces only show everything")
            << u"   "_s << QStringList { u"draft email"_s, u"Über Straße"_s, u"Café notes"_s, u"Plain"_s };
        QTest::newRow("line breaks only show everything")
            << u"\n\t \u2029"_s << QStringList { u"draft email"_s, u"Über Straße"_s, u"Café notes"_s, u"Plain"_s };
        QTest::newRow("capitals find a lower-case title") << u"DRAFT"_s << QStringList { u"draft email"_s };
        QTest::newRow("a query only in a body matches") << u"quarterly"_s << QStringList { u"Plain"_s };
        QTest::newRow("a leading space is trimmed") << u" email"_s << QStringList { u"draft email"_s };
        // The query spans the end of one word and the start of the next: "draft email" contains "t
        // e".
        QTest::newRow("inner spaces stay part of the query") << u"t e"_s << QStringList { u"draft email"_s };
        QTest::newRow("words are not searched separately") << u"email draft"_s << QStringList {};
        QTest::newRow("case is ignored beyond ASCII") << u"üBER"_s << QStringList { u"Über Straße"_s };
        // The capital ẞ folds to the single letter ß, so the match needs no expansion to "ss".
        QTest::newRow("sharp s matches its capital") << u"STRAẞE"_s << QStringList { u"Über Straße"_s };
        QTest::newRow("diacritics are not ignored") << u"cafe"_s << QStringList {};
        QTest::newRow("diacritics match themselves") << u"CAFÉ"_s << QStringList { u"Café notes"_s };
        QTest::newRow("title and body both count once") << u"notes"_s << QStringList { u"Café notes"_s };
        QTest::newRow("nothing matches") << u"zebra"_s << QStringList {};
    }

    void search()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, expected);
        TemporaryLibrary library(QList<PromptSnippet> {
            PromptSnippet::make(u"draft email"_s, u"Write to the team"_s),
            PromptSnippet::make(u"Über Straße"_s, u"Directions"_s),
            PromptSnippet::make(u"Café notes"_s, u"Meeting notes"_s),
            PromptSnippet::make(u"Plain"_s, u"The Quarterly report"_s),
        });
        PromptListModel model(library.store.get());
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setSearchText(search);
        QCOMPARE(modelTitles(model), expected);
        // Holds the plain rule against the hand-written list as well. The random tests below have
        // only that rule to go by, so it has to be right here first.
        QCOMPARE(modelTitles(model), expectedTitles(library.store->prompts(), search));
    }

    // Random texts over letters whose case folding is not plain ASCII: the search must agree with Qt's
    // case-insensitive search for every query, whether each query is searched on its own or typed letter by letter
    // and deleted again (each letter then goes on from the previous query's matches, and deleting finds remembered
    // results).
    void searchAgreesWithCaseInsensitiveContains_data()
    {
        QTest::addColumn<bool>("typeLetterByLetter");
        QTest::newRow("each query on its own") << false;
        QTest::newRow("typed letter by letter and deleted again") << true;
    }

    void searchAgreesWithCaseInsensitiveContains()
    {
        QFETCH(bool, typeLetterByLetter);
        // Queries and prompts draw on the same few letters, so short queries find matches often.
        // The spaces and the line separator can land at either end of a query and bring trimming
        // into play.
        const QString alphabet = u"aAbBßẞéÉöÖσΣςıİkK  \u2028"_s;
        // The fixed seed gives the same random sequence on every run, so a failure can be
        // repeated.
        QRandomGenerator random(20240611);
        const auto text = [&](int length) {
            QString result;
            for (int i = 0; i < length; ++i)
                result.append(alphabet.at(random.bounded(alphabet.size())));
            return result;
        };
        QList<PromptSnippet> prompts;
        // The alphabet has no digits, so the number at the end keeps every title unique and a
        // wrong row cannot pass for another. Bodies are 0 to 29 characters long, so some are
        // empty.
        for (int i = 0; i < 500; ++i)
            prompts.append(
                PromptSnippet::make(text(1 + random.bounded(10)) + QString::number(i), text(random.bounded(30))));
        TemporaryLibrary library(prompts);
        PromptListModel model(library.store.get());
        for (int i = 0; i < 300; ++i) {
            const QString search = text(1 + random.bounded(3));
            QStringList steps { search };
            if (typeLetterByLetter) {
                steps.clear();
                // For "aBc" the steps are "a", "aB", "aBc", then "aB", "a" and the empty text. The
                // full query is not repeated, and each round ends with the filter cleared.
                for (qsizetype length = 1; length <= search.size(); ++length)
                    steps.append(search.left(length));
                for (qsizetype length = search.size() - 1; length >= 0; --length)
                    steps.append(search.left(length));
            }
            for (const QString& step : std::as_const(steps)) {
                model.setSearchText(step);
                QCOMPARE(modelTitles(model), expectedTitles(library.store->prompts(), step));
            }
        }
    }

    // A library large enough for the search to be shared between threads in chunks: typing letter by letter and
    // deleting again must find exactly the prompts a plain case-insensitive search finds, in order.
    void searchesALargeLibraryInChunks()
    {
        // U+212A, the Kelvin sign, folds to a plain k, so a match can join a character outside
        // ASCII with one inside it.
        const QString alphabet = u"aAbBcCéÉ kK\u212A"_s;
        QRandomGenerator random(7);
        const auto text = [&](int length) {
            QString result;
            for (int i = 0; i < length; ++i)
                result.append(alphabet.at(random.bounded(alphabet.size())));
            return result;
        };
        QList<PromptSnippet> prompts;
        // The count matters: with far fewer prompts the search might not be split, and the joining
        // of chunks in order would go untested.
        for (int i = 0; i < 9000; ++i)
            prompts.append(
                PromptSnippet::make(text(1 + random.bounded(6)) + QString::number(i), text(random.bounded(40))));
        TemporaryLibrary library(prompts);
        PromptListModel model(library.store.get());
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        for (int i = 0; i < 8; ++i) {
            // Queries of 2 to 4 characters, so each takes at least one step that narrows an
            // earlier result and several that widen it again.
            const QString search = text(2 + random.bounded(3));
            QStringList steps;
            for (qsizetype length = 1; length <= search.size(); ++length)
                steps.append(search.left(length));
            for (qsizetype length = search.size() - 1; length >= 0; --length)
                steps.append(search.left(length));
            for (const QString& step : std::as_const(steps)) {
                model.setSearchText(step);
                QCOMPARE(modelTitles(model), expectedTitles(library.store->prompts(), step));
            }
        }
    }

    // Typing narrows the shown rows and deleting widens them again from remembered results; a change to the
    // library in between must not bring back a stale result.
    void typingAndDeletingBack()
    {
        TemporaryLibrary library(promptsTitled({ u"Review diff"_s, u"Revise plan"_s, u"Explain"_s, u"Report"_s }));
        PromptStore& store = *library.store;
        PromptListModel model(&store);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Sets each text in turn on the same model and checks it at once against the store as it
        // is then, so a wrong intermediate result cannot be hidden by a right final one.
        const auto typeThrough = [&](const QStringList& steps) {
            for (const QString& step : steps) {
                model.setSearchText(step);
                QCOMPARE(modelTitles(model), expectedTitles(store.prompts(), step));
            }
        };
        // Gives the model a result to remember for every prefix before the library changes.
        typeThrough({ u"r"_s, u"re"_s, u"rev"_s, u"revi"_s, u"revie"_s });
        // By title, Revolution belongs to "r", "re" and "rev" but not to "revi", while Report
        // belonged to "r" and "re". Going back through those queries shows both an addition and a
        // removal that a remembered result would miss.
        store.add(u"Revolution"_s, u"x"_s);
        store.deletePrompt(idOf(store, u"Report"_s));
        typeThrough({ u"revi"_s, u"rev"_s, u"re"_s, u"r"_s, QString() });
        // "ev" does not continue "ex", so its search must start from the matches of "e" or wider,
        // not from those of "ex".
        typeThrough({ u"e"_s, u"ex"_s, u"e"_s, u"ev"_s, u"e"_s });
        // The title stays the same and the new body "eve" contains "ev", a query already searched
        // above, so its earlier result may not be reused.
        store.update(idOf(store, u"Explain"_s), u"Explain"_s, u"eve"_s);
        typeThrough({ u"ev"_s, u"e"_s, u"ev"_s });
    }

    void rowData()
    {
        TemporaryLibrary library(QList<PromptSnippet> {
            PromptSnippet::make(u"Two variables"_s, u"Explain {{file}}\nthen {{topic}}\n\nand {{ file }} again"_s),
            PromptSnippet::make(u"None"_s, u"No placeholders, {single} braces"_s),
        });
        PromptListModel model(library.store.get());
        // {{file}} and {{ file }} count as one variable, since the spaces inside the braces do not
        // matter. With {{topic}} that makes two, although the body has three placeholders.
        QCOMPARE(model.data(model.index(0), PromptListModel::VariableCountRole).toInt(), 2);
        QCOMPARE(model.data(model.index(1), PromptListModel::VariableCountRole).toInt(), 0);
        // Each line break turns into one space and none are merged: the blank line before "and"
        // leaves two spaces there.
        QCOMPARE(model.data(model.index(0), PromptListModel::PreviewRole).toString(),
                 u"Explain {{file}} then {{topic}}  and {{ file }} again"_s);
        QCOMPARE(model.data(model.index(0), Qt::AccessibleTextRole).toString(), u"Two variables"_s);
        QCOMPARE(model.data(model.index(1), PromptListModel::IdRole).value<QUuid>(), library.store->prompts().at(1).id);
    }

    void editRefreshesTheRow()
    {
        TemporaryLibrary library(QList<PromptSnippet> { PromptSnippet::make(u"T"_s, u"no variables"_s) });
        PromptListModel model(library.store.get());
        // Reads the count before the edit, so a value the model kept from this first read would
        // show up as stale below.
        QCOMPARE(model.variableCount(0), 0);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        library.store->update(library.store->prompts().at(0).id, u"T"_s, u"now {{one}}\nline"_s);
        // One edit must give one dataChanged, not one for each role that it affects.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(model.variableCount(0), 1);
        QCOMPARE(model.preview(0), u"now {{one}} line"_s);
    }

    void longBodiesAreCutForThePreview()
    {
        const QString body = QString(100000, u'x');
        QVERIFY(PromptListModel::previewText(body).size() < 1000);
        // The preview has to be an exact beginning of the body, so the cut may not add an ellipsis
        // or any other mark.
        QVERIFY(body.startsWith(PromptListModel::previewText(body)));
    }
};

// Runs with a QCoreApplication only: the model and its signals are tested without any window, so
// no display is needed.
QTEST_GUILESS_MAIN(LibraryViewModelTest)
#include "tst_LibraryViewModel.moc"
