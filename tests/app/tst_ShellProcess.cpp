// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/SingleInstance.h"
#include "storage/PromptRepository.h"
#include "store/PromptStore.h"
#include "support/ChildProcess.h"
#include "support/SandboxHome.h"

#include <QLockFile>
#include <QTest>
#include <csignal>

using namespace Qt::StringLiterals;

// The real quillbox binary on the offscreen platform: the first start, ending it with SIGTERM, and what a second
// launch does. A run reports what its shell does on stderr (QUILLBOX_DEBUG_SHELL), "window shown" among it.
class tst_ShellProcess : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstStartWritesTheBuiltInLibraryAndSigtermEndsIt();
    void secondLaunchShowsTheRunningWindowAndExits();
    void launchesOnOtherLibrariesRunSideBySide();
    void unreachableRunningInstanceIsAnError();
};

namespace {

const QString binary = QStringLiteral(QUILLBOX_BINARY);
const QString windowShown = u"quillbox-shell: window shown"_s;
constexpr int startTimeoutMs = ChildProcess::waitTimeoutMs;

} // namespace

void tst_ShellProcess::firstStartWritesTheBuiltInLibraryAndSigtermEndsIt()
{
    SandboxHome home;
    QVERIFY(home.isValid());
    const PromptRepository repository(home.libraryDirectory());

    ChildProcess quillbox(binary, {}, home.environment());
    QVERIFY(quillbox.isRunning());
    // The library is read from disk below, so wait for the window first: building it creates the
    // store, which writes the built-in prompts.
    QTRY_COMPARE_WITH_TIMEOUT(quillbox.errorLineCount(windowShown), 1, startTimeoutMs);

    const auto document = repository.loadDocument(repository.filePath());
    QVERIFY2(document.hasValue(), qPrintable(quillbox.errorOutput()));
    QStringList titles;
    for (const PromptSnippet& prompt : document.value().prompts)
        titles.append(prompt.title);
    QStringList builtInTitles;
    for (const PromptSnippet& prompt : PromptStore::defaultPrompts())
        builtInTitles.append(prompt.title);
    QCOMPARE(titles, builtInTitles);

    // A process killed by the default action of SIGTERM would be reported as a crash exit.
    // NormalExit with code 0 therefore shows that the app caught the signal and left through its
    // own shutdown.
    QVERIFY(quillbox.signal(SIGTERM));
    QVERIFY(quillbox.waitForExit());
    QCOMPARE(quillbox.exitStatus(), QProcess::NormalExit);
    QCOMPARE(quillbox.exitCode(), 0);
}

void tst_ShellProcess::secondLaunchShowsTheRunningWindowAndExits()
{
    SandboxHome home;
    QVERIFY(home.isValid());
    ChildProcess first(binary, {}, home.environment());
    // The first run must be up before the second starts, or either of them could become the
    // running instance. This also fixes the count at 1 for the comparison at the end.
    QTRY_COMPARE_WITH_TIMEOUT(first.errorLineCount(windowShown), 1, startTimeoutMs);

    ChildProcess second(binary, {}, home.environment());
    QVERIFY(second.waitForExit());
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);

    QVERIFY(first.isRunning());
    // Counted on the first run's stderr: one line from its own start, one from the second launch's
    // request. It is polled because the second process may exit before the first has printed its
    // line.
    QTRY_COMPARE_WITH_TIMEOUT(first.errorLineCount(windowShown), 2, startTimeoutMs);
}

void tst_ShellProcess::launchesOnOtherLibrariesRunSideBySide()
{
    SandboxHome home;
    QVERIFY(home.isValid());
    ChildProcess first(binary, {}, home.environment(u"data-one"_s));
    QTRY_COMPARE_WITH_TIMEOUT(first.errorLineCount(windowShown), 1, startTimeoutMs);

    // Same user, same runtime folder, another library.
    ChildProcess second(binary, {}, home.environment(u"data-two"_s));
    // Waiting on the second run's own output shows that it opened a window itself instead of
    // handing over and exiting.
    QTRY_COMPARE_WITH_TIMEOUT(second.errorLineCount(windowShown), 1, startTimeoutMs);

    QVERIFY(first.isRunning());
    QVERIFY(second.isRunning());
    // Still 1: a launch that had mistaken this run for its own instance would have made it show
    // its window again, giving 2.
    QCOMPARE(first.errorLineCount(windowShown), 1);
    QVERIFY(QFile::exists(PromptRepository(home.libraryDirectory(u"data-one"_s)).filePath()));
    QVERIFY(QFile::exists(PromptRepository(home.libraryDirectory(u"data-two"_s)).filePath()));
}

void tst_ShellProcess::unreachableRunningInstanceIsAnError()
{
    SandboxHome home;
    QVERIFY(home.isValid());
    // The lock is held by a live process (this test) that answers nobody: a launch must not become a second
    // writer of that library.
    const SingleInstance names(home.libraryDirectory(), home.runtimeDirectory());
    // The instance object is never started and only supplies the path. Library and runtime folder
    // must be the ones the child gets from its environment, since another library would give
    // another lock file and the launch would succeed.
    QLockFile held(names.lockFilePath());
    // Taken without waiting, and kept until the method returns, so the child finds it held for its
    // whole run.
    QVERIFY(held.tryLock(0));

    ChildProcess quillbox(binary, {}, home.environment());
    QVERIFY(quillbox.waitForExit());
    QCOMPARE(quillbox.exitStatus(), QProcess::NormalExit);
    // Together with the NormalExit check this tells a deliberate refusal from a crash.
    QVERIFY(quillbox.exitCode() != 0);
    QVERIFY2(quillbox.errorOutput().contains(u"already running"), qPrintable(quillbox.errorOutput()));
    // The refused launch must give up before its store writes the built-in library.
    QVERIFY(!QFile::exists(PromptRepository(home.libraryDirectory()).filePath()));
}

// No GUI application is needed here, since the windows belong to the child processes, but the
// polling waits still need an event loop.
QTEST_GUILESS_MAIN(tst_ShellProcess)
#include "tst_ShellProcess.moc"
