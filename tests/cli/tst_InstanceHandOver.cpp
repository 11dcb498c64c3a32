// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/SingleInstance.h"
#include "cli/InstanceClient.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;

// A command's requests to the running app, over the app's own single-instance socket: the command's client
// (InstanceClient) against the app's server (SingleInstance), as `quillbox copy` and the running app meet.
class tst_InstanceHandOver : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void request_data();
    void request();
    void nobodyRunning();
    void laterLaunchHandsOverAToggle();
};

namespace {

// Sends `request` from another thread (the client blocks; the server needs this thread's event loop).
InstanceClient::Result sendFromAnotherThread(const InstanceAddress& address, const InstanceProtocol::Message& request)
{
    InstanceClient::Result result;
    std::atomic<bool> done = false;
    std::thread client([&] {
        result = InstanceClient::send(address, request);
        done = true;
    });
    // The client gives up by itself after its own timeouts; until then the server answers from this event loop.
    while (!done)
        QTest::qWait(10);
    client.join();
    return result;
}

} // namespace

void tst_InstanceHandOver::request_data()
{
    QTest::addColumn<QByteArray>("word");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<bool>("clipboardTakes");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("copied");

    const QString large = u"Zeile «%1»\t\"🎉\" \\ 変更\n"_s.repeated(100'000);
    QTest::newRow("copy") << QByteArray("copy") << u"Grüße 🎉"_s.toUtf8() << true << QByteArray("ok:") << u"Grüße 🎉"_s;
    QTest::newRow("copy of megabytes") << QByteArray("copy") << large.toUtf8() << true << QByteArray("ok:") << large;
    QTest::newRow("copy, leading U+FEFF kept")
        << QByteArray("copy") << u"\uFEFFtext"_s.toUtf8() << true << QByteArray("ok:") << u"\uFEFFtext"_s;
    QTest::newRow("copy the clipboard refuses") << QByteArray("copy") << QByteArray("text") << false
                                                << QByteArray("error:the clipboard did not take the text") << u"text"_s;
    QTest::newRow("copy, not UTF-8") << QByteArray("copy") << QByteArray("caf\xE9") << true
                                     << QByteArray("error:the text to copy is not UTF-8") << QString();
    QTest::newRow("a request this app does not know")
        << QByteArray("paste") << QByteArray() << true << QByteArray("error:unknown request \"paste\"") << QString();
    // The window requests of later launches (`quillbox --show`, `--toggle`).
    QTest::newRow("show") << QByteArray("show") << QByteArray() << true << QByteArray("ok:") << QString();
    QTest::newRow("toggle") << QByteArray("toggle") << QByteArray() << true << QByteArray("ok:") << QString();
}

void tst_InstanceHandOver::request()
{
    QFETCH(QByteArray, word);
    QFETCH(QByteArray, payload);
    QFETCH(bool, clipboardTakes);
    QFETCH(QByteArray, answer);
    QFETCH(QString, copied);

    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    const QString library = runtime.filePath(u"library"_s);
    SingleInstance running(library, runtime.path());
    QCOMPARE(running.start(), SingleInstance::Role::primary);
    QStringList handed;
    running.setCopyHandler([&](const QString& text) {
        handed.append(text);
        return clipboardTakes;
    });
    QSignalSpy shows(&running, &SingleInstance::showRequested);
    QSignalSpy toggles(&running, &SingleInstance::toggleRequested);

    // The command finds the app by the same names the app computed.
    const InstanceAddress address(library, runtime.path());
    QCOMPARE(address.serverPath(), running.serverPath());
    const InstanceClient::Result result = sendFromAnotherThread(address, { word, payload });
    QVERIFY2(result.kind == InstanceClient::Result::Kind::answered, qPrintable(result.errorString));
    QCOMPARE(result.answer.word + ':' + result.answer.payload, answer);
    QCOMPARE(handed, copied.isNull() ? QStringList() : QStringList { copied });
    QCOMPARE(shows.count(), word == "show" ? 1 : 0);
    QCOMPARE(toggles.count(), word == "toggle" ? 1 : 0);
}

// A later launch of the app hands its toggle over the same way and steps aside.
void tst_InstanceHandOver::laterLaunchHandsOverAToggle()
{
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    const QString library = runtime.filePath(u"library"_s);
    SingleInstance running(library, runtime.path());
    QCOMPARE(running.start(), SingleInstance::Role::primary);
    QSignalSpy toggles(&running, &SingleInstance::toggleRequested);

    // The later launch blocks while it waits for the answer, which needs this thread's event loop.
    std::atomic<bool> done = false;
    SingleInstance::Role laterRole = SingleInstance::Role::primary;
    std::thread later([&] {
        SingleInstance instance(library, runtime.path());
        laterRole = instance.start(InstanceProtocol::toggleWord);
        done = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(done, 30000);
    later.join();
    QCOMPARE(laterRole, SingleInstance::Role::handedOver);
    QCOMPARE(toggles.count(), 1);
}

void tst_InstanceHandOver::nobodyRunning()
{
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    const InstanceClient::Result result
        = InstanceClient::send(InstanceAddress(runtime.filePath(u"library"_s), runtime.path()), { "copy", "text" });
    QCOMPARE(result.kind, InstanceClient::Result::Kind::notRunning);
}

QTEST_GUILESS_MAIN(tst_InstanceHandOver)
#include "tst_InstanceHandOver.moc"
