// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "StorageTestSupport.h"
#include "storage/PromptPersistenceCoordinator.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>
#include <cerrno>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace StorageTestSupport;

// Exercises queued and blocking saves against a real folder, then checks the bytes on disk, the
// order and thread of the completions, and what happens when the context object or the coordinator
// goes away early. A queued save hands its completion to the context's thread, so a test sees it
// only once that thread processes events, through QTRY_* polling or sendPostedEvents(). A blocking
// save returns after the saves queued before it, and several tests use it as a barrier for that
// reason. An empty SaveResult means success throughout.
class tst_PromptPersistenceCoordinator : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void backToBackSavesLeaveTheLastDocument();
    void completionRunsOnContextThread_data();
    void completionRunsOnContextThread();
    void saveSynchronouslyWaitsForEarlierSaves();
    void completionSkippedWhenContextIsGone_data();
    void completionSkippedWhenContextIsGone();
    void readOnlyFolderFailsBothWays();
    void destructorRunsQueuedWrites();
    void workerThreadYieldsToInterface();

private:
    // Replaced before every test row. Assigning the new object destroys the previous one, which
    // deletes its folder from disk.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_PromptPersistenceCoordinator::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void tst_PromptPersistenceCoordinator::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void tst_PromptPersistenceCoordinator::backToBackSavesLeaveTheLastDocument()
{
    const PromptRepository repository(m_dir->filePath(u"Quillbox"_s));
    PromptPersistenceCoordinator coordinator(repository);
    // The first document is far larger than the second, so if the writes overlapped or changed
    // places, the large one could finish last and stay on disk.
    const PromptDocument first = makeDocument(50, 2000, u'1');
    const PromptDocument second = makeDocument(2, 10, u'2');
    QStringList completed;

    coordinator.save(first, {}, this, [&](const PromptPersistenceCoordinator::Outcome& outcome) {
        // A SaveResult that tests true holds an error, so the condition below reads the opposite
        // way from a success flag.
        const SaveResult result = outcome.error;
        completed.append(result ? u"failed"_s : u"first"_s);
    });
    coordinator.save(second, {}, this, [&](const PromptPersistenceCoordinator::Outcome& outcome) {
        const SaveResult result = outcome.error;
        completed.append(result ? u"failed"_s : u"second"_s);
    });

    // Polling runs this thread's event loop, which delivers the completions. A failed save puts
    // "failed" in the list, so the comparison can never match and the test ends in a timeout that
    // shows the list.
    QTRY_COMPARE(completed, QStringList({ u"first"_s, u"second"_s }));
    QCOMPARE(readBytes(repository.filePath()), encoded(second));
    // Nothing but the library file, in the repository's folder only.
    QCOMPARE(folderEntries(m_dir->path()), QStringList { u"Quillbox"_s });
    QCOMPARE(folderEntries(repository.directoryPath()), QStringList { u"prompts.json"_s });
}

void tst_PromptPersistenceCoordinator::completionRunsOnContextThread_data()
{
    QTest::addColumn<bool>("contextOnOwnThread");

    QTest::newRow("main thread") << false;
    QTest::newRow("a thread of its own") << true;
}

void tst_PromptPersistenceCoordinator::completionRunsOnContextThread()
{
    QFETCH(bool, contextOnOwnThread);
    const PromptRepository repository(m_dir->path());
    PromptPersistenceCoordinator coordinator(repository);
    QThread contextThread;
    QObject context;
    if (contextOnOwnThread) {
        // Moved before the thread starts. A call posted to the object early just waits until the
        // thread's event loop is running.
        context.moveToThread(&contextThread);
        contextThread.start();
    }
    // Destroying a running QThread aborts the program, so this guard, declared after the thread
    // and the context, stops it before either is destroyed, also when a check returns early. In
    // the main-thread row the thread never started and both calls return at once.
    const auto stop = qScopeGuard([&] {
        contextThread.quit();
        contextThread.wait();
    });
    // Atomic because the completion may store it on contextThread while this thread polls it.
    std::atomic<QThread*> ranOn = nullptr;

    coordinator.save(makeDocument(1, 1), {}, &context,
                     [&](const PromptPersistenceCoordinator::Outcome&) { ranOn = QThread::currentThread(); });

    QTRY_VERIFY(ranOn.load() != nullptr);
    QCOMPARE(ranOn.load(), contextOnOwnThread ? &contextThread : QThread::currentThread());
}

