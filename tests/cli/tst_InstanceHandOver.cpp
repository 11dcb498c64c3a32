// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/SingleInstance.h"
#include "cli/InstanceClient.h"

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
        << QByteArray("toggle") << QByteArray() << true << QByteArray("error:unknown request \"toggle\"") << QString();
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

    // The command finds the app by the same names the app computed.
    const InstanceAddress address(library, runtime.path());
    QCOMPARE(address.serverPath(), running.serverPath());
    const InstanceClient::Result result = sendFromAnotherThread(address, { word, payload });
    QVERIFY2(result.kind == InstanceClient::Result::Kind::answered, qPrintable(result.errorString));
    QCOMPARE(result.answer.word + ':' + result.answer.payload, answer);
    QCOMPARE(handed, copied.isNull() ? QStringList() : QStringList { copied });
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
