// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/AutostartLoginItemService.h"
#include "services/LaunchAtLoginController.h"
#include "support/ChildProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// Waits for desktop-file-validate and gio; generous because the machine is shared.
constexpr int toolTimeoutMs = 30000;

// A registration whose answers the test sets, to drive the controller through every outcome.
class FakeLoginItemService : public LoginItemService
{
public:
    // What status() answers. Tests change it directly to imitate a change made outside the app.
    LoginItemStatus current = LoginItemStatus::notRegistered;
    // Becomes the current status on registerItem() even when registerError is set, so a test can
    // pair a failure with whatever status it leaves behind.
    LoginItemStatus afterRegister = LoginItemStatus::enabled;
    LoginItemStatus afterUnregister = LoginItemStatus::notRegistered;
    // Empty means that the call succeeds. Otherwise this text is returned on every call until the
    // test resets it.
    std::optional<QString> registerError;
    std::optional<QString> unregisterError;
    int registerCalls = 0;
    int unregisterCalls = 0;

    LoginItemStatus status() const override { return current; }
    std::optional<QString> registerItem() override
    {
        ++registerCalls;
        current = afterRegister;
        return registerError;
    }
    std::optional<QString> unregisterItem() override
    {
        ++unregisterCalls;
        current = afterUnregister;
        return unregisterError;
    }
};

// Taking the expected text from the system at run time avoids fixing a wording that varies with
// platform and language. strerror() answers in the locale's encoding, hence fromLocal8Bit().
QString errorText(int errorNumber)
{
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}

} // namespace

// The controller's contract against a fake registration, and the autostart entry against real files, the
// desktop-file validator and GLib's launcher.
class tst_LaunchAtLogin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void constructionReadsTheStatus();
    void setEnabledRereadsTheStatus_data();
    void setEnabledRereadsTheStatus();
    void successKeepsAnEarlierError();
    void refreshPicksUpOutsideChanges();

    void quotesExecArguments_data();
    void quotesExecArguments();
    void readsTheEntrysStatus_data();
    void readsTheEntrysStatus();
    void registersAValidEntry_data();
    void registersAValidEntry();
    void registeredEntryLaunches();
    void registeringReplacesADisabledEntry();
    void unregisteringRemovesOnlyOurEntry();
    void failuresCarryThePlatformsText();
    void defaultsToTheRunningExecutableAndXdgConfigHome();

private:
    // An executable shell script at `name` inside the temporary folder.
    QString makeExecutable(const QString& name, const QByteArray& script = "#!/bin/sh\nexit 0\n"_ba);
    QString autostartDirectory() const { return m_dir.filePath(u"config/autostart"_s); }

    // Shared by all tests of the run. init() clears only the autostart folder, so scripts made by
    // earlier tests stay until they are overwritten.
    QTemporaryDir m_dir;
};

void tst_LaunchAtLogin::init()
{
    QVERIFY(m_dir.isValid());
    // Succeeds when the folder does not exist. Being recursive, it also clears the folder that
    // failuresCarryThePlatformsText() leaves in place of the entry.
    QDir(autostartDirectory()).removeRecursively();
}

// Returns an empty string if the file cannot be opened. The name may contain folders, which are
// created first, so a test can put awkward characters into a folder name. The file is closed on
// return, which matters because Linux refuses to run a program that is still open for writing.
QString tst_LaunchAtLogin::makeExecutable(const QString& name, const QByteArray& script)
{
    const QString path = m_dir.filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(script);
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    return path;
}

void tst_LaunchAtLogin::constructionReadsTheStatus()
{
    auto service = std::make_unique<FakeLoginItemService>();
    // Differs from the fake's initial notRegistered, so the check shows that the constructor asked
    // the service.
    service->current = LoginItemStatus::requiresApproval;
    const LaunchAtLoginController controller(service.get());
    QCOMPARE(controller.status(), LoginItemStatus::requiresApproval);
    QCOMPARE(controller.errorMessage(), std::nullopt);
}

