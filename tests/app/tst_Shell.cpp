// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/PopupWindow.h"
#include "app/QuillboxApp.h"
#include "app/SingleInstance.h"
#include "app/TrayController.h"
#include "design/MessageAlert.h"
#include "storage/PromptRepository.h"
#include "storage/RecoveryFiles.h"
#include "store/PromptStore.h"
#include "views/AlertTestSupport.h"
#include "views/QuillboxRootView.h"
#include "views/StoreErrorAlert.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLockFile>
#include <QMenu>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <thread>

using namespace Qt::StringLiterals;

class tst_Shell : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void popupHidesWhenAnotherWindowIsActivated();
    void popupStaysWhileItsOwnWindowIsOpen_data();
    void popupStaysWhileItsOwnWindowIsOpen();
    void ordinaryWindowStaysWhenDeactivated();

    void withoutTrayTheWindowIsAnOrdinaryWindow();
    void closingTheWindowKeepsTheAppRunning();
    void endingTheAppWritesPendingChanges_data();
    void endingTheAppWritesPendingChanges();

    void failedFinalSaveKeepsTheUnsavedLibrary_data();
    void failedFinalSaveKeepsTheUnsavedLibrary();
    void quitWhenSavingFailsAsksFirst();
    void quitQuestionIsAnAlertInTheWindow_data();
    void quitQuestionIsAnAlertInTheWindow();
    void unreadableLibraryIsReportedInTheWindow();

    void laterLaunchHandsOverToTheRunningOne();
    void sameLibraryThroughALinkIsOneInstance();
    void withoutRuntimeFolderTheLockStaysPrivate();
    void otherLibraryFoldersDoNotMeet();
    void lockOfAProcessThatHasGoneIsTakenOver();
    void unreachableOwnerIsReported();

private:
    // Settings and autostart entries of the apps built here go to a folder of the test.
    QTemporaryDir m_home;

    // Runs the application's event loop until it ends, or fails the test if it does not within a generous time.
    static int runEventLoop();
};

namespace {

// Stands for another application's window: not a child of the popup.
struct ForeignWindow : QWidget
{
    ForeignWindow() { resize(200, 100); }
    void bringToFront()
    {
        show();
        activateWindow();
    }
};

struct QuitEventWatcher : QObject
{
    QuitEventWatcher() { qApp->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == qApp && event->type() == QEvent::Quit)
            seen = true;
        return QObject::eventFilter(watched, event);
    }
    bool seen = false;
};

void popUp(PopupWindow& popup)
{
    popup.setContent(new QLabel(u"content"_s));
    popup.popUp(QRect(100, 100, PopupWindow::defaultWidth, PopupWindow::defaultHeight));
}

} // namespace

void tst_Shell::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_home.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(u"config"_s)));
    qputenv("XDG_STATE_HOME", QFile::encodeName(m_home.filePath(u"state"_s)));
}

int tst_Shell::runEventLoop()
{
    // A safety net only: the loop normally ends within milliseconds.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    watchdog.start(30000);
    return QCoreApplication::exec();
}

void tst_Shell::popupHidesWhenAnotherWindowIsActivated()
{
    PopupWindow popup;
    QSignalSpy hidden(&popup, &PopupWindow::hidden);
    popUp(popup);
    QVERIFY(popup.windowFlags().testFlag(Qt::FramelessWindowHint));
    QTRY_VERIFY(popup.isActiveWindow());

    ForeignWindow other;
    other.bringToFront();

    QTRY_VERIFY(!popup.isVisible());
    QCOMPARE(hidden.count(), 1);
}

void tst_Shell::popupStaysWhileItsOwnWindowIsOpen_data()
{
    QTest::addColumn<bool>("modal");
    QTest::newRow("modal dialog") << true;
    QTest::newRow("non-modal child window") << false;
}

void tst_Shell::popupStaysWhileItsOwnWindowIsOpen()
{
    QFETCH(bool, modal);

    PopupWindow popup;
    popUp(popup);
    QTRY_VERIFY(popup.isActiveWindow());

    QDialog dialog(&popup);
    dialog.setModal(modal);
    dialog.show();
    QTRY_VERIFY(dialog.isActiveWindow());
    QTRY_VERIFY(!popup.isActivationCheckPending());
    QVERIFY(popup.isVisible());

    // Another application comes to the front while our dialog is open: the dialog must not be left alone.
    ForeignWindow other;
    other.bringToFront();
    QTRY_VERIFY(other.isActiveWindow());
    QTRY_VERIFY(!popup.isActivationCheckPending());
    QVERIFY(popup.isVisible());

    // With the dialog gone and another application in front, the popup goes too.
    dialog.close();
    QTRY_VERIFY(!popup.isVisible());
}

