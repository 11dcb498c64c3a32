// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/PromptDocumentCodec.h"
#include "storage/PromptRepository.h"
#include "store/PromptStore.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// Yields an empty array when the file cannot be opened, so a missing file and an empty one compare
// equal here. Tests that depend on the file being there compare against non-empty bytes or list
// the folder.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Truncates and writes in place, unlike a repository save, and creates no folders: a test that
// plants a library file by hand must call mkpath() first.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Tells whether a file was replaced even when its bytes stayed the same. A repository save renames
// a temporary file onto the name, so a rewritten library gets another inode, while an untouched
// one keeps its own. Returns 0 when stat() fails.
ino_t inodeOf(const QString& path)
{
    struct stat info
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return info.st_ino;
}

QStringList titles(const QList<PromptSnippet>& prompts)
{
    QStringList result;
    for (const PromptSnippet& snippet : prompts)
        result.append(snippet.title);
    return result;
}

// The error's own text: the alert's message starts with it, then says which file and what happens next.
QString reasonOf(const std::optional<QString>& message)
{
    // Section 0 is everything before the first blank line: "reason\n\ndetails" gives "reason". No
    // message at all gives an empty string, which matches none of the expected error texts.
    return message ? message->section(u"\n\n"_s, 0, 0) : QString();
}

// One prompt per character, in order: "ABC" gives the titles A, B and C with the bodies "Body of
// A" and so on. Single-letter titles let a test join them again and compare a whole order as one
// short string such as "BCAD".
QList<PromptSnippet> letters(const QString& names)
{
    QList<PromptSnippet> result;
    for (const QChar name : names)
        result.append(PromptSnippet::make(QString(name), u"Body of "_s + name));
    return result;
}

} // namespace

// Runs PromptStore against a real library file in a temporary folder. Tests typically plant a
// library (or leave it missing, broken or blocked), construct a store, which loads the file in its
// constructor, then change prompts and compare the store's memory and signals with what is on
// disk. Edits reach the disk later through a delayed save or at once through flush(), so a test
// must wait for the save or flush before it reads the file back.
class PromptStoreTest : public QObject
{
    Q_OBJECT

private:
    // Replaced by init() before each test function and each data row. Assigning the new directory
    // destroys the previous one, which removes its files, so no test sees another's library.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Two levels below the temporary directory, and init() creates neither. A test thus starts
    // without a library folder, as on a first launch, and can also put a plain file in its place
    // to make writes fail.
    QString libraryFolder() const { return m_dir->filePath(u"data/Quillbox"_s); }
    PromptRepository repository() const { return PromptRepository(libraryFolder()); }
    QString libraryPath() const { return repository().filePath(); }

    // A library file written the way the app writes it.
    void writeLibrary(const QList<PromptSnippet>& prompts, qint64 version = PromptDocument::currentSchemaVersion)
    {
        // save() returns the error, if there is one, so an empty result means success. It also
        // creates the missing folders, which is why callers need no mkpath().
        QVERIFY(!repository().save(PromptDocument { version, prompts }, libraryPath()));
    }

    // Reads through the repository, independently of any store, so it shows what is really on disk
    // and not what a store holds in memory.
    PromptDocument readLibrary(const QString& path) const
    {
        const Expected<PromptDocument> loaded = repository().loadDocument(path);
        // A version of -1 marks a document that did not load. Comparing the schema version with 2
        // therefore fails for an unreadable file, which an empty prompt list alone would not
        // reveal.
        if (!loaded)
            return PromptDocument { -1, {} };
        return loaded.value();
    }

    // The QTRY macro runs the event loop while it polls, which lets the delayed save happen. A
    // failed save leaves the store dirty, so this ends early only after a successful one and
    // otherwise fails after 10 seconds.
    static void waitUntilSaved(PromptStore& store) { QTRY_VERIFY_WITH_TIMEOUT(!store.isDirty(), 10000); }

private Q_SLOTS:
    // Qt Test calls this slot by its name before every test function, and again for each row of a
    // data-driven one.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    // The file is read right after construction, with no event loop in between, so the built-in
    // prompts must be written by the constructor itself and not by a delayed save.
    void firstLaunchSeedsAndWritesBuiltInPrompts()
    {
        PromptStore store(repository());
        const QStringList expected = { u"Review current changes"_s, u"Create an implementation plan"_s,
                                       u"Explain this code"_s, u"Fix and verify"_s, u"Draft a commit message"_s };
        QCOMPARE(titles(store.prompts()), expected);
        QVERIFY(!store.lastError());
        QVERIFY(!store.isDirty());

        const PromptDocument onDisk = readLibrary(libraryPath());
        QCOMPARE(onDisk.schemaVersion, qint64(2));
        QCOMPARE(onDisk.prompts, store.prompts());
        QCOMPARE(store.fileURL().toLocalFile(), libraryPath());
    }

