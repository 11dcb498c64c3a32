// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/PromptDocumentCodec.h"
#include "storage/PromptRepository.h"
#include "support/ChildProcess.h"
#include "support/SandboxHome.h"
#include "support/XvfbServer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// `quillbox copy` end to end on an X server of the test's own, read back by another client (xclip): with no app
// running, the clipboard keeper the command leaves behind serves the text until another program takes the
// clipboard; with the app running, the app takes the text and serves it itself.
class tst_CopyCommand : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void withoutAppAKeeperServesTheTextUntilAnotherProgramTakesIt();
    void withTheAppRunningTheAppServesTheText();
};

namespace {

const QString binary = QStringLiteral(QUILLBOX_BINARY);

// Large enough to need the X server's incremental transfer and the hand-over's length-prefixed framing, with the
// characters that break naive ones: quotes, backslashes, line breaks, tabs, CJK and emoji.
QString longBody()
{
    QString body;
    for (int line = 0; line < 8000; ++line)
        body += u"%1: \"Grüße\" \\ 変更 🎉\tfor {{name}}\n"_s.arg(line);
    return body + u"end"_s;
}

QString expectedText()
{
    QString text = longBody();
    return text.replace(u"{{name}}"_s, u"Zoë «ü» 🚀"_s);
}

bool writeLibrary(const SandboxHome& home)
{
    const PromptRepository repository(home.libraryDirectory());
    const PromptSnippet prompt { QUuid::createUuid(), u"Long one"_s, longBody(), 7.0e8, 7.0e8 };
    QDir().mkpath(repository.directoryPath());
    QFile file(repository.filePath());
    const std::optional<QByteArray> bytes
        = PromptDocumentCodec::encode(PromptDocument { PromptDocument::currentSchemaVersion, { prompt } });
    return bytes && file.open(QIODevice::WriteOnly) && file.write(*bytes) == bytes->size();
}

// Process ids of the clipboard keepers started for `home` (found by their arguments and their HOME), running ones
// only: one that has ended but is not reaped yet does not count, nor does a child a keeper has just forked and that
// has not run its own program yet (libdbus starting dbus-launch for a session without a bus, say).
QList<qint64> keepers(const SandboxHome& home)
{
    QList<qint64> found;
    QList<qint64> parents;
    const QByteArray homeVariable = "HOME=" + QFile::encodeName(home.path(u"home"_s));
    for (const QString& entry : QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isNumber = false;
        const qint64 pid = entry.toLongLong(&isNumber);
        if (!isNumber)
            continue;
        QFile commandLine(u"/proc/%1/cmdline"_s.arg(pid));
        QFile environment(u"/proc/%1/environ"_s.arg(pid));
        QFile status(u"/proc/%1/stat"_s.arg(pid));
        if (!commandLine.open(QIODevice::ReadOnly) || !environment.open(QIODevice::ReadOnly)
            || !status.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> arguments = commandLine.readAll().split('\0');
        if (arguments.size() < 2 || arguments.at(1) != "--serve-clipboard")
            continue;
        if (!environment.readAll().split('\0').contains(homeVariable))
            continue;
        // "pid (name) state ppid ...": the name may hold anything, so the fields are counted from its end.
        const QByteArray state = status.readAll();
        const qsizetype afterName = state.lastIndexOf(')');
        const QList<QByteArray> fields = state.mid(afterName + 2).split(' ');
        if (afterName < 0 || fields.size() < 2 || fields.at(0) == "Z")
            continue;
        found.append(pid);
        parents.append(fields.at(1).toLongLong());
    }
    QList<qint64> keepers;
    for (qsizetype i = 0; i < found.size(); ++i) {
        if (!found.contains(parents.at(i)))
            keepers.append(found.at(i));
    }
    return keepers;
}

QByteArray clipboardText(const XvfbServer& server, int* exitCode = nullptr)
{
    return server.query(u"xclip"_s, { u"-o"_s, u"-selection"_s, u"clipboard"_s, u"-t"_s, u"UTF8_STRING"_s }, exitCode);
}

struct CopyRun
{
    int exitCode = -1;
    QByteArray output;
    QString errors;
};

CopyRun copy(const SandboxHome& home, const XvfbServer& server)
{
    ChildProcess command(binary, { u"copy"_s, u"long one"_s, u"--set"_s, u"name=Zoë «ü» 🚀"_s },
                         home.environment(server));
    command.writeInputAndClose({});
    CopyRun run;
    if (command.waitForExit() && command.exitStatus() == QProcess::NormalExit)
        run.exitCode = command.exitCode();
    run.output = command.readOutput();
    run.errors = command.errorOutput();
    return run;
}

} // namespace

void tst_CopyCommand::withoutAppAKeeperServesTheTextUntilAnotherProgramTakesIt()
{
    XvfbServer server;
    QVERIFY2(server.isRunning(), qPrintable(server.errorOutput()));
    SandboxHome home;
    QVERIFY(home.isValid());
    QVERIFY(writeLibrary(home));

    const CopyRun run = copy(home, server);
    QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
    QVERIFY(run.output.isEmpty());
    QVERIFY2(run.errors.isEmpty(), qPrintable(run.errors));

    // The command has ended; what serves the clipboard now is the keeper it left.
    QCOMPARE(keepers(home).size(), 1);
    int exitCode = -1;
    QCOMPARE(QString::fromUtf8(clipboardText(server, &exitCode)), expectedText());
    QCOMPARE(exitCode, 0);
    // Read again: a keeper serves every request, not just the first.
    QCOMPARE(QString::fromUtf8(clipboardText(server)), expectedText());

    // Another program takes the clipboard (xclip goes on serving it in the background until the X server ends).
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QFile other(folder.filePath(u"other"_s));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.write("taken");
    other.close();
    server.query(u"xclip"_s, { u"-selection"_s, u"clipboard"_s, u"-t"_s, u"UTF8_STRING"_s, u"-i"_s, other.fileName() });
    QTRY_COMPARE_WITH_TIMEOUT(clipboardText(server), QByteArray("taken"), ChildProcess::waitTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(keepers(home).isEmpty(), ChildProcess::waitTimeoutMs);
}

void tst_CopyCommand::withTheAppRunningTheAppServesTheText()
{
    XvfbServer server;
    QVERIFY2(server.isRunning(), qPrintable(server.errorOutput()));
    SandboxHome home;
    QVERIFY(home.isValid());
    QVERIFY(writeLibrary(home));

    // No tray on a bare X server: the app shows its window.
    ChildProcess app(binary, {}, home.environment(server));
    QTRY_COMPARE_WITH_TIMEOUT(app.errorLineCount(u"quillbox-shell: window shown"_s), 1, ChildProcess::waitTimeoutMs);

    const CopyRun run = copy(home, server);
    QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
    QVERIFY2(run.errors.isEmpty(), qPrintable(run.errors));
    QTRY_COMPARE_WITH_TIMEOUT(app.errorLineCount(u"quillbox-shell: copy request served"_s), 1,
                              ChildProcess::waitTimeoutMs);
    QVERIFY(keepers(home).isEmpty());
    QCOMPARE(QString::fromUtf8(clipboardText(server)), expectedText());

    // The app was what served it: once it has ended, nobody does.
    app.stop();
    int exitCode = 0;
    clipboardText(server, &exitCode);
    QVERIFY(exitCode != 0);
}

QTEST_GUILESS_MAIN(tst_CopyCommand)
#include "tst_CopyCommand.moc"
