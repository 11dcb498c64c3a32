// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SwayWindowPlacement.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QWidget>
#include <cstring>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The i3 IPC protocol sway speaks: "i3-ipc", the payload's length and the message type (both 32 bits in the host's
// byte order), then the payload.
constexpr QByteArrayView magic = "i3-ipc";
constexpr qsizetype headerSize = 6 + 4 + 4;
constexpr quint32 runCommand = 0;
constexpr quint32 getTree = 4;
constexpr quint32 subscribe = 2;
// Events have the high bit set; 3 is a change of a window.
constexpr quint32 windowEvent = 0x80000003;

// The containers of a tree, depth first: tiled and floating ones.
template <typename Visit> void forEachContainer(const QJsonObject& node, const Visit& visit)
{
    visit(node);
    for (const char* children : { "nodes", "floating_nodes" }) {
        const QJsonArray list = node.value(QLatin1StringView(children)).toArray();
        for (const QJsonValue& child : list)
            forEachContainer(child.toObject(), visit);
    }
}

} // namespace

SwayWindowPlacement::SwayWindowPlacement(QObject* parent)
    : SwayWindowPlacement(qEnvironmentVariable("SWAYSOCK"), parent)
{
}

SwayWindowPlacement::SwayWindowPlacement(const QString& socketPath, QObject* parent)
    : QObject(parent)
    , m_socketPath(socketPath)
{
    m_timeout.setSingleShot(true);
    m_timeout.setInterval(timeoutMilliseconds);
    connect(&m_timeout, &QTimer::timeout, this, [this] { finish(false); });
}

SwayWindowPlacement::~SwayWindowPlacement()
{
    dropConnection();
}

bool SwayWindowPlacement::isAvailable()
{
    // Native Wayland windows only: run through XWayland (QT_QPA_PLATFORM=xcb) the window is an X11 one, and goes
    // where an X11 window goes on sway (centred too, whatever position it asks for).
    return !qEnvironmentVariableIsEmpty("SWAYSOCK") && QGuiApplication::platformName() == "wayland"_L1;
}

void SwayWindowPlacement::place(QWidget* window, const QPoint& position)
{
    if (!window || m_socketPath.isEmpty())
        return;
    dropConnection();
    m_window = window;
    m_position = position;
    m_moveSent = false;
    m_buffer.clear();
    m_timeout.start();
    m_socket = new QLocalSocket(this);
    connect(m_socket, &QLocalSocket::connected, this, &SwayWindowPlacement::connected);
    connect(m_socket, &QLocalSocket::readyRead, this, &SwayWindowPlacement::readMessages);
    connect(m_socket, &QLocalSocket::errorOccurred, this, [this] { finish(false); });
    m_socket->connectToServer(m_socketPath);
}

void SwayWindowPlacement::dropConnection()
{
    if (QLocalSocket* socket = std::exchange(m_socket, nullptr)) {
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
}

void SwayWindowPlacement::connected()
{
    // Subscribed first: a window mapped between the tree's answer and the subscription would otherwise be missed.
    send(subscribe, R"(["window"])"_ba);
    send(getTree, {});
}

void SwayWindowPlacement::send(quint32 type, const QByteArray& payload)
{
    QByteArray message(magic.data(), magic.size());
    const quint32 length = static_cast<quint32>(payload.size());
    message.append(reinterpret_cast<const char*>(&length), sizeof length);
    message.append(reinterpret_cast<const char*>(&type), sizeof type);
    message.append(payload);
    m_socket->write(message);
}

void SwayWindowPlacement::readMessages()
{
    m_buffer += m_socket->readAll();
    // A message may end the placement, which drops the connection.
    while (m_socket && m_buffer.size() >= headerSize) {
        if (!m_buffer.startsWith(QByteArray(magic.data(), magic.size()))) {
            finish(false);
            return;
        }
        quint32 length = 0;
        quint32 type = 0;
        std::memcpy(&length, m_buffer.constData() + magic.size(), sizeof length);
        std::memcpy(&type, m_buffer.constData() + magic.size() + sizeof length, sizeof type);
        if (m_buffer.size() < headerSize + qsizetype(length))
            return;
        const QByteArray payload = m_buffer.mid(headerSize, length);
        m_buffer.remove(0, headerSize + length);
        handleMessage(type, payload);
    }
}

void SwayWindowPlacement::handleMessage(quint32 type, const QByteArray& payload)
{
    const QJsonDocument document = QJsonDocument::fromJson(payload);
    switch (type) {
    case getTree:
        forEachContainer(document.object(), [this](const QJsonObject& node) { considerContainer(node); });
        break;
    case windowEvent:
        considerContainer(document.object().value(u"container"_s).toObject());
        break;
    case runCommand: {
        // One result per command run: [{"success": true}].
        const QJsonArray results = document.array();
        finish(!results.isEmpty() && results.first().toObject().value(u"success"_s).toBool());
        break;
    }
    default:
        break;
    }
}

bool SwayWindowPlacement::isOurWindow(const QJsonObject& container) const
{
    // Our process, our app id and the window's title: a dialog of ours has another title, and is not moved.
    return m_window && container.value(u"pid"_s).toInteger() == QCoreApplication::applicationPid()
        && container.value(u"app_id"_s).toString() == QGuiApplication::desktopFileName()
        && container.value(u"name"_s).toString() == m_window->windowTitle();
}

void SwayWindowPlacement::considerContainer(const QJsonObject& container)
{
    if (m_moveSent || !isOurWindow(container))
        return;
    m_moveSent = true;
    const qint64 id = container.value(u"id"_s).toInteger();
    send(runCommand,
         u"[con_id=%1] move absolute position %2 px %3 px"_s.arg(id).arg(m_position.x()).arg(m_position.y()).toUtf8());
}

void SwayWindowPlacement::finish(bool moved)
{
    if (!m_socket)
        return;
    m_timeout.stop();
    m_window = nullptr;
    dropConnection();
    Q_EMIT finished(moved);
}