    // An empty seed list is not the same as no seed list: it gives an empty library, while leaving
    // the argument out gives the five built-in prompts.
    void firstLaunchWithSeedListUsesIt()
    {
        PromptStore store(repository(), QList<PromptSnippet> {});
        QVERIFY(store.prompts().isEmpty());
        QCOMPARE(readLibrary(libraryPath()).prompts.size(), 0);
    }

    void firstRunWriteFailureIsReportedAndKeepsPromptsInMemory()
    {
        // The folder's place is taken by a file, so it cannot be created.
        QDir().mkpath(m_dir->filePath(u"data"_s));
        writeBytes(libraryFolder(), "not a folder");
        PromptStore store(repository());
        QCOMPARE(store.prompts().size(), 5);
        QVERIFY(store.lastError());
        // Either error is accepted, because it depends on the system call that first meets the
        // file whether the platform reports "not a directory" or "already exists".
        const QStringList platformTexts = { PromptRepositoryError::fromErrno(ENOTDIR).errorDescription(),
                                            PromptRepositoryError::fromErrno(EEXIST).errorDescription() };
        QVERIFY2(platformTexts.contains(reasonOf(store.lastError())), qPrintable(*store.lastError()));
        QVERIFY(store.lastError()->contains(libraryPath()));
        QCOMPARE(store.lastErrorKind(), PromptStore::ErrorKind::saving);
        // Failing to write the seeded prompts is reported but does not count as an unsaved change.
        // Contrast failedSavesAreReportedAndRetried(), where a user's edit stays dirty after the
        // failure.
        QVERIFY(!store.isDirty());
    }

    // The seed list XYZ differs from the stored ABC on purpose: it must be ignored once a library
    // exists. The flush() then has nothing to save and must leave the file alone.
    void validLibraryIsReadAsStoredWithoutWriting()
    {
        const QList<PromptSnippet> prompts = letters(u"ABC"_s);
        writeLibrary(prompts);
        const QByteArray before = readAll(libraryPath());
        // Equal bytes would not expose a needless save of the same content, but a changed inode
        // would.
        const ino_t inode = inodeOf(libraryPath());

        PromptStore store(repository(), letters(u"XYZ"_s));
        QCOMPARE(store.prompts(), prompts);
        QVERIFY(!store.lastError());
        store.flush();
        QCOMPARE(readAll(libraryPath()), before);
        QCOMPARE(inodeOf(libraryPath()), inode);
    }

    // Hand edits and merges by other tools repeat ids; every operation must act on the one prompt chosen.
    void repeatedIDsAreMadeUniqueOnLoading()
    {
        // C and D both take A's id, so three of the four prompts share one. The first holder keeps
        // it, and the later ones get new ids that must also differ from each other.
        QList<PromptSnippet> prompts = letters(u"ABCD"_s);
        prompts[2].id = prompts[0].id;
        prompts[3].id = QUuid(prompts[0].id.toString().toLower()); // letter case never matters
        writeLibrary(prompts);
        const QByteArray before = readAll(libraryPath());

        PromptStore store(repository());
        QCOMPARE(titles(store.prompts()), (QStringList { u"A"_s, u"B"_s, u"C"_s, u"D"_s }));
        QCOMPARE(store.prompts().at(0).id, prompts.at(0).id);
        const QUuid third = store.prompts().at(2).id;
        QVERIFY(third != prompts.at(0).id && store.prompts().at(3).id != third);
        QVERIFY(!store.isDirty()); // nothing written for this alone
        store.flush();
        QCOMPARE(readAll(libraryPath()), before);

        // With ids still shared, this update could land on A, and the deletion below could take C
        // and D along with it. The titles after each step show that exactly one prompt was
        // touched.
        store.update(third, u"C edited"_s, u"c"_s);
        QCOMPARE(titles(store.prompts()), (QStringList { u"A"_s, u"B"_s, u"C edited"_s, u"D"_s }));
        store.deletePrompt(prompts.at(0).id);
        QCOMPARE(titles(store.prompts()), (QStringList { u"B"_s, u"C edited"_s, u"D"_s }));
        store.flush();
        QCOMPARE(titles(readLibrary(libraryPath()).prompts), (QStringList { u"B"_s, u"C edited"_s, u"D"_s }));
    }

