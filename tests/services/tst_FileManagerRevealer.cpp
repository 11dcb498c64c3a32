// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/DBusFileManagerRevealer.h"
#include "support/ChildProcess.h"
#include "support/PrivateSessionBus.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Just enough of a file manager's org.freedesktop.FileManager1 object to record ShowItems, refuse it, or hold the
// reply back, registered under the real service name and path on the bus it is given.
class FakeFileManager : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    explicit FakeFileManager(const QDBusConnection& bus)
        : m_bus(bus)
    {
        // The object goes up before the name is requested, so a caller that can resolve the name
        // also finds the object. If registering the object fails, the name is not requested at
        // all.
        m_registered = m_bus.registerObject(u"/org/freedesktop/FileManager1"_s, this, QDBusConnection::ExportAllSlots)
            && m_bus.registerService(u"org.freedesktop.FileManager1"_s);
    }
    ~FakeFileManager() override
    {
        // The name goes first, so no caller can resolve it to a connection that no longer has the
        // object.
        m_bus.unregisterService(u"org.freedesktop.FileManager1"_s);
        m_bus.unregisterObject(u"/org/freedesktop/FileManager1"_s);
    }

    // The constructor cannot report a failure, so each test checks this before it calls reveal().
    bool isRegistered() const { return m_registered; }

    // Set: ShowItems fails with this D-Bus error name.
    std::optional<QString> refusal;
    // ShowItems answers only when releaseHeldReply() is called.
    bool holdsReplies = false;
    // ShowItems appends here before it looks at refusal or holdsReplies, so a refused or held call
    // counts too. The same index in startupIds belongs to the same call.
    QList<QStringList> shownItems;
    QStringList startupIds;

    // Makes sense only after ShowItems has held a call: the empty reply is built from m_held,
    // which carries the caller and the serial it answers.
    bool releaseHeldReply() { return m_bus.send(m_held.createReply()); }

public Q_SLOTS:
    // ExportAllSlots publishes the slot under its C++ name and argument types, so renaming it or
    // changing its signature would stop callers from reaching it. With both switches set, the
    // refusal wins.
    void ShowItems(const QStringList& uris, const QString& startupId)
    {
        shownItems.append(uris);
        startupIds.append(startupId);
        if (refusal) {
            sendErrorReply(*refusal, u"Cannot show the item"_s);
            return;
        }
        if (holdsReplies) {
            // Without this, QtDBus would send an empty reply as soon as the slot returns, and the
            // call would look finished too early.
            setDelayedReply(true);
            // The call's context exists only while the slot runs, so the message is copied. A
            // second held call would overwrite the first.
            m_held = message();
        }
    }

private:
    QDBusConnection m_bus;
    QDBusMessage m_held;
    bool m_registered = false;
};

} // namespace

// Drives the revealer over a private bus, with a fake file manager living in the same thread as
// the test.
class FileManagerRevealerTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void fileManagerShowsTheFileSelected();
    void fallsBackToTheFolder_data();
    void fallsBackToTheFolder();
    void neverWaitsForTheFileManager();

private:
    // The library file, in a folder whose name needs percent-encoding.
    QString libraryFile() const { return m_dir.filePath(u"Quillbox library é/prompts.json"_s); }

    // One daemon serves the whole run, while the two connections below are replaced for every
    // test. They are held by pointer because QDBusConnection has no default constructor.
    std::unique_ptr<PrivateSessionBus> m_bus;
    std::unique_ptr<QDBusConnection> m_appSide;
    std::unique_ptr<QDBusConnection> m_fileManagerSide;
    QTemporaryDir m_dir;
    QList<QUrl> m_openedFolders;
    // Qt looks connections up by name and hands back the existing one for a name already in use.
    // Since init() also runs for each data row, the three test functions use the numbers 1 to 5.
    int m_connection = 0;
};

void FileManagerRevealerTest::initTestCase()
{
    // A skip in initTestCase() skips every test of the class, so none of them meets a null m_bus.
    if (!ChildProcess::isInstalled(u"dbus-daemon"_s))
        QSKIP("dbus-daemon is not installed (see scripts/install-deps.sh)");
    m_bus = std::make_unique<PrivateSessionBus>();
    QVERIFY2(m_bus->isRunning(), qPrintable(m_bus->errorOutput()));
    QVERIFY(m_dir.isValid());
}

void FileManagerRevealerTest::init()
{
    // Fresh connections per test, so no name or object of an earlier test is still registered.
    ++m_connection;
    // Separate connections make the app and the file manager two peers, so a call passes through
    // the daemon as it would between processes.
    m_appSide = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(m_bus->address(), u"tst-revealer-app-%1"_s.arg(m_connection)));
    m_fileManagerSide = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(m_bus->address(), u"tst-revealer-files-%1"_s.arg(m_connection)));
    QVERIFY(m_appSide->isConnected());
    QVERIFY(m_fileManagerSide->isConnected());
    m_openedFolders.clear();
}

