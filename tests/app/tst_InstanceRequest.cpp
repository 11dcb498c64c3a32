// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/InstanceRequest.h"
#include "app/SingleInstance.h"

#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;

// The lines later launches and the running Quillbox exchange, and the running side answering them over its real
// socket.
class tst_InstanceRequest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void requestsRoundTrip_data();
    void requestsRoundTrip();
    void malformedRequestLines_data();
    void malformedRequestLines();
    void answersRoundTrip_data();
    void answersRoundTrip();

    void toggleIsHandedOver();
    void runningInstanceAnswersWhatItDoesNotKnow_data();
    void runningInstanceAnswersWhatItDoesNotKnow();
};

// Each row pairs a request with its exact bytes on the wire, so a change of the format fails here
// even if writing and parsing still agree with each other.
void tst_InstanceRequest::requestsRoundTrip_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("line");

    QTest::newRow("show, as launches have always sent it") << u"show"_s << QStringList() << "show\n"_ba;
    QTest::newRow("toggle") << u"toggle"_s << QStringList() << "toggle\n"_ba;
    // A space separates arguments, so one inside an argument becomes %20, and a line feed becomes
    // %0A because it would end the request. The percent sign itself turns into %25, which keeps
    // "b%c" from being read as an escape. The empty last argument shows as nothing but the
    // separator before the final line feed.
    QTest::newRow("arguments with spaces, line feeds, percent signs and non-ASCII")
        << u"copy"_s << QStringList { u"Review diff"_s, u"a\nb%c"_s, u"\u00e9t\u00e9 \U0001F600"_s, QString() }
        << "copy Review%20diff a%0Ab%25c %C3%A9t%C3%A9%20%F0%9F%98%80 \n"_ba;
}

void tst_InstanceRequest::requestsRoundTrip()
{
    QFETCH(QString, name);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, line);

    const InstanceRequest request(name, arguments);
    QCOMPARE(request.toLine(), line);
    const std::optional<InstanceRequest> parsed = InstanceRequest::fromLine(line);
    // Ends the test here on a failed parse, before the optional is dereferenced.
    QVERIFY(parsed);
    QCOMPARE(*parsed, request);
    // The line feed is optional for the parser.
    QCOMPARE(*InstanceRequest::fromLine(line.chopped(1)), request);
}

// Lines the parser must refuse as a whole, rather than salvage a part of them.
void tst_InstanceRequest::malformedRequestLines_data()
{
    QTest::addColumn<QByteArray>("line");

    QTest::newRow("empty") << "\n"_ba;
    QTest::newRow("nothing at all") << QByteArray();
    QTest::newRow("capitals in the name") << "Show\n"_ba;
    QTest::newRow("a leading space") << " show\n"_ba;
    // One line feed at the end is accepted; one in the middle would smuggle in a second request.
    QTest::newRow("two lines") << "show\ntoggle\n"_ba;
    // The escapes are well formed, but the bytes FF FE they decode to are not valid UTF-8.
    QTest::newRow("an argument that is not UTF-8") << "copy %FF%FE\n"_ba;
    // 5 + 70000 + 1 = 70006 bytes, otherwise well formed, so length is the reason to refuse it.
    QTest::newRow("longer than any request") << QByteArray("copy ") + QByteArray(70000, 'a') + '\n';
}

void tst_InstanceRequest::malformedRequestLines()
{
    QFETCH(QByteArray, line);
    QVERIFY(!InstanceRequest::fromLine(line));
}

void tst_InstanceRequest::answersRoundTrip_data()
{
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QByteArray>("line");

    QTest::newRow("ok") << true << QString() << "ok\n"_ba;
    // The message travels as one encoded argument: quotes become %22 and its line feed %0A, so the
    // answer stays on a single line.
    QTest::newRow("error") << false << u"no prompt \"x y\"\nhere"_s << "error no%20prompt%20%22x%20y%22%0Ahere\n"_ba;
}