    void unreadableLibrary_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expectedError");
        const QString invalid = u"The selected file is not a valid Quillbox document."_s;
        // Here empty bytes mean a file that exists with no content. It counts as unreadable and
        // not as a first launch, so the store reports an error.
        QTest::newRow("empty file") << QByteArray() << invalid;
        QTest::newRow("not JSON") << QByteArray("{\"prompts\": [") << invalid;
        QTest::newRow("array") << QByteArray("[]") << invalid;
        // Version 3 is one above the 2 that the store writes. The JSON itself is well formed, so
        // the version alone must cause the rejection, with a message of its own.
        QTest::newRow("newer schema") << QByteArray("{\"prompts\": [], \"schemaVersion\": 3}")
                                      << u"This prompt file uses unsupported schema version 3."_s;
    }

    void unreadableLibrary()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expectedError);
        QDir().mkpath(libraryFolder());
        writeBytes(libraryPath(), bytes);

        {
            // The inner scope destroys the store before the file is checked, so the comparison
            // below also covers whatever its destructor does.
            PromptStore store(repository());
            QCOMPARE(store.prompts().size(), 5);
            QCOMPARE(reasonOf(store.lastError()), expectedError);
            QCOMPARE(store.lastErrorKind(), PromptStore::ErrorKind::reading);
            // It names the file, says what is shown instead and where the original will be kept.
            QVERIFY(store.lastError()->contains(libraryPath()));
            QVERIFY(store.lastError()->contains(u"The built-in prompts are shown instead"_s));
            QVERIFY(store.lastError()->contains(u"prompts.json.unreadable-"_s));
            QVERIFY(!store.isDirty());
            store.flush(); // quitting without a change leaves the file as it was
        }
        QCOMPARE(readAll(libraryPath()), bytes);
        // QDir::Hidden matters because the repository's temporary files start with a dot. The
        // exact list shows that neither one of those nor a kept-aside copy was made: the
        // unreadable file is set aside only when a save is about to replace it.
        QCOMPARE(QDir(libraryFolder()).entryList(QDir::Files | QDir::Hidden), QStringList { u"prompts.json"_s });
    }

    void unreadableLibraryIsKeptAsideBeforeItIsReplaced()
    {
        QDir().mkpath(libraryFolder());
        const QByteArray original = "{\"prompts\": [], \"schemaVersion\": 7}";
        writeBytes(libraryPath(), original);

        // Launch 1 finds the version 7 document, keeps it aside and saves a good library, which is
        // then overwritten with "broken again". Launch 2 keeps that aside too. Two copies with
        // different content must remain; a fixed name for the copy would lose the first.
        for (int launch = 1; launch <= 2; ++launch) {
            PromptStore store(repository());
            QVERIFY(store.lastError());
            store.add(u"Launch %1"_s.arg(launch), u"body"_s);
            store.flush();
            QVERIFY(!store.isDirty());
            QCOMPARE(titles(readLibrary(libraryPath()).prompts).constLast(), u"Launch %1"_s.arg(launch));
            // Break it again: the second launch keeps its own copy and never overwrites the first one.
            writeBytes(libraryPath(), launch == 1 ? QByteArray("broken again") : readAll(libraryPath()));
        }

        const QStringList kept = QDir(libraryFolder()).entryList({ u"prompts.json.unreadable-*"_s }, QDir::Files);
        QCOMPARE(kept.size(), 2);
        // Compared as a set, because the copies' names do not tell the test which launch made
        // which.
        QSet<QByteArray> keptBytes;
        for (const QString& name : kept)
            keptBytes.insert(readAll(QDir(libraryFolder()).filePath(name)));
        QCOMPARE(keptBytes, (QSet<QByteArray> { original, QByteArray("broken again") }));
    }

    void addTrimsAndAppends()
    {
        writeLibrary(letters(u"AB"_s));
        PromptStore store(repository());
        QSignalSpy changed(&store, &PromptStore::promptsChanged);
        QSignalSpy inserted(&store, &PromptStore::promptInserted);

        // Whitespace on both sides of the title goes, including the line break, and an empty body
        // is accepted.
        const QUuid id = store.add(u"  Title \n"_s, QString());
        QCOMPARE(store.prompts().size(), 3);
        QCOMPARE(store.prompts().constLast().id, id);
        const std::optional<PromptSnippet> added = store.prompt(id);
        QVERIFY(added);
        QCOMPARE(added->title, u"Title"_s);
        QCOMPARE(added->body, QString());
        QCOMPARE(added->createdAt, added->updatedAt);
        QCOMPARE(changed.count(), 1);
        // The signal carries the index of the new prompt: with A and B at 0 and 1, the appended
        // one is at 2.
        QCOMPARE(inserted.takeFirst().at(0).value<qsizetype>(), 2);
        QVERIFY(store.isDirty());
        waitUntilSaved(store);
        QCOMPARE(readLibrary(libraryPath()).prompts, store.prompts());
    }

    void updateKeepsPlaceAndCreationTime()
    {
        QList<PromptSnippet> prompts = letters(u"ABC"_s);
        // Moves the stored update time 100 back, so that the time set by update() is later even
        // when both fall on the same clock reading.
        prompts[1].updatedAt = prompts[1].createdAt - 100;
        writeLibrary(prompts);
        PromptStore store(repository());

        store.update(prompts[1].id, u"B"_s, u"Body of B"_s); // same texts: still a new update time
        const PromptSnippet updated = store.prompts().at(1);
        QCOMPARE(updated.id, prompts[1].id);
        QCOMPARE(updated.createdAt, prompts[1].createdAt);
        QVERIFY(updated.updatedAt > prompts[1].updatedAt);

        // U+2003 is an em space and U+2029 a paragraph separator, so trimming has to cover Unicode
        // whitespace and not just ASCII. The body is trimmed as well as the title.
        store.update(prompts[2].id, u"\u2003New\u2029"_s, u" text "_s);
        QCOMPARE(store.prompts().at(2).title, u"New"_s);
        QCOMPARE(store.prompts().at(2).body, u"text"_s);
        // The edits above must be saved first, or the isDirty() check at the end could not tell
        // them from an effect of the unknown id.
        waitUntilSaved(store);

        QSignalSpy changed(&store, &PromptStore::promptsChanged);
        // No prompt has this fresh id, so the update is dropped whole: no signal and no save.
        store.update(QUuid::createUuid(), u"x"_s, u"y"_s);
        QCOMPARE(changed.count(), 0);
        QVERIFY(!store.isDirty());
    }

    void deleteRemovesAndAlwaysSchedulesASave()
    {
        const QList<PromptSnippet> prompts = letters(u"ABC"_s);
        writeLibrary(prompts);
        PromptStore store(repository());

        store.deletePrompt(prompts[1].id);
        QCOMPARE(titles(store.prompts()), (QStringList { u"A"_s, u"C"_s }));
        // Waiting here clears the dirty state of the first deletion, so that being dirty below can
        // only come from the second.
        waitUntilSaved(store);

        // Deleting an unknown id removes nothing and still marks the store dirty, unlike update(),
        // which ignores such an id.
        store.deletePrompt(QUuid::createUuid());
        QCOMPARE(store.prompts().size(), 2);
        QVERIFY(store.isDirty());
        QVERIFY(!store.prompt(std::nullopt));
        QVERIFY(!store.index(prompts[1].id));
        // C moved up from index 2 to 1 when B was removed.
        QCOMPARE(store.index(prompts[2].id), std::optional<qint64>(1));
    }

    void importReplacesLibraryAndMakesDuplicateIDsUnique()
    {
        writeLibrary(letters(u"XY"_s));
        PromptStore store(repository());

        QList<PromptSnippet> backup = letters(u"ABCDE"_s);
        // D takes B's id. After the import B must be unchanged in every field, while D gets a new
        // id but keeps its title and creation time.
        backup[3].id = backup[1].id;
        const QString backupPath = m_dir->filePath(u"backup.json"_s);
        // The backup is a version 1 document, which the import must accept. The library saved
        // afterwards has version 2, so an import also brings the schema up to date.
        QVERIFY(!repository().save(PromptDocument { 1, backup }, backupPath));

        QVERIFY(!store.importPrompts(backupPath));
        QCOMPARE(titles(store.prompts()), titles(backup));
        QCOMPARE(store.prompts().at(1), backup[1]);
        QVERIFY(store.prompts().at(3).id != backup[3].id);
        QCOMPARE(store.prompts().at(3).title, backup[3].title);
        QCOMPARE(store.prompts().at(3).createdAt, backup[3].createdAt);

        waitUntilSaved(store);
        const PromptDocument onDisk = readLibrary(libraryPath());
        QCOMPARE(onDisk.schemaVersion, qint64(2));
        QCOMPARE(onDisk.prompts, store.prompts());
    }

    void failedImportChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expectedError");
        QTest::newRow("newer schema") << QByteArray("{\"prompts\": [], \"schemaVersion\": 3}")
                                      << u"This prompt file uses unsupported schema version 3."_s;
        QTest::newRow("not a document") << QByteArray("{}") << u"The selected file is not a valid Quillbox document."_s;
        // In this table empty bytes mean that no file is created at all, which the test function
        // checks for before it writes. The expected text is then the platform's for ENOENT.
        QTest::newRow("missing file") << QByteArray() << PromptRepositoryError::fromErrno(ENOENT).errorDescription();
    }

    void failedImportChangesNothing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expectedError);
        writeLibrary(letters(u"XY"_s));
        PromptStore store(repository());
        const QString backupPath = m_dir->filePath(u"backup.json"_s);
        if (!bytes.isEmpty())
            writeBytes(backupPath, bytes);

        const QList<PromptSnippet> before = store.prompts();
        QSignalSpy changed(&store, &PromptStore::promptsChanged);
        // The error goes back to the caller only. The store's own lastError() stays empty, as
        // nothing is wrong with the library itself, and prompts, signals and dirty state are as
        // before.
        const SaveResult result = store.importPrompts(backupPath);
        QVERIFY(result);
        QCOMPARE(result->errorDescription(), expectedError);
        QCOMPARE(store.prompts(), before);
        QCOMPARE(changed.count(), 0);
        QVERIFY(!store.lastError());
        QVERIFY(!store.isDirty());
    }

    // All three changes come before the event loop runs again, so they are still waiting for the
    // delayed save. AB plus C and D, less A, must reach the disk as BCD.
    void changesCloseTogetherEndInOneDocument()
    {
        writeLibrary(letters(u"AB"_s));
        PromptStore store(repository());
        store.add(u"C"_s, u"c"_s);
        store.add(u"D"_s, u"d"_s);
        store.deletePrompt(store.prompts().at(0).id);
        waitUntilSaved(store);
        QCOMPARE(titles(readLibrary(libraryPath()).prompts), (QStringList { u"B"_s, u"C"_s, u"D"_s }));
    }

    void flushWritesAtOnceAndThePendingSaveNeverWrites()
    {
        writeLibrary(letters(u"AB"_s));
        PromptStore store(repository());
        store.add(u"C"_s, u"c"_s);
        store.flush();
        QVERIFY(!store.isDirty());
        QCOMPARE(readLibrary(libraryPath()).prompts, store.prompts());

        // Wait well past the debounce: the cancelled save must not write the file again.
        const ino_t inode = inodeOf(libraryPath());
        // qWait() keeps the event loop running, so a save timer that flush() had left active would
        // fire within this time and change the inode.
        QTest::qWait(3 * PromptStore::saveDelayMilliseconds);
        QCOMPARE(inodeOf(libraryPath()), inode);
    }

    void failedSavesAreReportedAndRetried()
    {
        writeLibrary(letters(u"AB"_s));
        PromptStore store(repository());
        QSignalSpy errors(&store, &PromptStore::lastErrorChanged);

        // Replace the library folder by a file: every write now fails with the platform's error.
        QVERIFY(QDir(libraryFolder()).removeRecursively());
        writeBytes(libraryFolder(), "in the way");
        const QStringList platformTexts = { PromptRepositoryError::fromErrno(ENOTDIR).errorDescription(),
                                            PromptRepositoryError::fromErrno(EEXIST).errorDescription() };

        store.add(u"C"_s, u"c"_s);
        // Waits for the delayed save to fail. No event loop runs between here and the flush()
        // below, so the second error signal must come from that flush().
        QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, 10000);
        QVERIFY(platformTexts.contains(reasonOf(store.lastError())));
        QVERIFY(store.lastError()->contains(libraryPath()));
        QVERIFY(store.isDirty());

        store.flush();
        // A repeated failure is signalled again even though its cause is the same, and the change
        // stays pending for the next attempt.
        QCOMPARE(errors.count(), 2);
        QVERIFY(store.isDirty());

        // With the obstacle gone, flush() has to create the folder again as well as the file, and
        // C, kept in memory all along, is saved with A and B.
        QVERIFY(QFile::remove(libraryFolder()));
        store.flush();
        QVERIFY(!store.isDirty());
        QCOMPARE(titles(readLibrary(libraryPath()).prompts), (QStringList { u"A"_s, u"B"_s, u"C"_s }));
    }

    // exportPrompts() flushes the library first, which fails here because a file blocks its
    // folder. The export must still write the prompts in memory, including the unsaved C, and
    // create the missing folders of its own path.
    void exportWritesCurrentLibraryEvenWhenFlushFails()
    {
        writeLibrary(letters(u"AB"_s));
        PromptStore store(repository());
        store.add(u"C"_s, u"c"_s);
        QVERIFY(QDir(libraryFolder()).removeRecursively());
        writeBytes(libraryFolder(), "in the way");

        const QString exportPath = m_dir->filePath(u"exports/new folder/Quillbox-Backup.json"_s);
        QVERIFY(!store.exportPrompts(exportPath));
        QVERIFY(store.lastError()); // from the flush
        const PromptDocument exported = readLibrary(exportPath);
        QCOMPARE(exported.schemaVersion, qint64(2));
        QCOMPARE(exported.prompts, store.prompts());
        QCOMPARE(readAll(exportPath), PromptDocumentCodec::encode(exported).value());

        // This target lies beneath the blocking file, so the export itself cannot succeed and must
        // return its error.
        const SaveResult failed = store.exportPrompts(libraryFolder() + u"/backup.json"_s);
        QVERIFY(failed);
    }

    // The destructor drops a pending save instead of writing it, so whoever owns a store must call
    // flush() before destroying it if the last changes are to be kept.
    void destroyingWithAPendingSaveWritesNothing()
    {
        writeLibrary(letters(u"AB"_s));
        const QByteArray before = readAll(libraryPath());
        {
            PromptStore store(repository());
            store.add(u"C"_s, u"c"_s);
        }
        QTest::qWait(3 * PromptStore::saveDelayMilliseconds);
        QCOMPARE(readAll(libraryPath()), before);
    }

    // The target is the prompt's index in the finished list, after it has been taken out of its
    // old place. Moving A to 2 takes it from ABCD, leaving BCD, and inserts it at 2: BCAD. Targets
    // outside the list are clamped, so 99 becomes 3 and -5 becomes 0.
    void movePrompt_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<qint64>("to");
        QTest::addColumn<QString>("expected");
        QTest::newRow("first down to 2") << 0 << qint64(2) << u"BCAD"_s;
        QTest::newRow("last to front") << 3 << qint64(0) << u"DABC"_s;
        QTest::newRow("past the end") << 1 << qint64(99) << u"ACDB"_s;
        QTest::newRow("before the start") << 2 << qint64(-5) << u"CABD"_s;
        QTest::newRow("same place") << 1 << qint64(1) << u"ABCD"_s;
    }

    void movePrompt()
    {
        QFETCH(int, from);
        QFETCH(qint64, to);
        QFETCH(QString, expected);
        const QList<PromptSnippet> prompts = letters(u"ABCD"_s);
        writeLibrary(prompts);
        PromptStore store(repository());
        QSignalSpy moved(&store, &PromptStore::promptMoved);

        store.movePrompt(prompts[from].id, to);
        QCOMPARE(titles(store.prompts()).join(QString()), expected);
        // Only the "same place" row expects the original order. Such a move must be silent: no
        // signal and nothing to save.
        const bool changed = expected != u"ABCD"_s;
        QCOMPARE(store.isDirty(), changed);
        QCOMPARE(moved.count(), changed ? 1 : 0);
    }

    void dragTargetIsClampedAndNotifiesOnlyOnChange()
    {
        const QList<PromptSnippet> prompts = letters(u"ABCDE"_s);
        writeLibrary(prompts);
        PromptStore store(repository());
        QSignalSpy targets(&store, &PromptStore::dragTargetIndexChanged);

        store.updateDragTarget(3); // no drag: nothing happens
        QCOMPARE(targets.count(), 0);
        // An id that is not in the library starts no drag, so origin, target and dragged id all
        // stay unset.
        store.beginDragging(QUuid::createUuid());
        QVERIFY(!store.draggedPromptID() && !store.dragOriginIndex() && !store.dragTargetIndex());

        store.beginDragging(prompts[2].id);
        QCOMPARE(store.draggedPromptID(), std::optional<QUuid>(prompts[2].id));
        QCOMPARE(store.dragOriginIndex(), std::optional<qint64>(2));
        QCOMPARE(store.dragTargetIndex(), std::optional<qint64>(2));
        // Drops the signal sent by the start of the drag, so that the count below covers only the
        // updates.
        targets.clear();

        store.updateDragTarget(-3);
        QCOMPARE(store.dragTargetIndex(), std::optional<qint64>(0));
        store.updateDragTarget(12);
        // Both 12 and 40 are clamped to 4, the last index of five prompts. The second call changes
        // nothing and sends no signal, so the three updates give two signals.
        store.updateDragTarget(40);
        QCOMPARE(store.dragTargetIndex(), std::optional<qint64>(4));
        QCOMPARE(targets.count(), 2);
        QCOMPARE(titles(store.prompts()).join(QString()), u"ABCDE"_s); // nothing moves before the commit
    }

    void commitMovesTheDraggedPromptAndSaves()
    {
        const QList<PromptSnippet> prompts = letters(u"ABCDE"_s);
        writeLibrary(prompts);
        PromptStore store(repository());

        store.beginDragging(prompts[0].id);
        store.commitDragging(); // target == origin: nothing moves, nothing is saved
        QVERIFY(!store.draggedPromptID() && !store.dragOriginIndex() && !store.dragTargetIndex());
        QVERIFY(!store.isDirty());

        store.beginDragging(prompts[0].id);
        // The target follows the same rule as in movePrompt(): A is taken out, leaving BCDE, and
        // inserted at 3, which gives BCDAE.
        store.updateDragTarget(3);
        store.commitDragging();
        QCOMPARE(titles(store.prompts()).join(QString()), u"BCDAE"_s);
        QVERIFY(!store.draggedPromptID());
        waitUntilSaved(store);
        QCOMPARE(titles(readLibrary(libraryPath()).prompts).join(QString()), u"BCDAE"_s);
    }

    void deletingDuringADrag()
    {
        const QList<PromptSnippet> prompts = letters(u"ABCDE"_s);
        writeLibrary(prompts);
        PromptStore store(repository());

        store.beginDragging(prompts[1].id);
        store.updateDragTarget(4);
        // Removing D leaves ABCE, but the target stays 4, now one past the last index. The commit
        // clamps it to 3, takes out B, leaving ACE, and inserts it at 3: ACEB.
        store.deletePrompt(prompts[3].id); // another prompt: the drag goes on
        QCOMPARE(store.dragTargetIndex(), std::optional<qint64>(4));
        store.commitDragging(); // clamped against the shorter list
        QCOMPARE(titles(store.prompts()).join(QString()), u"ACEB"_s);

        store.beginDragging(prompts[0].id);
        // Deleting the dragged prompt itself ends the drag, so no id is left behind that refers to
        // a prompt no longer in the list.
        store.deletePrompt(prompts[0].id);
        QVERIFY(!store.draggedPromptID() && !store.dragOriginIndex() && !store.dragTargetIndex());

        QSignalSpy dragged(&store, &PromptStore::draggedPromptIDChanged);
        store.finishDragging(); // idle: assigns nothing
        QCOMPARE(dragged.count(), 0);
    }

    void singlePromptDrag()
    {
        const QList<PromptSnippet> prompts = letters(u"A"_s);
        writeLibrary(prompts);
        PromptStore store(repository());
        store.beginDragging(prompts[0].id);
        // The only valid index is 0, which is also the origin. The commit therefore moves and
        // saves nothing, but still ends the drag.
        store.updateDragTarget(5);
        QCOMPARE(store.dragTargetIndex(), std::optional<qint64>(0));
        store.commitDragging();
        QVERIFY(!store.draggedPromptID());
        QVERIFY(!store.isDirty());
    }
};

// Creates a QCoreApplication, which provides the event loop that the delayed saves need without
// requiring a display.
QTEST_GUILESS_MAIN(PromptStoreTest)
#include "tst_PromptStore.moc"
