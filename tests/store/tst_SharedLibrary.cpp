// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The library file shared with other programs: real writers in processes of their own (a rename over the file as
// editors and sync tools do, a rewrite in place, git checking out another version, another Quillbox writer) against
// the real store, and the files it reads and writes.

#include "model/PromptDocumentCodec.h"
#include "model/PromptMerge.h"
#include "storage/PromptRepository.h"
#include "store/PromptStore.h"
#include "support/ChildProcess.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

QUuid idOf(const QString& name)
{
    return QUuid::createUuidV5(QUuid(), name);
}

// A prompt with a fixed id per name, so two libraries can speak of the same prompt.
PromptSnippet prompt(const QString& name, const QString& title, const QString& body = u"body"_s)
{
    return PromptSnippet { idOf(name), title, body, 10.0, 10.0 };
}

QByteArray encoded(const QList<PromptSnippet>& prompts)
{
    return PromptDocumentCodec::encode(PromptDocument { 2, prompts }).value_or(QByteArray());
}

QStringList titlesOf(const QList<PromptSnippet>& prompts)
{
    QStringList titles;
    for (const PromptSnippet& snippet : prompts)
        titles.append(snippet.title);
    return titles;
}

bool runShell(const QString& script, const QString& folder)
{
    ChildProcess shell(u"/bin/sh"_s, { u"-c"_s, script, u"writer"_s, folder });
    return shell.waitForExit() && shell.exitStatus() == QProcess::NormalExit && shell.exitCode() == 0;
}

// The library before: A, B, C. What another program writes: B edited, C deleted, D added.
QList<PromptSnippet> before()
{
    return { prompt(u"A"_s, u"A"_s), prompt(u"B"_s, u"B"_s), prompt(u"C"_s, u"C"_s) };
}
QList<PromptSnippet> theirs()
{
    return { prompt(u"A"_s, u"A"_s), prompt(u"B"_s, u"B edited elsewhere"_s), prompt(u"D"_s, u"D from elsewhere"_s) };
}

} // namespace

class tst_SharedLibrary : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void anotherProgramsWrite_data();
    void anotherProgramsWrite();
    void bothSidesChangedOnePrompt();
    void twoWritersLoseNothing();
    void staleTemporaryFilesGoAtStart();
    void symbolicLinksStay();
    void libraryPathThatIsNotAFile_data();
    void libraryPathThatIsNotAFile();

private:
    QString folder() const { return m_dir->filePath(u"Quillbox"_s); }
    QString libraryPath() const { return folder() + u"/prompts.json"_s; }
    PromptRepository repository() const { return PromptRepository(folder()); }
    QList<PromptSnippet> onDisk() const
    {
        const auto loaded = repository().loadDocument(libraryPath());
        return loaded ? loaded.value().prompts : QList<PromptSnippet> { prompt(u"X"_s, u"<unreadable>"_s) };
    }
    void writeLibrary(const QList<PromptSnippet>& prompts) const
    {
        QVERIFY(QDir().mkpath(folder()));
        QVERIFY(!repository().save(PromptDocument { 2, prompts }, libraryPath()));
    }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_SharedLibrary::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void tst_SharedLibrary::anotherProgramsWrite_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<bool>("unsavedChangeOfOurs");

    for (const bool dirty : { false, true }) {
        const char* state = dirty ? "with an unsaved change of ours" : "with nothing unsaved";
        QTest::addRow("renamed over the file, %s", state) << u"rename"_s << dirty;
        QTest::addRow("rewritten in place in two pieces, %s", state) << u"in place"_s << dirty;
        QTest::addRow("git checks out another version, %s", state) << u"git"_s << dirty;
    }
}