void tst_Shell::ordinaryWindowStaysWhenDeactivated()
{
    PopupWindow window;
    window.setContent(new QLabel(u"content"_s));
    window.showAsWindow();
    QTRY_VERIFY(window.isActiveWindow());
    QVERIFY(!window.windowFlags().testFlag(Qt::FramelessWindowHint));

    ForeignWindow other;
    other.bringToFront();
    QTRY_VERIFY(other.isActiveWindow());
    QTRY_VERIFY(!window.isActivationCheckPending());
    QVERIFY(window.isVisible());
}

void tst_Shell::withoutTrayTheWindowIsAnOrdinaryWindow()
{
    if (QSystemTrayIcon::isSystemTrayAvailable())
        QSKIP("this platform has a system tray");
    QTemporaryDir library;
    QVERIFY(library.isValid());
    QuillboxApp app { PromptRepository(library.path()) };
    app.start();

    PopupWindow& window = app.window();
    QVERIFY(window.isVisible());
    QCOMPARE(window.presentation(), PopupWindow::Presentation::window);
    QCOMPARE(window.windowType(), Qt::Window);
    QVERIFY(!window.windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(window.windowTitle(), u"Quillbox"_s);
    QCOMPARE(window.size(), QSize(460, 640));
    QVERIFY(!app.tray()->icon()->isVisible());
    // Building the window created the store, which wrote the built-in library.
    QCOMPARE(app.store().prompts().size(), PromptStore::defaultPrompts().size());
    QVERIFY(QFile::exists(PromptRepository(library.path()).filePath()));
}

void tst_Shell::closingTheWindowKeepsTheAppRunning()
{
    QTemporaryDir library;
    QVERIFY(library.isValid());
    // Qt's default; the app must turn it off.
    QApplication::setQuitOnLastWindowClosed(true);
    QuillboxApp app { PromptRepository(library.path()) };
    app.start();
    QVERIFY(app.window().isVisible());

    // Closing the last window would ask the application to quit, with a Quit event posted while it closes.
    QuitEventWatcher quitEvents;
    bool quitAfterClose = true;
    QTimer::singleShot(0, &app, [&] {
        QVERIFY(app.window().close());
        QTimer::singleShot(0, &app, [&] {
            quitAfterClose = quitEvents.seen;
            QCoreApplication::exit(0);
        });
    });
    QCOMPARE(runEventLoop(), 0);
    QVERIFY(!quitAfterClose);
    QVERIFY(!app.window().isVisible());

    // Launched again, the app shows the same window.
    app.showWindow();
    QVERIFY(app.window().isVisible());
}

void tst_Shell::endingTheAppWritesPendingChanges_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("SIGTERM") << u"SIGTERM"_s;
    QTest::newRow("SIGINT") << u"SIGINT"_s;
    QTest::newRow("Quit Quillbox in the tray menu") << u"menu"_s;
    QTest::newRow("event loop ended by someone else") << u"exit"_s;
}

void tst_Shell::endingTheAppWritesPendingChanges()
{
    QFETCH(QString, how);

    QTemporaryDir library;
    QVERIFY(library.isValid());
    const PromptRepository repository(library.path());
    QuillboxApp app { repository };
    app.start();

    // Inside the save delay: nothing would reach the disk on its own before the app ends.
    const QUuid id = app.store().add(u"Pending"_s, u"written on the way out"_s);
    QVERIFY(app.store().isDirty());

    QTimer::singleShot(0, &app, [&] {
        if (how == u"SIGTERM")
            std::raise(SIGTERM);
        else if (how == u"SIGINT")
            std::raise(SIGINT);
        else if (how == u"exit")
            QCoreApplication::exit(0);
        else {
            const QList<QAction*> actions = app.tray()->icon()->contextMenu()->actions();
            const auto quit = std::find_if(actions.cbegin(), actions.cend(),
                                           [](QAction* action) { return action->text() == u"Quit Quillbox"; });
            QVERIFY(quit != actions.cend());
            (*quit)->trigger();
        }
    });
    QCOMPARE(runEventLoop(), 0);

    QVERIFY(!app.store().isDirty());
    const auto document = repository.loadDocument(repository.filePath());
    QVERIFY(document.hasValue());
    const QList<PromptSnippet>& prompts = document.value().prompts;
    QVERIFY(std::any_of(prompts.cbegin(), prompts.cend(),
                        [&](const PromptSnippet& prompt) { return prompt.id == id && prompt.title == u"Pending"; }));
}

