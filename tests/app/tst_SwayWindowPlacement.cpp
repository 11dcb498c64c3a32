// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/SwayWindowPlacement.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <cstring>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Checks that SwayWindowPlacement picks out one window by process id, app id and title and has
// sway move it, with no real sway running. FakeSway serves a socket in a temporary folder and
// records the requests and commands that reach it, which the tests then compare. The JSON it
// serves comes from container() and treeWith(), either as the tree reply or later through
// announce(). The fake lives on the test's own thread and answers while a QTRY macro runs the
// event loop, so a test waits for requests before it inspects them or announces a window.
constexpr quint32 runCommand = 0;
constexpr quint32 subscribe = 2;
constexpr quint32 getTree = 4;
// The highest bit of the type marks an event in this protocol; a reply instead repeats the type of
// its request.
constexpr quint32 windowEvent = 0x80000003;

// A sway of the test's own on a socket of its own, speaking sway's IPC (the i3 protocol: "i3-ipc", the payload's
// length and the message type in the host's byte order, the payload): it answers the subscription and the tree
// request with `tree`, records the commands it is sent and answers them with `commandSucceeds`.
class FakeSway : public QObject
{
public:
    // A new connection replaces m_client, so one fake talks to one client at a time.
    explicit FakeSway(const QJsonObject& tree)
        : m_tree(tree)
    {
        m_server.listen(m_dir.filePath(u"sway-ipc.sock"_s));
        connect(&m_server, &QLocalServer::newConnection, this, [this] {
            m_client = m_server.nextPendingConnection();
            connect(m_client, &QLocalSocket::readyRead, this, &FakeSway::read);
        });
    }

    QString socketPath() const { return m_server.fullServerName(); }
    QStringList commands() const { return m_commands; }
    QList<quint32> requests() const { return m_requests; }
    bool commandSucceeds = true;

    // Announces a window as sway does when one is mapped.
    void announce(const QJsonObject& container)
    {
        // Needs a connected client, since m_client is null until then. The tests wait for two
        // recorded requests first, which proves the connection.
        send(windowEvent,
             QJsonDocument(QJsonObject { { u"change"_s, u"new"_s }, { u"container"_s, container } })
                 .toJson(QJsonDocument::Compact));
    }
    // The socket is a child of m_server and outlives the disconnection, so its state can still be
    // asked once the client has hung up.
    bool isConnected() const { return m_client && m_client->state() == QLocalSocket::ConnectedState; }

private:
    // One readyRead may bring part of a message or several at once. Bytes therefore gather in
    // m_buffer, the loop takes off each whole message, and a remainder waits for the next signal.
    void read()
    {
        m_buffer += m_client->readAll();
        // The header is 14 bytes: 6 for "i3-ipc", 4 for the length at offset 6 and 4 for the type
        // at offset 10.
        while (m_buffer.size() >= 14) {
            quint32 length = 0;
            quint32 type = 0;
            // Copied rather than read through a pointer, because offset 6 need not be aligned for
            // a quint32.
            std::memcpy(&length, m_buffer.constData() + 6, sizeof length);
            std::memcpy(&type, m_buffer.constData() + 10, sizeof type);
            // A payload of 20 bytes needs 34 in the buffer. With 30 there, nothing is removed and
            // the header is read again when more arrives.
            if (m_buffer.size() < 14 + qsizetype(length))
                return;
            const QByteArray payload = m_buffer.mid(14, length);
            m_buffer.remove(0, 14 + length);
            m_requests.append(type);
            if (type == subscribe)
                send(subscribe, R"({"success": true})"_ba);
            else if (type == getTree)
                send(getTree, QJsonDocument(m_tree).toJson(QJsonDocument::Compact));
            else if (type == runCommand) {
                m_commands.append(QString::fromUtf8(payload));
                // sway answers with an array that has one result per command; the message holds
                // one command, so one result is sent.
                send(runCommand,
                     QJsonDocument(QJsonArray { QJsonObject { { u"success"_s, commandSucceeds } } }).toJson());
            }
        }
    }

    void send(quint32 type, const QByteArray& payload)
    {
        // The terminating zero of the literal is not part of the array, so the length lands at
        // offset 6, where read() also looks for it.
        QByteArray message("i3-ipc");
        const quint32 length = static_cast<quint32>(payload.size());
        message.append(reinterpret_cast<const char*>(&length), sizeof length);
        message.append(reinterpret_cast<const char*>(&type), sizeof type);
        message.append(payload);
        m_client->write(message);
    }

    // Declared before m_server and so destroyed after it: the server closes its socket while the
    // folder still exists.
    QTemporaryDir m_dir;
    QLocalServer m_server;
    QLocalSocket* m_client = nullptr;
    QByteArray m_buffer;
    QJsonObject m_tree;
    QStringList m_commands;
    QList<quint32> m_requests;
};

QJsonObject container(qint64 id, qint64 pid, const QString& appId, const QString& title)
{
    return { { u"id"_s, id },      { u"type"_s, u"floating_con"_s }, { u"pid"_s, pid }, { u"app_id"_s, appId },
             { u"name"_s, title }, { u"nodes"_s, QJsonArray() } };
}