void tst_LaunchAtLogin::setEnabledRereadsTheStatus_data()
{
    QTest::addColumn<LoginItemStatus>("before");
    QTest::addColumn<bool>("enable");
    QTest::addColumn<LoginItemStatus>("after");
    QTest::addColumn<QString>("error"); // null: the call succeeds

    QTest::newRow("registering succeeds")
        << LoginItemStatus::notRegistered << true << LoginItemStatus::enabled << QString();
    QTest::newRow("registering succeeds but needs approval")
        << LoginItemStatus::notRegistered << true << LoginItemStatus::requiresApproval << QString();
    QTest::newRow("registering fails") << LoginItemStatus::notRegistered << true << LoginItemStatus::notRegistered
                                       << u"Operation not permitted"_s;
    QTest::newRow("removing succeeds") << LoginItemStatus::enabled << false << LoginItemStatus::notRegistered
                                       << QString();
    // The status stays enabled although removal was asked for: the controller has to report what
    // the service says, not what was requested.
    QTest::newRow("removing fails while still enabled")
        << LoginItemStatus::enabled << false << LoginItemStatus::enabled << u"Read-only file system"_s;
}

void tst_LaunchAtLogin::setEnabledRereadsTheStatus()
{
    QFETCH(LoginItemStatus, before);
    QFETCH(bool, enable);
    QFETCH(LoginItemStatus, after);
    QFETCH(QString, error);

    // The controller gets a plain pointer, so the service is declared first and is destroyed after
    // it.
    auto service = std::make_unique<FakeLoginItemService>();
    FakeLoginItemService* fake = service.get();
    // Has to be set before the controller is built, because the constructor already reads the
    // status.
    fake->current = before;
    (enable ? fake->afterRegister : fake->afterUnregister) = after;
    if (!error.isNull())
        (enable ? fake->registerError : fake->unregisterError) = error;
    LaunchAtLoginController controller(service.get());
    // The spies are attached after construction, so they count only what setEnabled() emits.
    QSignalSpy statusSpy(&controller, &LaunchAtLoginController::statusChanged);
    QSignalSpy errorSpy(&controller, &LaunchAtLoginController::errorMessageChanged);
    // Whoever shows the error sees the status as it is after the attempt.
    std::optional<LoginItemStatus> statusSeenWithError;
    // The lambda runs directly inside the signal's emission, so it captures the status at that
    // very moment and not the one after setEnabled() has returned.
    connect(&controller, &LaunchAtLoginController::errorMessageChanged, this,
            [&] { statusSeenWithError = controller.status(); });

    controller.setEnabled(enable);

    // Exactly one call in the requested direction and none in the other.
    QCOMPARE(fake->registerCalls, enable ? 1 : 0);
    QCOMPARE(fake->unregisterCalls, enable ? 0 : 1);
    QCOMPARE(controller.status(), after);
    // One signal is expected even when the status does not change, as in "registering fails",
    // which goes from notRegistered to notRegistered.
    QCOMPARE(statusSpy.count(), 1);
    if (error.isNull()) {
        QCOMPARE(controller.errorMessage(), std::nullopt);
        QCOMPARE(errorSpy.count(), 0);
    } else {
        QCOMPARE(controller.errorMessage(), std::optional(error));
        QCOMPARE(errorSpy.count(), 1);
        QCOMPARE(statusSeenWithError, std::optional(after));
    }
}