namespace {

// A library whose writes fail from now on, whoever runs the test (root too): its folder's place is taken by a file.
void breakWrites(const QString& libraryFolder)
{
    QVERIFY(QDir(libraryFolder).removeRecursively());
    QFile blocker(libraryFolder);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
}

QStringList titlesOf(const QList<PromptSnippet>& prompts)
{
    QStringList titles;
    for (const PromptSnippet& prompt : prompts)
        titles.append(prompt.title);
    return titles;
}

QStringList titlesIn(const QString& path)
{
    QStringList titles;
    const auto document = PromptRepository(QFileInfo(path).absolutePath()).loadDocument(path);
    for (const PromptSnippet& prompt : document ? document.value().prompts : QList<PromptSnippet>())
        titles.append(prompt.title);
    return titles;
}

} // namespace

void tst_Shell::failedFinalSaveKeepsTheUnsavedLibrary_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("SIGTERM") << u"SIGTERM"_s;
    QTest::newRow("Quit, then Quit Anyway") << u"quit"_s;
    QTest::newRow("the session ends") << u"exit"_s;
}

// Nothing is lost when the last save fails on the way out: the library goes to a recovery file, and the next start
// says where, once.
void tst_Shell::failedFinalSaveKeepsTheUnsavedLibrary()
{
    QFETCH(QString, how);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString folder = home.filePath(u"Quillbox"_s);
    const RecoveryFiles recovery(home.filePath(u"state/Quillbox"_s));
    {
        QuillboxApp app { PromptRepository(folder), recovery };
        app.setQuitWithoutSavingAnswer([](const QString& reason) { return !reason.isEmpty(); });
        app.start();
        breakWrites(folder);
        app.store().add(u"Unsaved"_s, u"kept for later"_s);

        QTimer::singleShot(0, &app, [&] {
            if (how == u"SIGTERM")
                std::raise(SIGTERM);
            else if (how == u"quit")
                app.quit();
            else
                QCoreApplication::exit(0);
        });
        QCOMPARE(runEventLoop(), 0);
        QVERIFY(app.store().isDirty());
    }
    const QStringList waiting = QDir(recovery.folderPath()).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(waiting.size(), 1);
    const QStringList expected = titlesOf(PromptStore::defaultPrompts()) + QStringList { u"Unsaved"_s };
    QCOMPARE(titlesIn(QDir(recovery.folderPath()).filePath(waiting.first())), expected);

    // The next start, writes working again, tells where; the start after that does not repeat it.
    QVERIFY(QFile::remove(folder));
    for (const bool first : { true, false }) {
        QuillboxApp next { PromptRepository(folder), recovery };
        if (!first) {
            QVERIFY(!next.store().lastError());
            continue;
        }
        QCOMPARE(next.store().lastErrorKind(), PromptStore::ErrorKind::recovered);
        const QStringList announced = QDir(recovery.folderPath()).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(announced.size(), 1);
        QVERIFY(announced.first().startsWith(u"unsaved-prompts-"_s));
        const QString path = QDir(recovery.folderPath()).filePath(announced.first());
        QVERIFY2(next.store().lastError()->contains(path), qPrintable(*next.store().lastError()));
        QCOMPARE(titlesIn(path), expected);
    }
}

void tst_Shell::quitWhenSavingFailsAsksFirst()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString folder = home.filePath(u"Quillbox"_s);
    const RecoveryFiles recovery(home.filePath(u"state"_s));
    QuillboxApp app { PromptRepository(folder), recovery };
    QStringList asked;
    bool quitAnyway = false;
    app.setQuitWithoutSavingAnswer([&](const QString& reason) {
        asked.append(reason);
        return quitAnyway;
    });
    app.start();
    breakWrites(folder);
    app.store().add(u"Unsaved"_s, u"body"_s);

    // Staying: the app runs on, nothing is kept aside, the change is still there to be saved. (What is in the state
    // folder is read before the test's own exit from the event loop, which ends the app the way a session does and
    // so keeps the unsaved prompts aside.)
    bool stillRunning = false;
    QStringList keptAside;
    QTimer::singleShot(0, &app, [&] {
        app.quit();
        stillRunning = true;
        keptAside = QDir(recovery.folderPath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        QCoreApplication::exit(7);
    });
    QCOMPARE(runEventLoop(), 7);
    QVERIFY(stillRunning);
    QCOMPARE(asked.size(), 1);
    QVERIFY2(asked.first().contains(folder), qPrintable(asked.first()));
    QVERIFY2(keptAside.isEmpty(), qPrintable(keptAside.join(u", "_s)));

    // Saving works again: Quit asks nothing.
    QVERIFY(QFile::remove(folder));
    QTimer::singleShot(0, &app, [&] { app.quit(); });
    QCOMPARE(runEventLoop(), 0);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(titlesIn(PromptRepository(folder).filePath()).constLast(), u"Unsaved"_s);
}