void tst_InstanceRequest::answersRoundTrip()
{
    QFETCH(bool, ok);
    QFETCH(QString, message);
    QFETCH(QByteArray, line);

    const InstanceAnswer answer = ok ? InstanceAnswer::ok() : InstanceAnswer::error(message);
    QCOMPARE(answer.toLine(), line);
    const std::optional<InstanceAnswer> parsed = InstanceAnswer::fromLine(line);
    QVERIFY(parsed);
    QCOMPARE(parsed->isOk(), ok);
    // The "ok" row has an empty message, so this also checks that a success carries no error text.
    QCOMPARE(parsed->errorMessage(), message);
    // Starting with "ok" is not enough; the whole word has to match.
    QVERIFY(!InstanceAnswer::fromLine("okay\n"));
}

// Runs both sides in one process: the primary on this thread, the later launch on another, sharing
// a library and a runtime directory so that they find each other.
void tst_InstanceRequest::toggleIsHandedOver()
{
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    const QString library = runtime.filePath(u"library"_s);
    SingleInstance running(library, runtime.path());
    // The primary has to be up before the thread starts, or the later launch could take that role
    // itself.
    QCOMPARE(running.start(), SingleInstance::Role::primary);
    QSignalSpy shows(&running, &SingleInstance::showRequested);
    QSignalSpy toggles(&running, &SingleInstance::toggleRequested);

    // The later launch blocks while it waits for the answer, which needs this thread's event loop.
    std::atomic<bool> done = false;
    // Starts with a role other than the expected one, so a start() that never reported back cannot
    // pass. It needs no atomic: it is written before done is set and read after join().
    SingleInstance::Role laterRole = SingleInstance::Role::primary;
    std::thread later([&] {
        SingleInstance instance(library, runtime.path());
        laterRole = instance.start(InstanceRequest(QString::fromLatin1(InstanceRequest::toggle)));
        done = true;
    });
    // Processes events while it waits. Calling join() straight away would block the event loop
    // that has to answer the later launch.
    QTRY_VERIFY_WITH_TIMEOUT(done, 30000);
    later.join();

    QCOMPARE(laterRole, SingleInstance::Role::handedOver);
    // Exactly one toggle and no show: a toggle must not be treated as a plain launch as well.
    QCOMPARE(toggles.count(), 1);
    QCOMPARE(shows.count(), 0);
}

// The first two rows parse as requests, so the error quotes their name. The last has capitals,
// fails to parse and gets the general error.
void tst_InstanceRequest::runningInstanceAnswersWhatItDoesNotKnow_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QString>("expectedError");

    QTest::newRow("a request from a newer launch") << "copy Review%20diff\n"_ba << u"unknown request \"copy\""_s;
    QTest::newRow("show with an argument it does not take") << "show now\n"_ba << u"unknown request \"show\""_s;
    QTest::newRow("not a request at all") << "HELLO\n"_ba << u"not a request"_s;
}

// Writes raw bytes through a plain socket, since "HELLO" could not come from a well-formed
// InstanceRequest.
void tst_InstanceRequest::runningInstanceAnswersWhatItDoesNotKnow()
{
    QFETCH(QByteArray, sent);
    QFETCH(QString, expectedError);

    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    SingleInstance running(runtime.filePath(u"library"_s), runtime.path());
    QCOMPARE(running.start(), SingleInstance::Role::primary);
    QSignalSpy shows(&running, &SingleInstance::showRequested);

    QLocalSocket client;
    client.connectToServer(running.serverPath());
    QVERIFY(client.waitForConnected(30000));
    client.write(sent);
    QByteArray reply;
    // The reply may arrive in pieces, so each look appends what has come in until a line feed is
    // there. The wait also runs the event loop in which the running instance answers.
    QTRY_VERIFY_WITH_TIMEOUT((reply += client.readAll()).contains('\n'), 30000);
    const std::optional<InstanceAnswer> answer = InstanceAnswer::fromLine(reply);
    QVERIFY2(answer, reply.constData());
    QVERIFY(!answer->isOk());
    QCOMPARE(answer->errorMessage(), expectedError);
    // Matters for "show now": the refused request must not open the window anyway.
    QCOMPARE(shows.count(), 0);
}

// Local sockets need an application object and its event loop, but no display.
QTEST_GUILESS_MAIN(tst_InstanceRequest)
#include "tst_InstanceRequest.moc"
