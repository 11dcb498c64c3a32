// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "StorageTestSupport.h"
#include "storage/PromptRepository.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;
using namespace StorageTestSupport;

namespace {

enum class Fault
{
    diskFull,
    readOnlyVolume,
    readOnlyVolumeNoFolderYet,
    permissionDenied,
    fileSizeLimit,
    dataSyncFails,
    renameFails,
    folderSyncFails,
};

struct HelperRun
{
    int exitCode = -1;
    QString output;
};

const QString helperPath = QStringLiteral(QUILLBOX_SAVE_HELPER);
// Set for the run that main() starts in a namespace of its own, so that it does not start another.
constexpr char inMountNamespace[] = "QUILLBOX_FAULT_TESTS_IN_MOUNT_NAMESPACE";

} // namespace

// Real faults, each caused for real: a full tmpfs, read-only mounts, a writer without privileges, a file size limit,
// and errors injected with strace into exactly one system call of a helper process. Every one of them runs wherever
// the suite runs: main() gives a user that may not mount a namespace where it may, and a missing tool or a fault that
// cannot be set up fails the test rather than skipping it.
class tst_PromptRepositoryFaults : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void faultLeavesOldFileIntact_data();
    void faultLeavesOldFileIntact();
    void syncsFileThenNameThenEveryNewFolder();
    void keepAsideCopiesWhenFileCannotMove();
    void killedWriterLeavesCompleteDocument();

private:
    QString writeDocument(const QString& name, const PromptDocument& document);
    HelperRun runHelper(const QStringList& arguments, const QStringList& straceOptions = {});

    QTemporaryDir m_documents;
    QString m_strace;
};

void tst_PromptRepositoryFaults::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_documents.isValid());
    QVERIFY2(QFileInfo(helperPath).isExecutable(), qPrintable(helperPath));
    m_strace = QStandardPaths::findExecutable(u"strace"_s);
}

QString tst_PromptRepositoryFaults::writeDocument(const QString& name, const PromptDocument& document)
{
    const QString path = m_documents.filePath(name);
    return writeBytes(path, encoded(document)) ? path : QString();
}

HelperRun tst_PromptRepositoryFaults::runHelper(const QStringList& arguments, const QStringList& straceOptions)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    if (straceOptions.isEmpty()) {
        process.start(helperPath, arguments);
    } else {
        // LeakSanitizer refuses to run under ptrace and would end a sanitizer build's helper with an error.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const QString sanitizer = environment.value(u"ASAN_OPTIONS"_s);
        environment.insert(u"ASAN_OPTIONS"_s, sanitizer + (sanitizer.isEmpty() ? u""_s : u":"_s) + u"detect_leaks=0"_s);
        process.setProcessEnvironment(environment);
        process.start(m_strace, straceOptions + QStringList { helperPath } + arguments);
    }
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return { process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed() };
}

// A macro, so that the failure leaves the test function itself.
#define REQUIRE_MOUNT(mountCall)                                                                                       \
    do {                                                                                                               \
        const int mountError = (mountCall);                                                                            \
        QVERIFY2(mountError == 0, qPrintable(u"mount: "_s + platformText(mountError)));                                \
    } while (false)

void tst_PromptRepositoryFaults::faultLeavesOldFileIntact_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<int>("expectedErrno");
    QTest::addColumn<bool>("newContentInPlace");

    QTest::newRow("disk full") << Fault::diskFull << ENOSPC << false;
    QTest::newRow("read-only volume") << Fault::readOnlyVolume << EROFS << false;
    QTest::newRow("read-only volume, folder not created yet") << Fault::readOnlyVolumeNoFolderYet << EROFS << false;
    QTest::newRow("no write permission on the folder") << Fault::permissionDenied << EACCES << false;
    QTest::newRow("file size limit") << Fault::fileSizeLimit << EFBIG << false;
    QTest::newRow("fdatasync fails") << Fault::dataSyncFails << EIO << false;
    QTest::newRow("rename fails") << Fault::renameFails << EIO << false;
    // The new name is in place when the folder sync fails; the save still fails, as it is not known durable.
    QTest::newRow("folder fsync fails") << Fault::folderSyncFails << EIO << true;
}