void tst_LaunchAtLogin::successKeepsAnEarlierError()
{
    auto service = std::make_unique<FakeLoginItemService>();
    FakeLoginItemService* fake = service.get();
    fake->registerError = u"Permission denied"_s;
    // The fake would otherwise become enabled despite the error, and the second attempt would have
    // no change to show.
    fake->afterRegister = LoginItemStatus::notRegistered;
    LaunchAtLoginController controller(service.get());

    controller.setEnabled(true);
    // From here on registering succeeds, yet the first attempt's error must survive until
    // clearErrorMessage() is called, so the user does not lose a message still on display.
    fake->registerError.reset();
    fake->afterRegister = LoginItemStatus::enabled;
    controller.setEnabled(true);
    QCOMPARE(controller.status(), LoginItemStatus::enabled);
    QCOMPARE(controller.errorMessage(), std::optional(u"Permission denied"_s));

    // Created after both attempts, so the single signal counted is the one from clearing.
    QSignalSpy errorSpy(&controller, &LaunchAtLoginController::errorMessageChanged);
    controller.clearErrorMessage();
    QCOMPARE(controller.errorMessage(), std::nullopt);
    QCOMPARE(errorSpy.count(), 1);
}

void tst_LaunchAtLogin::refreshPicksUpOutsideChanges()
{
    auto service = std::make_unique<FakeLoginItemService>();
    FakeLoginItemService* fake = service.get();
    LaunchAtLoginController controller(service.get());
    QSignalSpy statusSpy(&controller, &LaunchAtLoginController::statusChanged);

    // Enabled in the session settings while the app runs: seen on the next refresh, not before.
    fake->current = LoginItemStatus::enabled;
    // The controller answers from its own copy of the status and does not ask the service on each
    // call.
    QCOMPARE(controller.status(), LoginItemStatus::notRegistered);
    controller.refreshStatus();
    QCOMPARE(controller.status(), LoginItemStatus::enabled);

    // Sets the controller's copy directly. The fake still says enabled, so notFound cannot have
    // come from the service.
    controller.setStatus(LoginItemStatus::notFound);
    QCOMPARE(controller.status(), LoginItemStatus::notFound);
    // One signal from refreshStatus() and one from setStatus().
    QCOMPARE(statusSpy.count(), 2);
}

void tst_LaunchAtLogin::quotesExecArguments_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("value"); // as it appears after "Exec=" in the file

    QTest::newRow("plain path stays bare") << u"/usr/bin/quillbox"_s << u"/usr/bin/quillbox"_s;
    QTest::newRow("space is quoted") << u"/opt/My Apps/quillbox"_s << u"\"/opt/My Apps/quillbox\""_s;
    // Two layers of escaping apply. Quoting the argument turns a"b$c into a\"b\$c, and escaping
    // the string value then doubles each backslash, giving a\\"b\\$c in the file. The C++ literal
    // escapes all of it once more.
    QTest::newRow("quote and dollar are escaped twice")
        << u"/opt/a\"b$c/quillbox"_s << u"\"/opt/a\\\\\"b\\\\$c/quillbox\""_s;
    // One backslash becomes two when the argument is quoted and four when the string is escaped,
    // which is eight in the C++ literal.
    QTest::newRow("backslash becomes four")
        << u"/opt/back\\slash/quillbox"_s << u"\"/opt/back\\\\\\\\slash/quillbox\""_s;
    QTest::newRow("backtick is escaped") << u"/opt/tick`/quillbox"_s << u"\"/opt/tick\\\\`/quillbox\""_s;
    // Both characters are reserved, so the argument needs quotes, but inside double quotes neither
    // takes a backslash.
    QTest::newRow("single quote and tilde are quoted as they are")
        << u"/opt/it's~/quillbox"_s << u"\"/opt/it's~/quillbox\""_s;
    // A percent sign starts a field code such as %f in Exec, so a literal one is written twice. It
    // is not a reserved character, so the path stays unquoted.
    QTest::newRow("percent is doubled, not quoted") << u"/opt/100%/quillbox"_s << u"/opt/100%%/quillbox"_s;
    // A raw newline would end the Exec line. Only the string layer escapes it, so the file holds a
    // single backslash followed by n, and not two.
    QTest::newRow("newline is quoted and string-escaped")
        << u"/opt/two\nlines/quillbox"_s << u"\"/opt/two\\nlines/quillbox\""_s;
}