void tst_SharedLibrary::anotherProgramsWrite()
{
    QFETCH(QString, writer);
    QFETCH(bool, unsavedChangeOfOurs);

    const QString next = m_dir->filePath(u"next.json"_s);
    QFile nextFile(next);
    QVERIFY(nextFile.open(QIODevice::WriteOnly));
    nextFile.write(encoded(theirs()));
    nextFile.close();
    writeLibrary(before());

    QString script;
    const QString git = u"git -c user.name=test -c user.email=test@example.org -C \"$1\" "_s;
    if (writer == "rename"_L1) {
        script = u"cp '%1' \"$1/.prompts.json.swp\" && mv \"$1/.prompts.json.swp\" \"$1/prompts.json\""_s.arg(next);
    } else if (writer == "in place"_L1) {
        // Truncated, then half the file, a pause longer than the store's settle time, then the rest.
        const qint64 half = QFileInfo(next).size() / 2;
        script = u"exec 3>\"$1/prompts.json\"; head -c %1 '%2' >&3; sleep 0.5; tail -c +%3 '%2' >&3"_s.arg(half)
                     .arg(next)
                     .arg(half + 1);
    } else {
        // Two versions in history; the store starts on the first, and git brings back the second.
        const QString history = git + u"init -q && "_s + git + u"add prompts.json && "_s + git
            + u"commit -qm one && cp '%1' \"$1/prompts.json\" && "_s.arg(next) + git + u"commit -qam two && "_s + git
            + u"checkout -q HEAD~1 -- prompts.json"_s;
        QVERIFY(runShell(history, folder()));
        QCOMPARE(titlesOf(onDisk()), titlesOf(before()));
        script = git + u"checkout -q HEAD -- prompts.json"_s;
    }

    PromptStore store(repository());
    QSignalSpy merged(&store, &PromptStore::mergedChangesFromDisk);
    QCOMPARE(store.prompts(), before());
    QList<PromptSnippet> expected = theirs();
    if (unsavedChangeOfOurs) {
        // Not saved yet when the other program writes: the writer runs while this thread is blocked.
        store.update(idOf(u"A"_s), u"A edited here"_s, u"body"_s);
        store.add(u"E added here"_s, u"new"_s);
        expected[0].title = u"A edited here"_s;
    }
    QVERIFY(runShell(script, folder()));

    QStringList titles = titlesOf(expected);
    if (unsavedChangeOfOurs)
        titles.insert(2, u"E added here"_s); // after B, the prompt it followed here (C is gone)
    QTRY_COMPARE_WITH_TIMEOUT(titlesOf(store.prompts()), titles, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!store.isDirty(), 20000);
    QCOMPARE(titlesOf(onDisk()), titles);
    QCOMPARE(onDisk(), store.prompts());
    QCOMPARE(merged.count(), unsavedChangeOfOurs ? 1 : 0);
    QVERIFY(!store.lastError());
}

void tst_SharedLibrary::bothSidesChangedOnePrompt()
{
    writeLibrary(before());
    PromptStore store(repository());
    store.update(idOf(u"B"_s), u"B edited here"_s, u"ours"_s);
    QList<PromptSnippet> elsewhere = before();
    elsewhere[1].body = u"theirs"_s;
    // Written by a program that knows nothing of us, while our change waits for its save.
    QFile file(libraryPath() + u".new"_s);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(encoded(elsewhere));
    file.close();
    QVERIFY(QFile::rename(libraryPath(), libraryPath() + u".old"_s));
    QVERIFY(QFile::rename(libraryPath() + u".new"_s, libraryPath()));

    QVERIFY(store.flush());
    const QStringList expected { u"A"_s, u"B edited here"_s, u"B (changed elsewhere)"_s, u"C"_s };
    QCOMPARE(titlesOf(store.prompts()), expected);
    QCOMPARE(onDisk(), store.prompts());
    QCOMPARE(store.prompts().at(2).body, u"theirs"_s);
}

// The store and another process (a second writer of the same kind, in a loop with random pauses) both add and delete
// prompts for a few hundred rounds; at the end the file holds every prompt either side added and did not delete,
// each exactly once.
void tst_SharedLibrary::twoWritersLoseNothing()
{
    constexpr int rounds = 300;
    writeLibrary({});
    PromptStore store(repository());
    ChildProcess other(QStringLiteral(LIBRARY_WRITER_HELPER), { folder(), QString::number(rounds), u"7"_s });
    QVERIFY(other.hasStarted());

    QRandomGenerator random(11);
    QStringList ours;
    for (int round = 0; round < rounds; ++round) {
        QTest::qWait(int(random.bounded(12)));
        const QString title = u"ours %1"_s.arg(round);
        store.add(title, u"written by the store"_s);
        ours.append(title);
        if (random.bounded(4) == 0) {
            const QString gone = ours.takeAt(random.bounded(ours.size()));
            const auto it = std::find_if(store.prompts().cbegin(), store.prompts().cend(),
                                         [&](const PromptSnippet& snippet) { return snippet.title == gone; });
            QVERIFY2(it != store.prompts().cend(), qPrintable(gone));
            store.deletePrompt(it->id);
        }
        if (round % 50 == 0)
            QVERIFY(store.flush());
    }
    QVERIFY(other.waitForExit());
    QCOMPARE(other.exitCode(), 0);
    QStringList theirs = QString::fromUtf8(other.readOutput()).split(u'\n', Qt::SkipEmptyParts);
    QVERIFY(theirs.size() > rounds / 2);

    QVERIFY(store.flush());
    // The other process's last write may still be on its way to us: flushing merges it, and a refresh shows it.
    store.refreshFromDisk();
    QTRY_VERIFY_WITH_TIMEOUT(!store.isDirty() && titlesOf(store.prompts()).size() == ours.size() + theirs.size(),
                             20000);

    QStringList expected = ours + theirs;
    expected.sort();
    QStringList inFile = titlesOf(onDisk());
    inFile.sort();
    QCOMPARE(inFile, expected);
    QStringList inStore = titlesOf(store.prompts());
    inStore.sort();
    QCOMPARE(inStore, expected);
}