void tst_PromptRepositoryFaults::faultLeavesOldFileIntact()
{
    QFETCH(Fault, fault);
    QFETCH(int, expectedErrno);
    QFETCH(bool, newContentInPlace);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    QString folder = root.filePath(u"Quillbox"_s);
    QVERIFY(QDir(root.path()).mkdir(u"Quillbox"_s));
    const PromptDocument oldDocument = makeDocument(3, 100);
    // Far beyond the 64 KiB of the small volume and the 4 KiB size limit.
    const PromptDocument newDocument = makeDocument(40, 4000, u'n');
    const QString newDocumentFile = writeDocument(u"new.json"_s, newDocument);
    QVERIFY(!newDocumentFile.isEmpty());

    ScopedMount mount;
    QStringList options;
    QStringList strace;
    const QStringList straceQuietly { u"-f"_s, u"-qq"_s, u"-o"_s, u"/dev/null"_s, u"-e"_s };
    switch (fault) {
    case Fault::diskFull:
        REQUIRE_MOUNT(mount.mountTmpfs(folder, "size=64k,mode=0755"));
        break;
    case Fault::readOnlyVolume:
        REQUIRE_MOUNT(mount.mountTmpfs(folder, "mode=0755"));
        break;
    case Fault::readOnlyVolumeNoFolderYet:
        REQUIRE_MOUNT(mount.mountTmpfs(folder, "mode=0755"));
        QCOMPARE(mount.remount({}, MS_RDONLY), 0);
        folder += u"/Library/Quillbox"_s;
        break;
    case Fault::permissionDenied:
        // Root passes permission bits by its capabilities, and so does root of the namespace main() may have moved
        // the test into, which cannot switch to another user: the helper drops every capability, and is then
        // refused to create a file in the 0555 folder like any owner of it.
        options = QStringList { u"--drop-capabilities"_s };
        break;
    case Fault::fileSizeLimit:
        options = QStringList { u"--fsize-limit"_s, u"4096"_s };
        break;
    case Fault::dataSyncFails:
    case Fault::renameFails:
    case Fault::folderSyncFails:
        QVERIFY2(!m_strace.isEmpty(), "strace is not installed (scripts/install-deps.sh installs it)");
        // Only the first matching call fails; the helper makes exactly one of each into an existing folder.
        strace = straceQuietly
            + QStringList { fault == Fault::dataSyncFails     ? u"inject=fdatasync:error=EIO:when=1"_s
                                : fault == Fault::renameFails ? u"inject=rename,renameat,renameat2:error=EIO:when=1"_s
                                                              : u"inject=fsync:error=EIO:when=1"_s };
        break;
    }

    const PromptRepository repository(folder);
    const bool hasOldFile = fault != Fault::readOnlyVolumeNoFolderYet;
    if (hasOldFile) {
        QCOMPARE(repository.save(oldDocument, repository.filePath()), SaveResult());
        if (fault == Fault::readOnlyVolume)
            QCOMPARE(mount.remount({}, MS_RDONLY), 0);
        if (fault == Fault::permissionDenied)
            QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    }
    const QStringList entriesBefore = folderEntries(folder);

    const HelperRun failed = runHelper(QStringList { u"save"_s, folder, newDocumentFile } + options, strace);
    if (failed.exitCode == 3)
        QFAIL(qPrintable(u"The helper could not set up the fault: "_s + failed.output));

    QCOMPARE(failed.output, u"error %1 %2"_s.arg(expectedErrno).arg(platformText(expectedErrno)));
    QCOMPARE(failed.exitCode, 1);
    if (hasOldFile)
        QCOMPARE(readBytes(repository.filePath()), encoded(newContentInPlace ? newDocument : oldDocument));
    QCOMPARE(folderEntries(folder), entriesBefore);

    // Clear the fault: the next save goes through.
    switch (fault) {
    case Fault::diskFull:
        QCOMPARE(mount.remount("size=4m", 0), 0);
        break;
    case Fault::readOnlyVolume:
    case Fault::readOnlyVolumeNoFolderYet:
        QCOMPARE(mount.remount({}, 0), 0);
        break;
    case Fault::permissionDenied:
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
        break;
    case Fault::fileSizeLimit:
        options.clear();
        break;
    case Fault::dataSyncFails:
    case Fault::renameFails:
    case Fault::folderSyncFails:
        strace.clear();
        break;
    }
    const HelperRun next = runHelper(QStringList { u"save"_s, folder, newDocumentFile } + options, strace);
    QCOMPARE(next.output, u"ok"_s);
    QCOMPARE(readBytes(repository.filePath()), encoded(newDocument));
    QCOMPARE(folderEntries(folder), QStringList { u"prompts.json"_s });
}

