// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "support/ChildProcess.h"
#include "support/SandboxHome.h"

#include <QByteArray>
#include <QDBusConnection>
#include <QJsonObject>
#include <QPoint>
#include <QProcessEnvironment>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// A Wayland desktop of a test's own: sway on its headless backend (one 1280 x 800 output, no input devices), swaybar
// at the top with its tray (which owns org.kde.StatusNotifierWatcher and shows the items), a private session bus, a
// virtual keyboard that stays for the whole session, and HOME plus the XDG folders in one temporary folder that also
// holds copies of the programs under test. sway refuses to run as root, so when the test runs as root (CI) sway, the
// bus, the app and every client tool run as `nobody` (UnprivilegedUser), and the folder is that user's.
//
// Looked at and driven from outside, as a user's desktop sees the app: swaymsg (the window tree, focus, the seat's
// cursor), wtype (keys, through the virtual keyboard protocol), wl-paste (the clipboard, as another Wayland client
// reads it), grim (screenshots), and the tray item's D-Bus methods, called as swaybar calls them.
//
// Everything started here is stopped by its process id when the session goes away, newest first.
class SwaySession
{
public:
    // Waits for something the desktop or the app does. Generous: the machine is shared and two-cored; only the awaited
    // event ends a wait early.
    static constexpr int waitTimeoutMs = 60000;
    static constexpr QSize outputSize { 1280, 800 };
    static constexpr auto appId = "io.github.quillbox";

    // A window in sway's tree (layout coordinates).
    struct View
    {
        qint64 id = 0;
        qint64 pid = 0;
        QString appId;
        QString title;
        // "xdg_shell" for a native Wayland window, "xwayland" for an X11 one.
        QString shell;
        QRect rect;
        bool focused = false;
    };

    // Screenshots go to `outputDirectory` (created, emptied first).
    explicit SwaySession(const QString& outputDirectory);
    ~SwaySession();
    SwaySession(const SwaySession&) = delete;
    SwaySession& operator=(const SwaySession&) = delete;

    // Copies `programs` (the quillbox binary, helpers) into the session's folder, where the user they run as can
    // reach them, starts the bus, sway and the keyboard, and waits for swaybar's tray; false with `error` set when
    // any of it fails.
    bool start(const QStringList& programs, QString* error);

    QString outputDirectory() const { return m_outputDirectory; }
    // The copy of `program` (by file name) made by start().
    QString program(const QString& fileName) const;
    QString libraryFile() const;
    QString settingsFile() const;

    // The environment of a client of this desktop, as a program started by sway would have it: WAYLAND_DISPLAY,
    // SWAYSOCK, sway's XWayland DISPLAY, the private bus and the home. No QT_QPA_PLATFORM: the app picks its
    // platform itself.
    QProcessEnvironment clientEnvironment() const;
    // Starts `program` as a client; owned and stopped by the session.
    ChildProcess& launch(const QString& program, const QStringList& arguments = {},
                         const QProcessEnvironment& environment = QProcessEnvironment());
    // Runs a client tool to its end and returns its stdout; `exitCode` gets -1 when it did not end normally.
    QByteArray run(const QString& program, const QStringList& arguments, int* exitCode = nullptr,
                   const QByteArray& input = QByteArray()) const;

    // sway's window tree, and the windows (views) in it.
    QJsonObject tree() const;
    QList<View> views() const;
    std::optional<View> view(const std::function<bool(const View&)>& matches) const;
    // The app's 460 x 640 window, when sway shows it.
    std::optional<View> appWindow() const;
    // Runs a sway command; false when sway reports a failure.
    bool swaymsg(const QString& command) const;
    // A click of the seat's cursor at `position` (layout coordinates), as sway handles a click: the window under it
    // (or the empty desktop) takes the focus. The seat has no pointer device, so no client gets pointer events.
    bool clickAt(const QPoint& position) const;
    // The display of sway's XWayland, once it has one.
    QString xwaylandDisplay() const;

    // The StatusNotifierItems swaybar's watcher lists ("service/path").
    QStringList registeredItems() const;
    // Calls org.kde.StatusNotifierItem.Activate(x, y) on the first listed item, as swaybar does on a left click.
    bool activateItem(const QPoint& position, QString* error) const;

    // Keys through wtype (its arguments: "-k", "Down", "-M", "ctrl", ...).
    bool keys(const QStringList& wtypeArguments) const;
    // The clipboard's text as wl-paste reads it; nothing when no client offers one.
    std::optional<QString> clipboardText() const;
    bool clearClipboard() const;

    // Saves the whole output as NN-<step>.png in the output folder and returns the file's path.
    QString screenshot(const QString& step);

    // What a failed check should show: the programs and what they said, the windows, the focus.
    QString describe() const;

private:
    bool startBus(QString* error);
    bool startSway(QString* error);
    bool startKeyboard(QString* error);
    QProcessEnvironment baseEnvironment() const;
    std::unique_ptr<ChildProcess> start(const QString& program, const QStringList& arguments,
                                        const QProcessEnvironment& environment) const;

    QString m_outputDirectory;
    int m_screenshotCount = 0;
    SandboxHome m_home;
    QString m_busAddress;
    QString m_waylandDisplay;
    QString m_swaySocket;
    QDBusConnection m_bus { QString() };
    // Declared in start order; stopped newest first (see the destructor).
    std::unique_ptr<ChildProcess> m_busDaemon;
    std::unique_ptr<ChildProcess> m_sway;
    std::unique_ptr<ChildProcess> m_keyboard;
    std::vector<std::unique_ptr<ChildProcess>> m_runs;
};