void tst_PromptPersistenceCoordinator::saveSynchronouslyWaitsForEarlierSaves()
{
    const PromptRepository repository(m_dir->path());
    PromptPersistenceCoordinator coordinator(repository);
    const PromptDocument queued = makeDocument(50, 2000, u'q');
    const PromptDocument flushed = makeDocument(1, 5, u'f');
    // A plain int is enough: the context is this object, so completions run on the test's own
    // thread, and only while it processes events.
    int completed = 0;
    // Ten large writes ahead of one tiny blocking save: if it jumped the queue, a later large
    // write would replace its content.
    constexpr int queuedSaves = 10;
    for (int i = 0; i < queuedSaves; ++i)
        coordinator.save(queued, {}, this, [&](const PromptPersistenceCoordinator::Outcome& outcome) {
            const SaveResult result = outcome.error;
            completed += result ? 0 : 1;
        });

    QCOMPARE(coordinator.saveSynchronously(flushed, {}).error, SaveResult());

    // Every earlier write has run: its completion is already waiting in this thread's queue.
    QCOMPARE(readBytes(repository.filePath()), encoded(flushed));
    QCoreApplication::sendPostedEvents();
    QCOMPARE(completed, queuedSaves);
    QCOMPARE(readBytes(repository.filePath()), encoded(flushed));
}

void tst_PromptPersistenceCoordinator::completionSkippedWhenContextIsGone_data()
{
    QTest::addColumn<bool>("goneBeforeWrite");

    QTest::newRow("destroyed while the write is queued") << true;
    QTest::newRow("destroyed after the completion was posted") << false;
}

void tst_PromptPersistenceCoordinator::completionSkippedWhenContextIsGone()
{
    QFETCH(bool, goneBeforeWrite);
    const PromptRepository repository(m_dir->path());
    PromptPersistenceCoordinator coordinator(repository);
    const PromptDocument document = makeDocument(30, 2000);
    // Created with new and no parent because the moment of its deletion is what the two rows vary.
    auto* context = new QObject;
    bool ran = false;

    coordinator.save(document, {}, context, [&](const PromptPersistenceCoordinator::Outcome&) { ran = true; });
    if (goneBeforeWrite) {
        delete context;
        // The write still happens.
        QTRY_COMPARE(readBytes(repository.filePath()), encoded(document));
        // The file can already match while the worker is still busy with that save's completion. A
        // blocking save queued behind it returns only after that step, so a wrongly posted call
        // would be caught by the check below.
        QCOMPARE(coordinator.saveSynchronously(document, {}).error, SaveResult());
    } else {
        // Makes sure the completion is already posted when the context is deleted. Destroying a
        // QObject discards the events still waiting for it.
        QCOMPARE(coordinator.saveSynchronously(document, {}).error, SaveResult());
        delete context;
    }
    // The completion, if one was posted, is delivered now.
    QCoreApplication::sendPostedEvents();

    QVERIFY(!ran);
    QCOMPARE(readBytes(repository.filePath()), encoded(document));
}