// The order is what makes a save survive a power cut: data synced before the rename, the folder synced after
// it, and each newly created folder's name synced in its parent. Read from a trace of the real system calls.
void tst_PromptRepositoryFaults::syncsFileThenNameThenEveryNewFolder()
{
    QVERIFY2(!m_strace.isEmpty(), "strace is not installed (scripts/install-deps.sh installs it)");
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString folder = root.filePath(u"new/levels/Quillbox"_s);
    const QString document = writeDocument(u"order.json"_s, makeDocument(2, 10));
    const QString tracePath = m_documents.filePath(u"trace.txt"_s);

    const HelperRun run
        = runHelper({ u"save"_s, folder, document },
                    { u"-f"_s, u"-qq"_s, u"-y"_s, u"-o"_s, tracePath, u"-e"_s,
                      u"trace=mkdir,mkdirat,openat,fdatasync,fsync,close,rename,renameat,renameat2"_s });
    QCOMPARE(run.output, u"ok"_s);

    const QStringList lines = QString::fromLocal8Bit(readBytes(tracePath)).split(u'\n');
    // The first line at or after `from` that matches; -1 also when `from` is -1, an earlier step not found.
    const auto find = [&](const QString& pattern, qsizetype from = 0) {
        if (from < 0)
            return qsizetype(-1);
        const QRegularExpression expression(pattern);
        for (qsizetype i = from; i < lines.size(); ++i) {
            if (expression.match(lines[i]).hasMatch())
                return i;
        }
        return qsizetype(-1);
    };
    const QString rootPath = QRegularExpression::escape(root.path());
    const QString temporary = rootPath + uR"(/new/levels/Quillbox/\.prompts\.json\.[0-9a-f]+\.tmp)"_s;

    const qsizetype dataSync = find(uR"(fdatasync\(\d+<)"_s + temporary + uR"(>\) += 0)"_s);
    const qsizetype closed = find(uR"(close\(\d+<)"_s + temporary + uR"(>\) += 0)"_s, dataSync);
    const qsizetype renamed = find(uR"(rename(at2?)?\(.*"prompts\.json".*\) += 0)"_s, closed);
    const qsizetype folderSync = find(uR"(fsync\(\d+<)"_s + rootPath + uR"(/new/levels/Quillbox>\) += 0)"_s, renamed);
    QVERIFY2(dataSync >= 0 && closed > dataSync && renamed > closed && folderSync > renamed,
             qPrintable(lines.join(u'\n')));
    for (const QString& parent : { uR"(/new/levels)"_s, uR"(/new)"_s, QString() })
        QVERIFY2(find(uR"(fsync\(\d+<)"_s + rootPath + parent + uR"(>\) += 0)"_s, renamed) > folderSync,
                 qPrintable(parent + u'\n' + lines.join(u'\n')));
}

void tst_PromptRepositoryFaults::keepAsideCopiesWhenFileCannotMove()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const PromptRepository repository(root.path());
    // A file bind-mounted onto the library's name cannot be renamed (EBUSY): its bytes are copied instead.
    QVERIFY(writeBytes(m_documents.filePath(u"mounted.json"_s), "{ \"broken\""));
    QVERIFY(writeBytes(repository.filePath(), QByteArray()));
    ScopedMount mount;
    REQUIRE_MOUNT(mount.bind(m_documents.filePath(u"mounted.json"_s), repository.filePath()));

    const auto kept = repository.keepAside(repository.filePath());

    QVERIFY2(kept, qPrintable(kept ? QString() : kept.error().errorDescription()));
    QCOMPARE(readBytes(kept.value()), QByteArray("{ \"broken\""));
    QCOMPARE(readBytes(repository.filePath()), QByteArray("{ \"broken\""));
    QCOMPARE(folderEntries(root.path()), QStringList({ u"prompts.json"_s, QFileInfo(kept.value()).fileName() }));
}