void tst_SharedLibrary::staleTemporaryFilesGoAtStart()
{
    writeLibrary(before());
    const QString stale = folder() + u"/.prompts.json.0f1e2d3c4b5a6978.tmp"_s;
    const QString fresh = folder() + u"/.prompts.json.89abcdef01234567.tmp"_s;
    const QString unrelated = folder() + u"/.prompts.json.notes.tmp"_s;
    for (const QString& path : { stale, fresh, unrelated }) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{ half a libr");
        QVERIFY(file.flush());
        if (path != fresh)
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }

    PromptStore store(repository());
    QTRY_VERIFY(!QFile::exists(stale));
    QVERIFY(store.flush()); // everything queued before has run
    QVERIFY(QFile::exists(fresh));
    QVERIFY(QFile::exists(unrelated));
    QCOMPARE(store.prompts(), before());
}

void tst_SharedLibrary::symbolicLinksStay()
{
    // dotfiles/quillbox.json is the real file; the library folder holds a link to it.
    const QString target = m_dir->filePath(u"dotfiles/quillbox.json"_s);
    QVERIFY(QDir().mkpath(m_dir->filePath(u"dotfiles"_s)));
    QVERIFY(!repository().save(PromptDocument { 2, before() }, target));
    QVERIFY(QDir().mkpath(folder()));
    QVERIFY(QFile::link(target, libraryPath()));

    PromptStore store(repository());
    QCOMPARE(store.prompts(), before());
    store.add(u"Through the link"_s, u"body"_s);
    QVERIFY(store.flush());
    QCOMPARE(QFileInfo(libraryPath()).symLinkTarget(), target);
    QCOMPARE(titlesOf(repository().loadDocument(target).value().prompts).constLast(), u"Through the link"_s);

    // Another program writes the real file (by rename, beside it): the store sees it through the link.
    const QString next = target + u".new"_s;
    QVERIFY(!repository().save(PromptDocument { 2, theirs() }, next));
    QVERIFY(::rename(QFile::encodeName(next).constData(), QFile::encodeName(target).constData()) == 0);
    QTRY_COMPARE_WITH_TIMEOUT(titlesOf(store.prompts()), titlesOf(theirs()), 20000);
    QVERIFY(QFileInfo(libraryPath()).isSymLink());
}

void tst_SharedLibrary::libraryPathThatIsNotAFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a named pipe") << u"fifo"_s << u"Not a regular file (a named pipe)"_s;
    QTest::newRow("a link to an endless device") << u"device"_s << u"Not a regular file (a device)"_s;
}

// Refused at once with a clear error (a pipe would block the start for ever, an endless device would fill the
// memory); the built-in prompts are shown, and the path is kept aside like any unreadable file before a save.
void tst_SharedLibrary::libraryPathThatIsNotAFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QVERIFY(QDir().mkpath(folder()));
    if (kind == "fifo"_L1)
        QCOMPARE(::mkfifo(QFile::encodeName(libraryPath()).constData(), 0600), 0);
    else
        QVERIFY(QFile::link(u"/dev/zero"_s, libraryPath()));

    PromptStore store(repository());
    QCOMPARE(store.prompts(), PromptStore::defaultPrompts());
    QVERIFY(store.lastError());
    QVERIFY2(store.lastError()->startsWith(reason), qPrintable(*store.lastError()));
    QCOMPARE(store.lastErrorKind(), PromptStore::ErrorKind::reading);

    store.add(u"Saved after all"_s, u"body"_s);
    QVERIFY(store.flush());
    QCOMPARE(titlesOf(onDisk()).constLast(), u"Saved after all"_s);
    // The pipe or the link went aside; a link's target is never touched.
    QVERIFY(QFileInfo(libraryPath()).isFile() && !QFileInfo(libraryPath()).isSymLink());
    const QStringList kept
        = QDir(folder()).entryList({ u"prompts.json.unreadable-*"_s }, QDir::AllEntries | QDir::System);
    QCOMPARE(kept.size(), 1);
    if (kind == "device"_L1) {
        QCOMPARE(QFileInfo(folder() + u'/' + kept.first()).symLinkTarget(), u"/dev/zero"_s);
        struct stat device
        {
        };
        QCOMPARE(::stat("/dev/zero", &device), 0);
        QVERIFY(S_ISCHR(device.st_mode));
    }
}

QTEST_GUILESS_MAIN(tst_SharedLibrary)
#include "tst_SharedLibrary.moc"