// An output with a workspace that holds `floating`, as sway's get_tree nests them.
QJsonObject treeWith(const QJsonArray& floating)
{
    // Ids 1 to 3 go to the root, the output and the workspace, and the tests number their windows
    // from 7. The workspace's `nodes` stays empty, so a search that follows `nodes` alone does not
    // reach a window.
    const QJsonObject workspace {
        { u"id"_s, 3 }, { u"type"_s, u"workspace"_s }, { u"nodes"_s, QJsonArray() }, { u"floating_nodes"_s, floating }
    };
    const QJsonObject output { { u"id"_s, 2 }, { u"type"_s, u"output"_s }, { u"nodes"_s, QJsonArray { workspace } } };
    return { { u"id"_s, 1 }, { u"type"_s, u"root"_s }, { u"nodes"_s, QJsonArray { output } } };
}

const QString appId = u"io.github.quillbox"_s;

} // namespace

class tst_SwayWindowPlacement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void movesTheMappedWindowToThePosition();
    void movesTheWindowWhenSwayAnnouncesIt();
    void leavesOtherWindowsAlone();
    void reportsACommandSwayRefused();
    void reportsNoSway();
    void notAvailableOffWayland();

private:
    QWidget m_window;
};

void tst_SwayWindowPlacement::initTestCase()
{
    // Sets the app id that the matching containers carry; the title set next is the other half of
    // what they are compared with.
    QGuiApplication::setDesktopFileName(appId);
    m_window.setWindowTitle(u"Quillbox"_s);
}

void tst_SwayWindowPlacement::movesTheMappedWindowToThePosition()
{
    // Ours among others: a window of another program, and a dialog of ours (another title).
    const qint64 pid = QCoreApplication::applicationPid();
    FakeSway sway(treeWith({ container(7, pid + 1, u"foot"_s, u"Quillbox"_s),
                             container(8, pid, appId, u"Unable to Read the Library"_s),
                             container(9, pid, appId, u"Quillbox"_s) }));
    SwayWindowPlacement placement(sway.socketPath());
    // The spy is made before place(), so a signal sent during that call would be counted too.
    QSignalSpy finished(&placement, &SwayWindowPlacement::finished);
    placement.place(&m_window, QPoint(820, 26));
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toBool(), true);
    // Subscribed before the tree is asked for: a window mapped in between is announced.
    QCOMPARE(sway.requests(), (QList<quint32> { subscribe, getTree, runCommand }));
    QCOMPARE(sway.commands(), QStringList { u"[con_id=9] move absolute position 820 px 26 px"_s });
    // Done: the connection is closed.
    QTRY_VERIFY(!sway.isConnected());
}

void tst_SwayWindowPlacement::movesTheWindowWhenSwayAnnouncesIt()
{
    FakeSway sway(treeWith({}));
    SwayWindowPlacement placement(sway.socketPath());
    QSignalSpy finished(&placement, &SwayWindowPlacement::finished);
    placement.place(&m_window, QPoint(10, 30));
    // Two requests mean that the subscription and the tree were both asked for. The tree is empty,
    // so no command may follow until the window is announced.
    QTRY_COMPARE(sway.requests().size(), 2);
    QVERIFY(sway.commands().isEmpty());
    sway.announce(container(12, QCoreApplication::applicationPid(), appId, u"Quillbox"_s));
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toBool(), true);
    QCOMPARE(sway.commands(), QStringList { u"[con_id=12] move absolute position 10 px 30 px"_s });
}

void tst_SwayWindowPlacement::leavesOtherWindowsAlone()
{
    const qint64 pid = QCoreApplication::applicationPid();
    // App id and title are ours and the process id alone differs, as with a second running copy of
    // the program.
    FakeSway sway(treeWith({ container(7, pid + 1, appId, u"Quillbox"_s) }));
    SwayWindowPlacement placement(sway.socketPath());
    placement.place(&m_window, QPoint(10, 30));
    QTRY_COMPARE(sway.requests().size(), 2);
    // Another app id, another title, and then ours.
    sway.announce(container(8, pid, u"other"_s, u"Quillbox"_s));
    sway.announce(container(9, pid, appId, u"Settings"_s));
    sway.announce(container(10, pid, appId, u"Quillbox"_s));
    // Messages on one connection keep their order. Had window 8 or 9 been taken for ours, the
    // first command would name it instead of 10.
    QTRY_COMPARE(sway.commands().size(), 1);
    QCOMPARE(sway.commands().constFirst(), u"[con_id=10] move absolute position 10 px 30 px"_s);
}

void tst_SwayWindowPlacement::reportsACommandSwayRefused()
{
    FakeSway sway(treeWith({ container(9, QCoreApplication::applicationPid(), appId, u"Quillbox"_s) }));
    sway.commandSucceeds = false;
    SwayWindowPlacement placement(sway.socketPath());
    QSignalSpy finished(&placement, &SwayWindowPlacement::finished);
    placement.place(&m_window, QPoint(820, 26));
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toBool(), false);
}

void tst_SwayWindowPlacement::reportsNoSway()
{
    QTemporaryDir dir;
    // Nothing listens at this path in the new folder. The failure still has to arrive as one
    // finished signal with false, not as silence.
    SwayWindowPlacement placement(dir.filePath(u"no-sway.sock"_s));
    QSignalSpy finished(&placement, &SwayWindowPlacement::finished);
    placement.place(&m_window, QPoint(820, 26));
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toBool(), false);
}

void tst_SwayWindowPlacement::notAvailableOffWayland()
{
    // On the offscreen platform, as on xcb through XWayland, the window is not sway's to move.
    qputenv("SWAYSOCK", "/run/user/1000/sway-ipc.sock");
    // The variable is set, so the false answer cannot come from its absence.
    QVERIFY(!SwayWindowPlacement::isAvailable());
    qunsetenv("SWAYSOCK");
}

QTEST_MAIN(tst_SwayWindowPlacement)
#include "tst_SwayWindowPlacement.moc"
