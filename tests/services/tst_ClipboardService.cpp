// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/SystemClipboardService.h"
#include "support/ChildProcess.h"
#include "support/XvfbServer.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Line breaks, a tab, a CRLF, accents, CJK and an emoji (outside the BMP).
const QString sampleText = u"Review the diff:\n\t- naïve café\r\n- 日本語 ✓ 🙂\n"_s;

// Waits for an xclip run; a quarter of what the whole X11 run of a test function gets, so a hanging xclip fails that
// run with its own message rather than running out its time.
constexpr int xclipTimeoutMs = XvfbServer::testFunctionTimeoutMs / 4;

// Runs xclip against the X server this process is connected to and returns what it printed. Asynchronous on
// purpose: while this process owns the clipboard, xclip is answered from this event loop.
QByteArray readWithXclip(const QStringList& arguments, bool* ok)
{
    ChildProcess xclip(u"xclip"_s, arguments);
    *ok = xclip.hasStarted() && QTest::qWaitFor([&] { return !xclip.isRunning(); }, xclipTimeoutMs)
        && xclip.exitStatus() == QProcess::NormalExit && xclip.exitCode() == 0;
    xclip.stop();
    return xclip.readOutput();
}

} // namespace

// The clipboard on the offscreen platform in this process, and on a real X server (Xvfb) read by another X client.
class tst_ClipboardService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanupTestCase();

    void copiesOnePlainTextItem();
    void replacesEverythingThatWasThere();

    void otherX11ClientsReadTheText();
    void otherX11OwnersLoseTheirContents();

private:
    // Runs `function` again in a child on Xvfb, unless this process already is that child.
    bool runOnX11(const char* function);

    std::unique_ptr<XvfbServer> m_xvfb;
};

void tst_ClipboardService::cleanupTestCase()
{
    m_xvfb.reset();
}

bool tst_ClipboardService::runOnX11(const char* function)
{
    if (QGuiApplication::platformName() == "xcb"_L1)
        return false;
    if (!ChildProcess::isInstalled(u"Xvfb"_s) || !ChildProcess::isInstalled(u"xclip"_s)) {
        QTest::qSkip("Xvfb or xclip is not installed (packages xvfb, xclip); the X11 clipboard is not checked",
                     __FILE__, __LINE__);
        return true;
    }
    if (!m_xvfb)
        m_xvfb = std::make_unique<XvfbServer>(QSize(800, 600));
    if (!m_xvfb->isRunning()) {
        QTest::qFail(qPrintable(u"Xvfb did not start: "_s + m_xvfb->errorOutput()), __FILE__, __LINE__);
        return true;
    }
    const auto result = m_xvfb->runTestFunction(QString::fromLatin1(function));
    if (!result.finished || result.exitCode != 0)
        QTest::qFail(qPrintable(u"the X11 run failed:\n"_s + result.output), __FILE__, __LINE__);
    return true;
}

void tst_ClipboardService::copiesOnePlainTextItem()
{
    SystemClipboardService service;
    QVERIFY(service.copy(sampleText));

    const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    QVERIFY(data);
    QCOMPARE(data->formats(), QStringList { u"text/plain"_s });
    QCOMPARE(data->text(), sampleText);
}

void tst_ClipboardService::replacesEverythingThatWasThere()
{
    auto* previous = new QMimeData;
    previous->setHtml(u"<b>old</b>"_s);
    previous->setText(u"old"_s);
    previous->setData(u"application/x-quillbox-test"_s, "payload"_ba);
    QGuiApplication::clipboard()->setMimeData(previous, QClipboard::Clipboard);

    SystemClipboardService service;
    QVERIFY(service.copy(u"new"_s));

    const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    QCOMPARE(data->formats(), QStringList { u"text/plain"_s });
    QCOMPARE(data->text(), u"new"_s);
}

void tst_ClipboardService::otherX11ClientsReadTheText()
{
    if (runOnX11("otherX11ClientsReadTheText"))
        return;

    SystemClipboardService service;
    QVERIFY(service.copy(sampleText));

    bool ok = false;
    const QByteArray read = readWithXclip({ u"-selection"_s, u"clipboard"_s, u"-o"_s }, &ok);
    QVERIFY(ok);
    QCOMPARE(QString::fromUtf8(read), sampleText);
}

void tst_ClipboardService::otherX11OwnersLoseTheirContents()
{
    if (runOnX11("otherX11OwnersLoseTheirContents"))
        return;

    // Another client owns the clipboard with an image; xclip serves it in the foreground until it loses ownership.
    QTemporaryDir dir;
    QFile image(dir.filePath(u"image.png"_s));
    QVERIFY(image.open(QIODevice::WriteOnly));
    image.write("\x89PNG\r\n\x1a\n");
    image.close();
    ChildProcess owner(
        u"xclip"_s,
        { u"-selection"_s, u"clipboard"_s, u"-t"_s, u"image/png"_s, u"-quiet"_s, u"-i"_s, image.fileName() });
    QVERIFY(owner.hasStarted());
    bool ok = false;
    QTRY_VERIFY_WITH_TIMEOUT(
        readWithXclip({ u"-selection"_s, u"clipboard"_s, u"-t"_s, u"TARGETS"_s, u"-o"_s }, &ok).contains("image/png"),
        xclipTimeoutMs);

    SystemClipboardService service;
    QVERIFY(service.copy(u"plain text only"_s));

    const QByteArray targets = readWithXclip({ u"-selection"_s, u"clipboard"_s, u"-t"_s, u"TARGETS"_s, u"-o"_s }, &ok);
    QVERIFY(ok);
    QVERIFY2(!targets.contains("image/png"), targets.constData());
    QVERIFY2(targets.contains("UTF8_STRING"), targets.constData());
    QCOMPARE(readWithXclip({ u"-selection"_s, u"clipboard"_s, u"-o"_s }, &ok), "plain text only"_ba);
    // The previous owner was told it lost the clipboard and quit.
    QTRY_VERIFY_WITH_TIMEOUT(!owner.isRunning(), xclipTimeoutMs);
}

QTEST_MAIN(tst_ClipboardService)
#include "tst_ClipboardService.moc"