// SIGKILL at random moments of a loop of saves: whenever the writer dies, the file is one complete document.
void tst_PromptRepositoryFaults::killedWriterLeavesCompleteDocument()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const PromptRepository repository(root.path());
    const PromptDocument first = makeDocument(30, 2000, u'a');
    const PromptDocument second = makeDocument(3, 50, u'b');
    const QString firstFile = writeDocument(u"first.json"_s, first);
    const QString secondFile = writeDocument(u"second.json"_s, second);
    QCOMPARE(repository.save(first, repository.filePath()), SaveResult());

    QRandomGenerator random(20261216);
    int seenFirst = 0;
    int seenSecond = 0;
    QElapsedTimer elapsed;
    elapsed.start();
    constexpr int rounds = 300;
    int round = 0;
    // The budget only bounds how many rounds run on a slow machine; it never fails the test.
    for (; round < rounds && (round < 40 || elapsed.elapsed() < 20000); ++round) {
        QProcess writer;
        writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        writer.start(helperPath, { u"alternate"_s, root.path(), firstFile, secondFile });
        QVERIFY(writer.waitForStarted(-1));
        while (!writer.canReadLine())
            QVERIFY2(writer.waitForReadyRead(-1), "the writer ended before it started saving");
        QCOMPARE(writer.readLine(), QByteArray("saving\n"));
        // Zero to two complete saves, then a moment that falls anywhere in the following one(s).
        for (int saves = int(random.bounded(3)); saves > 0; --saves) {
            while (!writer.canReadLine())
                QVERIFY2(writer.waitForReadyRead(-1), "the writer ended while saving");
            QCOMPARE(writer.readLine(), QByteArray("saved\n"));
        }
        QThread::usleep(random.bounded(4000));
        writer.kill();
        QVERIFY(writer.waitForFinished(-1));
        QCOMPARE(writer.exitStatus(), QProcess::CrashExit);

        const QByteArray bytes = readBytes(repository.filePath());
        if (bytes == encoded(first))
            ++seenFirst;
        else if (bytes == encoded(second))
            ++seenSecond;
        else
            QFAIL(qPrintable(
                u"after kill %1 the file holds %2 bytes of neither document"_s.arg(round).arg(bytes.size())));
    }
    qInfo("%d kills: %d times the first document, %d times the second", round, seenFirst, seenSecond);
    QVERIFY(seenFirst > 0);
    QVERIFY(seenSecond > 0);
}

// mount() needs CAP_SYS_ADMIN. A process without it (anyone's but root's) may still mount as root of a user namespace
// of its own, in a mount namespace that namespace owns: util-linux's `unshare -Urm` makes both. main() probes with a
// real tmpfs mount and, when that is refused, runs this same binary with the same arguments that way.
namespace {

bool mountRefused()
{
    QTemporaryDir folder;
    ScopedMount probe;
    return folder.isValid() && probe.mountTmpfs(folder.path(), "size=4k") == EPERM;
}

// exec, not a child process: the run in the namespace keeps this process id, so ctest's timeout stops it and its
// exit code is the test's. Returns only when unshare cannot be started.
int runInMountNamespace(int argc, char** argv)
{
    QList<QByteArray> arguments { "unshare", "-Urm", QFile::encodeName(QFile::symLinkTarget(u"/proc/self/exe"_s)) };
    for (int i = 1; i < argc; ++i)
        arguments.append(argv[i]);
    std::vector<char*> pointers;
    for (QByteArray& argument : arguments)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    std::fprintf(stderr, "mount() is not permitted here: running again in a new user and mount namespace, as %s\n",
                 arguments.join(' ').constData());
    ::setenv(inMountNamespace, "1", 1);
    ::execvp(pointers[0], pointers.data());
    std::fprintf(stderr, "could not start unshare: %s (package util-linux; scripts/install-deps.sh installs it)\n",
                 std::strerror(errno));
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet(inMountNamespace) && mountRefused())
        return runInMountNamespace(argc, argv);
    QCoreApplication application(argc, argv);
    tst_PromptRepositoryFaults test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_PromptRepositoryFaults.moc"
