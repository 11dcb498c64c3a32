// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "support/ChildProcess.h"
#include "support/PrivateSessionBus.h"
#include "support/SandboxHome.h"

#include <QByteArray>
#include <QDBusConnection>
#include <QJsonObject>
#include <QList>
#include <QPoint>
#include <QProcessEnvironment>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// A Wayland desktop of a test's own, the Wayland counterpart of DesktopSession: sway on its headless backend (one
// output, software rendering, no input devices but a virtual keyboard and pointer), swaybar at the top with its tray
// (swaybar's watcher owns org.kde.StatusNotifierWatcher on a private session bus), sway's XWayland, and HOME plus the
// XDG folders in one temporary folder, which also holds the copy of the quillbox binary that runs.
//
// sway will not run as root ("Unable to drop root"), so when the tests run as root (CI) sway and the app run as
// `nobody` (UnprivilegedUser): the temporary folder is handed to that user, the binary is copied into it (the build
// folder may sit under a home that user cannot enter), and the bus lets both users in. The tools that look and
// drive from outside run as the test's own user; root may use the desktop's sockets.
//
// Looked at and driven from outside, as a user's desktop sees the app: swaymsg (the window tree, focus), wtype (keys,
// through the virtual keyboard protocol), wayland_pointer_helper (clicks, through the virtual pointer protocol),
// wl-paste (the clipboard, as another Wayland client reads it), grim (screenshots), and the tray item's D-Bus
// methods, called as swaybar calls them on a click.
//
// Everything started here is stopped by its process id when the session goes away, newest first.
class SwaySession
{
public:
    // Waits for something the desktop or the app does. Generous: the machine is shared and two-cored; only the awaited
    // event ends a wait early.
    static constexpr int waitTimeoutMs = 60000;
    // The output in layout coordinates (the pixels of a scale of 1), which sway's tree and IPC speak.
    static constexpr QSize outputSize { 1280, 800 };

    // A window (view) in sway's tree, in layout coordinates.
    struct View
    {
        qint64 id = 0;
        qint64 pid = 0;
        // The app id of a native Wayland window; the class of an X11 one.
        QString appId;
        QString title;
        // "xdg_shell" for a native Wayland window, "xwayland" for an X11 one.
        QString shell;
        QRect rect;
        bool focused = false;
    };

    // Screenshots go to `outputDirectory` (created, emptied first). The output has `scale` device pixels to a layout
    // one, as a high-density screen has 2.
    explicit SwaySession(const QString& outputDirectory, int scale = 1);
    ~SwaySession();
    SwaySession(const SwaySession&) = delete;
    SwaySession& operator=(const SwaySession&) = delete;

    // Starts the bus, sway (with swaybar and its tray) and a keyboard; false with `error` set when any of it fails.
    bool start(QString* error);

    QString outputDirectory() const { return m_outputDirectory; }
    QString busAddress() const { return m_bus ? m_bus->address() : QString(); }
    QString libraryFile() const;

    // The environment of a client of this desktop, as a program started by sway has it: WAYLAND_DISPLAY, SWAYSOCK,
    // the DISPLAY of sway's XWayland, the private bus and the temporary home. Neither QT_QPA_PLATFORM nor
    // XDG_SESSION_TYPE: which platform the app picks is its own choice.
    QProcessEnvironment clientEnvironment() const;
    // Starts the quillbox binary with `arguments` as a client of the desktop, as the desktop's user; owned and
    // stopped by the session.
    ChildProcess& launchApp(const QStringList& arguments = {});
    // Runs a tool to its end as a client of the desktop and returns its stdout; `exitCode` gets -1 when it did not
    // end normally.
    QByteArray runTool(const QString& program, const QStringList& arguments, int* exitCode = nullptr) const;

    // The windows in sway's tree.
    QList<View> views() const;
    // The app's 460 x 640 window, while sway shows it.
    std::optional<View> appWindow() const;
    std::optional<View> viewTitled(const QString& title) const;
    // What has sway's keyboard focus: a view's title, or "workspace N" when no window has it.
    QString focusedName() const;

    // Runs a sway command as a binding in the user's config would; false when sway reports a failure.
    bool swaymsg(const QString& command) const;
    // A left click at `position` (layout coordinates) of the seat's pointer: sway gives the window under it (or the
    // empty workspace) the keyboard focus, and the window gets the click.
    bool clickAt(const QPoint& position) const;

    // The StatusNotifierItems swaybar's watcher lists ("service/path").
    QStringList registeredItems() const;
    // Calls org.kde.StatusNotifierItem.Activate(x, y) on the first listed item, as swaybar does on a left click on
    // the icon at `position` (layout coordinates); false with `error` set when there is no item or the call fails.
    bool activateItem(const QPoint& position, QString* error = nullptr) const;
    // The same with ContextMenu(x, y), as swaybar does on a right click.
    bool askItemForMenu(const QPoint& position, QString* error = nullptr) const;

    // Keys through wtype; its arguments ("-k", "Down", "-M", "shift", ..., or text to type).
    bool keys(const QStringList& wtypeArguments) const;
    // The clipboard's text as wl-paste reads it; nothing when no client offers one.
    std::optional<QString> clipboardText() const;

    // The pixels of the whole output (grim's PNG), to notice when it shows something else.
    QByteArray capture() const;
    // Waits until the output holds still (two captures in a row agree) and differs from `before`; returns that
    // capture, or nothing on timeout. sway shows a window once it has a first frame, and what the app draws next
    // follows a moment later. An empty `before` accepts any still picture.
    std::optional<QByteArray> waitForStillPicture(const QByteArray& before = QByteArray()) const;

    // Saves the whole output as NN-<step>.png in the output folder and returns the file's path.
    QString screenshot(const QString& step);

    // What a failed check should show: the app's runs and what they said, what sway said last, the windows and
    // the focus.
    QString describe();

private:
    bool startSway(QString* error);
    bool readSwayEnvironment(QString* error);
    QProcessEnvironment toolEnvironment() const;
    QDBusConnection busConnection() const;
    QVariant watcherProperty(const QString& name) const;
    bool callItem(const QString& method, const QPoint& position, QString* error) const;
    QJsonObject tree() const;

    QString m_outputDirectory;
    int m_scale = 1;
    int m_screenshotCount = 0;
    SandboxHome m_home;
    QString m_appBinary;
    QString m_waylandDisplay;
    QString m_swaySocket;
    QString m_xwaylandDisplay;
    // Declared in start order; stopped newest first (see the destructor).
    std::unique_ptr<PrivateSessionBus> m_bus;
    std::unique_ptr<ChildProcess> m_sway;
    std::unique_ptr<ChildProcess> m_keyboard;
    std::unique_ptr<ChildProcess> m_pointer;
    std::vector<std::unique_ptr<ChildProcess>> m_runs;
};
