// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QTimer>

class QJsonObject;
class QLocalSocket;
class QWidget;

// Puts a native Wayland window of ours where we want it on sway. Wayland gives a client no say over where its window
// goes, and sway centres a new floating window; sway's IPC (the i3 protocol on $SWAYSOCK) can move it, though, once
// it is mapped. So after the popup is shown beside the tray icon, this finds its container (this process, our app
// id, the window's title) in sway's tree, or waits for sway to announce it, and asks sway to move it there.
//
// One placement at a time, each on a connection of its own that is closed when sway has answered; a newer request
// replaces an unfinished one. Nothing here blocks: without sway the window simply stays where the compositor put it.
class SwayWindowPlacement : public QObject
{
    Q_OBJECT

public:
    // How long a placement waits for sway to map the window and answer before it gives up.
    static constexpr int timeoutMilliseconds = 5000;

    // The app runs as a native Wayland client of a sway that has an IPC socket ($SWAYSOCK).
    static bool isAvailable();

    // The sway of $SWAYSOCK.
    explicit SwayWindowPlacement(QObject* parent = nullptr);
    SwayWindowPlacement(const QString& socketPath, QObject* parent = nullptr);
    ~SwayWindowPlacement() override;

    // Moves `window`'s frame so that its top left corner is at `position` (device-independent layout coordinates,
    // which sway's "move absolute position" uses too). Returns at once.
    void place(QWidget* window, const QPoint& position);

Q_SIGNALS:
    // A placement ended: sway moved the window, or it could not be found, reached or moved in time.
    void finished(bool moved);

private:
    void connected();
    void readMessages();
    void handleMessage(quint32 type, const QByteArray& payload);
    void considerContainer(const QJsonObject& container);
    bool isOurWindow(const QJsonObject& container) const;
    void send(quint32 type, const QByteArray& payload);
    void finish(bool moved);
    void dropConnection();

    QString m_socketPath;
    // The connection of the placement under way; null between placements.
    QLocalSocket* m_socket = nullptr;
    QByteArray m_buffer;
    QTimer m_timeout;
    QPointer<QWidget> m_window;
    QPoint m_position;
    bool m_moveSent = false;
};