void tst_Shell::quitQuestionIsAnAlertInTheWindow_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("quits");
    // Staying is the default: quitting with the changes unsaved takes a deliberate answer.
    QTest::newRow("Return") << u"return"_s << false;
    QTest::newRow("Escape") << u"escape"_s << false;
    QTest::newRow("Cancel") << u"Cancel"_s << false;
    QTest::newRow("click beside the card") << u"scrim"_s << false;
    QTest::newRow("Return on a focused Quit Anyway (Tab twice)") << u"tab, tab, return"_s << true;
    QTest::newRow("Quit Anyway") << u"Quit Anyway"_s << true;
}

// The question quit() asks when the library cannot be saved, answered in the window as a user would.
void tst_Shell::quitQuestionIsAnAlertInTheWindow()
{
    QFETCH(QString, how);
    QFETCH(bool, quits);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString folder = home.filePath(u"Quillbox"_s);
    const RecoveryFiles recovery(home.filePath(u"state"_s));
    QuillboxApp app { PromptRepository(folder), recovery };
    app.start();
    breakWrites(folder);
    app.store().add(u"Unsaved"_s, u"body"_s);

    // quit() waits for the answer; meanwhile the user reads the question and answers it.
    QString title;
    QString message;
    bool windowShown = false;
    bool answered = false;
    QTimer user;
    user.setInterval(10);
    connect(&user, &QTimer::timeout, &app, [&] {
        auto* question = app.window().findChild<MessageAlert*>(u"quitWithoutSavingQuestion"_s);
        if (!question || !question->isVisible() || !question->hasFocus())
            return;
        user.stop();
        title = question->title();
        message = question->message();
        windowShown = app.window().isVisible()
            && QRect(question->mapTo(&app.window(), QPoint()), question->size()) == app.window().content()->geometry();
        answered = answerAlert(question, how);
    });
    bool returned = false;
    QStringList kept;
    QTimer::singleShot(0, &app, [&] {
        user.start();
        app.quit();
        returned = true;
        // Looked at before the loop ends (ending it saves once more, and keeps what it cannot).
        kept = QDir(recovery.folderPath()).entryList(QDir::Files | QDir::Hidden);
        // Still here: end this test's loop another way.
        QTimer::singleShot(0, &app, [] { QCoreApplication::exit(7); });
    });
    QCOMPARE(runEventLoop(), quits ? 0 : 7);
    QVERIFY(returned);
    QVERIFY(answered);
    QVERIFY(windowShown);
    QCOMPARE(title, u"Unable to Save Prompt"_s);
    QVERIFY2(message.contains(folder), qPrintable(message));
    QVERIFY2(message.contains(recovery.folderPath()), qPrintable(message));
    // Gone with its answer.
    QVERIFY(!app.window().findChild<MessageAlert*>(u"quitWithoutSavingQuestion"_s));
    QCOMPARE(kept.size(), quits ? 1 : 0);
    QVERIFY(app.store().isDirty());
}

// A library that cannot be read at start: the app runs on the built-in prompts and says why in its window.
void tst_Shell::unreadableLibraryIsReportedInTheWindow()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString folder = home.filePath(u"Quillbox"_s);
    QVERIFY(QDir().mkpath(folder));
    QFile file(PromptRepository(folder).filePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("{\"prompts\": [ {\"title\": \"half a libr");
    file.close();
    QuillboxApp app { PromptRepository(folder), RecoveryFiles(home.filePath(u"state"_s)) };
    app.start();
    app.showWindowForKeyboard();

    auto* root = qobject_cast<QuillboxRootView*>(app.window().content());
    QVERIFY(root);
    QTRY_VERIFY(root->errorAlert() && root->errorAlert()->isVisible());
    const QPointer<StoreErrorAlert> alert = root->errorAlert();
    QCOMPARE(alert->title(), u"Unable to Read the Library"_s);
    QVERIFY2(alert->message().contains(u"not a valid Quillbox document"_s), qPrintable(alert->message()));
    QCOMPARE(alert->geometry(), root->rect());
    QTRY_VERIFY(alert->hasFocus());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!alert);
    QVERIFY(!app.store().lastError());
    // Escape was the alert's: the window stays.
    QVERIFY(app.window().isVisible());
    QCOMPARE(app.store().prompts().size(), PromptStore::defaultPrompts().size());
}