void tst_PromptPersistenceCoordinator::readOnlyFolderFailsBothWays()
{
    const QString folder = m_dir->filePath(u"Quillbox"_s);
    QVERIFY(QDir(m_dir->path()).mkdir(u"Quillbox"_s));
    const PromptRepository repository(folder);
    const PromptDocument old = makeDocument(2, 10, u'o');
    // Saved while the folder is still writable, so that the end of the test can show that both
    // failing saves left it intact.
    QCOMPARE(repository.save(old, repository.filePath()), SaveResult());

    // Root writes through permission bits, so it gets a read-only volume; anyone else a 0555 folder.
    ScopedMount mount;
    int expectedErrno = EROFS;
    // Read-only is a property of a mount, so the folder is first bound onto itself to become one.
    // If binding is not permitted, clearing the write bits has a similar effect but a different
    // error: EACCES instead of EROFS.
    if (mount.bind(folder, folder) == 0) {
        QCOMPARE(mount.remount({}, MS_BIND | MS_RDONLY), 0);
    } else if (::geteuid() != 0) {
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
        expectedErrno = EACCES;
    } else {
        QSKIP("Could not make the folder read-only.");
    }
    const auto restore = qScopeGuard([&] {
        // Unmounted first, because chmod fails on a read-only mount. The write bit has to come
        // back or the temporary folder could not be emptied and removed.
        mount.unmount();
        ::chmod(QFile::encodeName(folder).constData(), 0755);
    });
    PromptPersistenceCoordinator coordinator(repository);
    // Two layers: the outer optional tells whether the completion has run, the SaveResult inside
    // whether the save failed.
    std::optional<SaveResult> asynchronous;

    coordinator.save(makeDocument(3, 10), {}, this, [&](const PromptPersistenceCoordinator::Outcome& outcome) {
        const SaveResult result = outcome.error;
        asynchronous = result;
    });
    const SaveResult synchronous = coordinator.saveSynchronously(makeDocument(4, 10), {}).error;

    QTRY_VERIFY(asynchronous.has_value());
    // The queued and the blocking path must report the same error number and text for the same
    // cause.
    for (const SaveResult& result : { *asynchronous, synchronous }) {
        QVERIFY(result);
        QCOMPARE(result->errorNumber(), expectedErrno);
        QCOMPARE(result->errorDescription(), platformText(expectedErrno));
    }
    QCOMPARE(readBytes(repository.filePath()), encoded(old));
    QCOMPARE(folderEntries(folder), QStringList { u"prompts.json"_s });
}

void tst_PromptPersistenceCoordinator::destructorRunsQueuedWrites()
{
    const PromptRepository repository(m_dir->path());
    QList<PromptDocument> documents;
    // Second arguments run from 1000 to 1004, so the last document can be told from the four
    // before it.
    for (int i = 0; i < 5; ++i)
        documents.append(makeDocument(20, 1000 + i));
    int completed = 0;

    {
        // The scope ends right after the loop, so the destructor meets saves that are still queued
        // and must run them instead of dropping them. The counter lives outside the scope because
        // completions arrive later.
        PromptPersistenceCoordinator coordinator(repository);
        for (const PromptDocument& document : documents)
            coordinator.save(document, {}, this, [&](const PromptPersistenceCoordinator::Outcome& outcome) {
                const SaveResult result = outcome.error;
                completed += result ? 0 : 1;
            });
    }

    // Joined: every write has run, the last document is on disk, and every completion is on its way.
    QCOMPARE(readBytes(repository.filePath()), encoded(documents.last()));
    QCoreApplication::sendPostedEvents();
    QCOMPARE(completed, documents.size());
}

// The nice value of the thread named after the coordinator, read back from the kernel; nullopt while there is none.
static std::optional<int> workerNice()
{
    // Each entry is one thread of this process. Linux keeps a nice value per thread, so asking for
    // the process would not show the worker's.
    const QDir tasks(u"/proc/self/task"_s);
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // The kernel ends comm with a newline, which trimmed() removes before the comparison.
        if (readBytes(tasks.filePath(task + u"/comm"_s)).trimmed() != PromptPersistenceCoordinator::threadName)
            continue;
        // Field 19 of stat is the nice value; the name in field 2 has no spaces here.
        const QList<QByteArray> fields = readBytes(tasks.filePath(task + u"/stat"_s)).split(' ');
        // Field 19 is index 18. Text with fewer fields, such as an empty read, which splits into a
        // single field, gives nullopt instead of an index out of range.
        return fields.size() > 18 ? std::optional<int>(fields[18].toInt()) : std::nullopt;
    }
    return std::nullopt;
}

void tst_PromptPersistenceCoordinator::workerThreadYieldsToInterface()
{
    // A joined thread's /proc entry goes away a moment after the join returns.
    QTRY_VERIFY(!workerNice());
    // A test run started below normal already keeps its own, lower priority.
    const int expected = qMax(PromptPersistenceCoordinator::workerNice, ::getpriority(PRIO_PROCESS, 0));
    {
        PromptPersistenceCoordinator coordinator(PromptRepository(m_dir->path()));
        // No save is requested here, so the worker has to start with the coordinator itself.
        // Polling covers the moment until its name and nice value show up.
        QTRY_COMPARE(workerNice(), std::optional<int>(expected));
    }
    QTRY_VERIFY(!workerNice());
}

// Provides a main() with a QCoreApplication, which gives the tests an event loop without needing a
// display.
QTEST_GUILESS_MAIN(tst_PromptPersistenceCoordinator)
#include "tst_PromptPersistenceCoordinator.moc"