void FileManagerRevealerTest::cleanup()
{
    // Disconnecting needs the name, so it comes before the pointers are reset.
    QDBusConnection::disconnectFromBus(m_appSide->name());
    QDBusConnection::disconnectFromBus(m_fileManagerSide->name());
    m_appSide.reset();
    m_fileManagerSide.reset();
}

void FileManagerRevealerTest::fileManagerShowsTheFileSelected()
{
    FakeFileManager fileManager(*m_fileManagerSide);
    QVERIFY(fileManager.isRegistered());
    DBusFileManagerRevealer revealer(*m_appSide, [this](const QUrl& folder) { m_openedFolders.append(folder); });
    QSignalSpy finished(&revealer, &DBusFileManagerRevealer::revealFinished);

    revealer.reveal(libraryFile());

    // The fake and the revealer both depend on this thread's event loop, which QTRY_COMPARE keeps
    // running until the reply has come back.
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(finished.at(0).at(0).toString(), libraryFile());
    QCOMPARE(finished.at(0).at(1).toBool(), true);
    QCOMPARE(fileManager.shownItems.size(), 1);
    const QStringList uris = fileManager.shownItems.constFirst();
    QCOMPARE(uris.size(), 1);
    // A URI a file manager can parse: file:// plus the percent-encoded absolute path.
    QVERIFY2(uris.constFirst().startsWith(u"file:///"_s), qPrintable(uris.constFirst()));
    // The space in the folder name must arrive as %20. The round trip below would not notice a raw
    // space, as QUrl tolerates one.
    QVERIFY2(!uris.constFirst().contains(u' '), qPrintable(uris.constFirst()));
    QCOMPARE(QUrl(uris.constFirst()).toLocalFile(), libraryFile());
    QCOMPARE(fileManager.startupIds, QStringList { QString() });
    QVERIFY(m_openedFolders.isEmpty());
}

void FileManagerRevealerTest::fallsBackToTheFolder_data()
{
    QTest::addColumn<QString>("situation");
    // This row matches neither comparison in the test, so it gets a working bus on which nobody
    // owns the file manager's name.
    QTest::newRow("no file manager on the bus") << u"absent"_s;
    QTest::newRow("file manager refuses") << u"refuses"_s;
    QTest::newRow("no session bus at all") << u"no bus"_s;
}

void FileManagerRevealerTest::fallsBackToTheFolder()
{
    QFETCH(QString, situation);
    std::unique_ptr<FakeFileManager> fileManager;
    if (situation == u"refuses"_s) {
        fileManager = std::make_unique<FakeFileManager>(*m_fileManagerSide);
        QVERIFY(fileManager->isRegistered());
        fileManager->refusal = u"org.freedesktop.DBus.Error.Failed"_s;
    }
    // A QDBusConnection made from a name that was never connected is a disconnected one, which
    // stands for a session without a bus.
    const QDBusConnection bus
        = situation == u"no bus"_s ? QDBusConnection(u"tst-revealer-never-connected"_s) : *m_appSide;
    DBusFileManagerRevealer revealer(bus, [this](const QUrl& folder) { m_openedFolders.append(folder); });
    QSignalSpy finished(&revealer, &DBusFileManagerRevealer::revealFinished);

    revealer.reveal(libraryFile());

    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(finished.at(0).at(1).toBool(), false);
    QCOMPARE(m_openedFolders, QList<QUrl> { QUrl::fromLocalFile(m_dir.filePath(u"Quillbox library é"_s)) });
    // Proves that the fallback followed a real refusal and not a call that was never made.
    if (fileManager)
        QCOMPARE(fileManager->shownItems.size(), 1);
}

void FileManagerRevealerTest::neverWaitsForTheFileManager()
{
    FakeFileManager fileManager(*m_fileManagerSide);
    QVERIFY(fileManager.isRegistered());
    fileManager.holdsReplies = true;
    DBusFileManagerRevealer revealer(*m_appSide, [this](const QUrl& folder) { m_openedFolders.append(folder); });
    QSignalSpy finished(&revealer, &DBusFileManagerRevealer::revealFinished);

    // Returns while the file manager has not even seen the call: nothing here can freeze the window.
    revealer.reveal(libraryFile());
    // The fake can only be served by this thread's event loop, so a recorded call here would mean
    // that reveal() had run a loop of its own.
    QVERIFY(fileManager.shownItems.isEmpty());

    QTRY_COMPARE(fileManager.shownItems.size(), 1);
    // The call has arrived but is unanswered, so no outcome may be reported yet, neither success
    // nor fallback.
    QCOMPARE(finished.size(), 0);
    QVERIFY(fileManager.releaseHeldReply());
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(finished.at(0).at(1).toBool(), true);
    QVERIFY(m_openedFolders.isEmpty());
}

QTEST_MAIN(FileManagerRevealerTest)
#include "tst_FileManagerRevealer.moc"