void tst_Shell::laterLaunchHandsOverToTheRunningOne()
{
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    const QString library = runtime.filePath(u"library"_s);

    SingleInstance running(library, runtime.path());
    QCOMPARE(running.start(), SingleInstance::Role::primary);
    QSignalSpy showRequested(&running, &SingleInstance::showRequested);

    // The later launch blocks while it waits for the answer, which needs this thread's event loop.
    SingleInstance::Role laterRole = SingleInstance::Role::primary;
    std::atomic<bool> done = false;
    std::thread later([&] {
        SingleInstance instance(library, runtime.path());
        laterRole = instance.start();
        done = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(done, 30000);
    later.join();

    QCOMPARE(laterRole, SingleInstance::Role::handedOver);
    QCOMPARE(showRequested.count(), 1);
}

void tst_Shell::otherLibraryFoldersDoNotMeet()
{
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    SingleInstance first(runtime.filePath(u"one"_s), runtime.path());
    SingleInstance second(runtime.filePath(u"two"_s), runtime.path());
    QCOMPARE(first.start(), SingleInstance::Role::primary);
    QCOMPARE(second.start(), SingleInstance::Role::primary);
    QVERIFY(first.lockFilePath() != second.lockFilePath());
    QVERIFY(first.serverPath() != second.serverPath());
}

void tst_Shell::sameLibraryThroughALinkIsOneInstance()
{
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    QVERIFY(QDir(runtime.path()).mkpath(u"real/data"_s));
    QVERIFY(QFile::link(runtime.filePath(u"real"_s), runtime.filePath(u"linked"_s)));
    // Also before the library folder itself exists.
    for (const QString& leaf : { u"data"_s, u"data/Quillbox"_s }) {
        SingleInstance direct(runtime.filePath(u"real/"_s + leaf), runtime.path());
        SingleInstance throughLink(runtime.filePath(u"linked/"_s + leaf), runtime.path());
        QCOMPARE(throughLink.lockFilePath(), direct.lockFilePath());
        QCOMPARE(direct.start(), SingleInstance::Role::primary);
        QVERIFY(!QLockFile(throughLink.lockFilePath()).tryLock(0));
    }
}

void tst_Shell::withoutRuntimeFolderTheLockStaysPrivate()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    qunsetenv("XDG_RUNTIME_DIR");
    const auto restore = qScopeGuard([&] {
        if (!runtime.isEmpty())
            qputenv("XDG_RUNTIME_DIR", runtime);
    });
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString library = home.filePath(u"data/Quillbox"_s);
    SingleInstance instance(library);
    QCOMPARE(QFileInfo(instance.lockFilePath()).absolutePath(), library);
    QVERIFY(!(QFileInfo(library).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther)));
    QCOMPARE(instance.start(), SingleInstance::Role::primary);
}

void tst_Shell::lockOfAProcessThatHasGoneIsTakenOver()
{
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    const QString library = runtime.filePath(u"library"_s);
    SingleInstance instance(library, runtime.path());

    // A lock file written by a process that has ended (a crash leaves exactly this behind).
    QProcess gone;
    gone.start(u"true"_s, {});
    QVERIFY(gone.waitForStarted(30000));
    const qint64 pid = gone.processId();
    QVERIFY(gone.waitForFinished(30000));
    QFile lock(instance.lockFilePath());
    QVERIFY(lock.open(QIODevice::WriteOnly));
    lock.write(QByteArray::number(pid) + "\nquillbox\n\n");
    lock.close();

    QCOMPARE(instance.start(), SingleInstance::Role::primary);
}

void tst_Shell::unreachableOwnerIsReported()
{
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    const QString library = runtime.filePath(u"library"_s);
    SingleInstance instance(library, runtime.path());
    instance.setHandOverTimeout(500);

    // Held by a live process (this one) that does not listen.
    QLockFile held(instance.lockFilePath());
    QVERIFY(held.tryLock(0));

    QCOMPARE(instance.start(), SingleInstance::Role::failed);
    QVERIFY(instance.errorString().contains(u"already running"));
    QVERIFY(QFile::exists(instance.lockFilePath()));
}

QTEST_MAIN(tst_Shell)
#include "tst_Shell.moc"