void tst_LaunchAtLogin::quotesExecArguments()
{
    QFETCH(QString, path);
    QFETCH(QString, value);
    QCOMPARE(AutostartLoginItemService::execValue(path), value);
    // Reading the value back must give one argument equal to the path, so writer and reader cannot
    // drift apart unnoticed.
    QCOMPARE(AutostartLoginItemService::execArguments(value), QStringList { path });
}

void tst_LaunchAtLogin::readsTheEntrysStatus_data()
{
    QTest::addColumn<QString>("executable"); // "ours": a real executable; otherwise the path used as is
    QTest::addColumn<QString>("entry"); // null: no entry; %EXEC% stands for our quoted executable
    QTest::addColumn<LoginItemStatus>("expected");

    // Has one group only, so the rows can append further keys and they still belong to [Desktop
    // Entry].
    const QString entry = u"[Desktop Entry]\nType=Application\nName=Quillbox\nExec=%EXEC%\n"_s;
    QTest::newRow("no entry") << u"ours"_s << QString() << LoginItemStatus::notRegistered;
    QTest::newRow("our entry") << u"ours"_s << entry << LoginItemStatus::enabled;
    QTest::newRow("our entry, explicitly enabled")
        << u"ours"_s << entry + u"X-GNOME-Autostart-enabled=true\nHidden=false\n"_s << LoginItemStatus::enabled;
    QTest::newRow("hidden by the desktop")
        << u"ours"_s << entry + u"Hidden=true\n"_s << LoginItemStatus::requiresApproval;
    QTest::newRow("switched off in GNOME")
        << u"ours"_s << entry + u"X-GNOME-Autostart-enabled=false\n"_s << LoginItemStatus::requiresApproval;
    // The program differs from ours and is a bare name with arguments. It still counts as enabled,
    // because the status depends on whether the program can be found, not on whether it is this
    // executable.
    QTest::newRow("a program on PATH") << u"ours"_s << u"[Desktop Entry]\nType=Application\nExec=sh -c true\n"_s
                                       << LoginItemStatus::enabled;
    // An entry whose program no longer exists starts nothing, so it counts as not registered.
    QTest::newRow("a program that is gone")
        << u"ours"_s << u"[Desktop Entry]\nType=Application\nExec=/nonexistent/quillbox\n"_s
        << LoginItemStatus::notRegistered;
    QTest::newRow("no Exec") << u"ours"_s << u"[Desktop Entry]\nType=Application\nName=Quillbox\n"_s
                             << LoginItemStatus::notRegistered;
    QTest::newRow("Exec in another group only")
        << u"ours"_s << u"[Desktop Entry]\nType=Application\n[Desktop Action x]\nExec=%EXEC%\n"_s
        << LoginItemStatus::notRegistered;
    // Here the entry's program is missing as well, yet the answer is notFound and not
    // notRegistered as in "a program that is gone": the check of our own executable comes first.
    QTest::newRow("own executable missing") << u"/nonexistent/quillbox"_s << entry << LoginItemStatus::notFound;
    QTest::newRow("own executable unknown") << QString() << QString() << LoginItemStatus::notFound;
    // The test creates this file without execute permission, so existing is not enough.
    QTest::newRow("own executable not executable") << u"plain-file"_s << QString() << LoginItemStatus::notFound;
}

void tst_LaunchAtLogin::readsTheEntrysStatus()
{
    QFETCH(QString, executable);
    QFETCH(QString, entry);
    QFETCH(LoginItemStatus, expected);

    QString executablePath = executable;
    if (executable == "ours"_L1) {
        // The space in the folder name makes execValue() quote the path, so the rows using %EXEC%
        // also cover reading a quoted Exec.
        executablePath = makeExecutable(u"bin dir/quillbox"_s);
    } else if (executable == "plain-file"_L1) {
        executablePath = m_dir.filePath(u"plain-file"_s);
        QFile file(executablePath);
        // Opening for writing creates the file, and new files get no execute permission.
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const AutostartLoginItemService service(executablePath, autostartDirectory());
    // Tells a null string, meaning no entry file, from an entry with text. init() has removed the
    // folder, so it is created only for rows that need it.
    if (!entry.isNull()) {
        QVERIFY(QDir().mkpath(autostartDirectory()));
        QFile file(service.entryFilePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The write is buffered and reaches the disk when the file object goes out of scope,
        // before status() reads the entry.
        file.write(QString(entry).replace(u"%EXEC%"_s, AutostartLoginItemService::execValue(executablePath)).toUtf8());
    }

    QCOMPARE(service.status(), expected);
}

void tst_LaunchAtLogin::registersAValidEntry_data()
{
    // The part before the slash becomes a folder, so the awkward characters end up in the middle
    // of the executable's path.
    QTest::addColumn<QString>("name");
    QTest::newRow("space") << u"My Apps/quillbox"_s;
    QTest::newRow("quote and dollar") << u"say \"$HOME\"/quillbox"_s;
    QTest::newRow("backslash, backtick and percent") << u"odd\\`100%/quillbox"_s;
}

void tst_LaunchAtLogin::registersAValidEntry()
{
    QFETCH(QString, name);
    const QString executable = makeExecutable(name);
    // An empty path would make the service answer notFound, which would hide that the script could
    // not be written.
    QVERIFY(!executable.isEmpty());
    AutostartLoginItemService service(executable, autostartDirectory());
    QCOMPARE(service.status(), LoginItemStatus::notRegistered);

    QCOMPARE(service.registerItem(), std::nullopt);
    QCOMPARE(service.status(), LoginItemStatus::enabled);

    QFile file(service.entryFilePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray contents = file.readAll();
    // Each line is searched for together with its newline, so a longer value that merely starts
    // the same way does not pass.
    for (const QByteArray& line : { "Type=Application"_ba, "Name=Quillbox"_ba, "Icon=io.github.quillbox"_ba,
                                    "Terminal=false"_ba, "X-GNOME-Autostart-enabled=true"_ba })
        QVERIFY2(contents.contains(line + '\n'), line.constData());

    // Comes after the checks of status and contents, so those still run on a machine without the
    // validator.
    if (!ChildProcess::isInstalled(u"desktop-file-validate"_s))
        QSKIP("desktop-file-validate is not installed (package desktop-file-utils)");
    QProcess validator;
    // Merged, so that the report holds the validator's messages whichever stream it uses.
    validator.setProcessChannelMode(QProcess::MergedChannels);
    validator.start(u"desktop-file-validate"_s, { service.entryFilePath() });
    QVERIFY(validator.waitForFinished(toolTimeoutMs));
    const QByteArray report = validator.readAll();
    // Warnings and hints alone do not fail the test. A nonzero exit code or the word "error" does.
    QVERIFY2(validator.exitCode() == 0 && !report.contains("error"), report.constData());
}

void tst_LaunchAtLogin::registeredEntryLaunches()
{
    // GLib's launcher is what GNOME and many other sessions use to start autostart entries; if it runs the program
    // at our awkward path, the Exec quoting is right where it matters.
    if (!ChildProcess::isInstalled(u"gio"_s))
        QSKIP("gio is not installed (package libglib2.0-bin)");
    const QString marker = m_dir.filePath(u"launched"_s);
    // The script writes the path it was started with into the marker file. printf '%s' adds no
    // newline, so the contents can be compared exactly. The folder name combines spaces, both
    // kinds of quotes, a dollar sign and backticks.
    const QString executable = makeExecutable(u"it's a \"$pecial\" `dir`/quillbox"_s,
                                              "#!/bin/sh\nprintf '%s' \"$0\" > \"$QUILLBOX_TEST_MARKER\"\n"_ba);
    AutostartLoginItemService service(executable, autostartDirectory());
    QCOMPARE(service.registerItem(), std::nullopt);

    QProcess launcher;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The script inherits this through gio, which spares it from having to know the temporary
    // folder.
    environment.insert(u"QUILLBOX_TEST_MARKER"_s, marker);
    environment.insert(u"XDG_CONFIG_HOME"_s, m_dir.filePath(u"config"_s));
    launcher.setProcessEnvironment(environment);
    launcher.setProcessChannelMode(QProcess::MergedChannels);
    launcher.start(u"gio"_s, { u"launch"_s, service.entryFilePath() });
    QVERIFY(launcher.waitForFinished(toolTimeoutMs));
    QVERIFY2(launcher.exitCode() == 0, launcher.readAll().constData());

    // gio may return before the script has run, so the marker is polled. Its size is tested and
    // not its existence, because the shell creates the file for the redirection before printf
    // writes to it.
    QTRY_VERIFY(QFileInfo(marker).size() > 0);
    QFile file(marker);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // A path that had been split at a space, or had its dollar or backticks expanded, would differ
    // here or not have started at all.
    QCOMPARE(QString::fromUtf8(file.readAll()), executable);
}

void tst_LaunchAtLogin::registeringReplacesADisabledEntry()
{
    const QString executable = makeExecutable(u"quillbox"_s);
    AutostartLoginItemService service(executable, autostartDirectory());
    // The entry is written by hand here, so the folder that registerItem() would otherwise need
    // has to be created first.
    QVERIFY(QDir().mkpath(autostartDirectory()));
    {
        QFile file(service.entryFilePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The path goes in without quoting, which works as long as the temporary folder's own path
        // has no characters that need it.
        file.write("[Desktop Entry]\nType=Application\nName=Quillbox\nExec=" + executable.toUtf8() + "\nHidden=true\n");
    }
    QCOMPARE(service.status(), LoginItemStatus::requiresApproval);

    QCOMPARE(service.registerItem(), std::nullopt);
    QCOMPARE(service.status(), LoginItemStatus::enabled);
    QFile file(service.entryFilePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Registering must write the entry anew. Keeping the old Hidden=true would leave the login
    // item switched off.
    QVERIFY(!file.readAll().contains("Hidden"));
}

void tst_LaunchAtLogin::unregisteringRemovesOnlyOurEntry()
{
    const QString executable = makeExecutable(u"quillbox"_s);
    AutostartLoginItemService service(executable, autostartDirectory());
    QCOMPARE(service.unregisterItem(), std::nullopt); // nothing registered: nothing to do

    QCOMPARE(service.registerItem(), std::nullopt);
    // The names are close to quillbox.desktop on purpose: one is that name plus a tilde, another
    // shares its first word. Removal by prefix or pattern would take them along.
    const QStringList others = { u"other.desktop"_s, u"quillbox.desktop~"_s, u"quillbox-helper.desktop"_s };
    for (const QString& name : others) {
        QFile file(QDir(autostartDirectory()).filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Desktop Entry]\nType=Application\nName=Other\nExec=true\n");
    }

    QCOMPARE(service.unregisterItem(), std::nullopt);
    QCOMPARE(service.status(), LoginItemStatus::notRegistered);
    QVERIFY(!QFileInfo::exists(service.entryFilePath()));
    // Built after the removal, so the listing is read fresh. Sorted by name,
    // quillbox-helper.desktop precedes quillbox.desktop~ because '-' sorts before '.'.
    QDir directory(autostartDirectory());
    QCOMPARE(directory.entryList(QDir::Files, QDir::Name),
             (QStringList { u"other.desktop"_s, u"quillbox-helper.desktop"_s, u"quillbox.desktop~"_s }));
}

void tst_LaunchAtLogin::failuresCarryThePlatformsText()
{
    // A file where the autostart folder should be, and later a folder where the entry should be: both fail the
    // same way whoever runs the test, root included.
    const QString executable = makeExecutable(u"quillbox"_s);
    QVERIFY(QDir().mkpath(m_dir.filePath(u"config"_s)));
    {
        // Opening creates an ordinary file at the folder's path, so no folder can be made there
        // and no entry written beneath it.
        QFile blocker(autostartDirectory());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    AutostartLoginItemService registration(executable, autostartDirectory());
    LaunchAtLoginController controller(&registration);
    controller.setEnabled(true);
    QCOMPARE(controller.status(), LoginItemStatus::notRegistered);
    QVERIFY(controller.errorMessage());
    QVERIFY2(!controller.errorMessage()->isEmpty(), "the platform's text is passed on");
    // The blocking file has to go before a folder can be created at the same path.
    QFile::remove(autostartDirectory());

    // Used only to learn the entry's path, which matches that of registration because both are
    // built from the same arguments.
    const AutostartLoginItemService service(executable, autostartDirectory());
    // The subfolder keeps the folder at the entry's path from being empty, so neither deleting it
    // as a file nor removing it as an empty folder can succeed.
    QVERIFY(QDir().mkpath(service.entryFilePath() + u"/occupied"_s));
    // Without this, the error left by the failed registration would satisfy the checks below even
    // if removal reported nothing.
    controller.clearErrorMessage();
    controller.setEnabled(false);
    QVERIFY(controller.errorMessage());
    QVERIFY(!controller.errorMessage()->isEmpty());

    // With no executable of our own there is nothing to register; the error is the system's "no such file" text.
    AutostartLoginItemService orphanRegistration(QString(), autostartDirectory());
    LaunchAtLoginController orphan(&orphanRegistration);
    QCOMPARE(orphan.status(), LoginItemStatus::notFound);
    orphan.setEnabled(true);
    QCOMPARE(orphan.status(), LoginItemStatus::notFound);
    QCOMPARE(orphan.errorMessage(), std::optional(errorText(ENOENT)));
}

void tst_LaunchAtLogin::defaultsToTheRunningExecutableAndXdgConfigHome()
{
    const QByteArray previous = qgetenv("XDG_CONFIG_HOME");
    // qgetenv() returns an empty value both for an unset variable and for one set to nothing, so
    // the difference is recorded separately for the restore.
    const bool hadPrevious = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", m_dir.filePath(u"config"_s).toLocal8Bit());
    // A failing QVERIFY or QCOMPARE returns from the function at once. The guard restores the
    // variable on that path too.
    const auto restore = qScopeGuard([&] {
        if (hadPrevious)
            qputenv("XDG_CONFIG_HOME", previous);
        else
            qunsetenv("XDG_CONFIG_HOME");
    });

    // The variable is already set here, so the result holds whether the service reads it on
    // construction or later.
    const AutostartLoginItemService service;
    QCOMPARE(service.executablePath(), QCoreApplication::applicationFilePath());
    QCOMPARE(service.entryFilePath(), QDir(autostartDirectory()).filePath(u"quillbox.desktop"_s));

    // The controller needs a service it can modify, while the one above is const. Both derive the
    // same entry path, so what this one writes can be read through the other's entryFilePath().
    AutostartLoginItemService defaultRegistration;
    LaunchAtLoginController controller(&defaultRegistration);
    controller.setEnabled(true);
    QCOMPARE(controller.status(), LoginItemStatus::enabled);
    QFile file(service.entryFilePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Built with execValue(), since the test program's own path may contain characters that need
    // quoting.
    const QByteArray expectedExec = "Exec=" + AutostartLoginItemService::execValue(service.executablePath()).toUtf8();
    // Compares whole lines, so text before or after the expected value would fail.
    QVERIFY(file.readAll().split('\n').contains(expectedExec));
}

// Creates a QCoreApplication, so no display is needed, and applicationFilePath() has the
// application object it depends on.
QTEST_GUILESS_MAIN(tst_LaunchAtLogin)
#include "tst_LaunchAtLogin.moc"
