// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "support/ChildProcess.h"
#include "support/PrivateSessionBus.h"
#include "support/SandboxHome.h"
#include "support/XvfbServer.h"

#include <QByteArray>
#include <QPoint>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

// A throw-away desktop for the real quillbox binary: an Xvfb display of its own (it picks a free number itself with
// -displayfd, so parallel runs never collide), a private session bus, a tray host (trayer, an XEmbed tray docked at
// the top right), and HOME plus the XDG folders in one temporary folder. The screen is looked at and driven only from
// outside, the way a user's desktop sees the app: xwininfo, xdotool, xclip, xwd and ImageMagick's import.
//
// Everything started here is stopped by its process id when the session goes away, newest first.
class DesktopSession
{
public:
    // Waits for something the desktop or the app does (a window mapped, a file written, the clipboard served).
    // Generous: the machine is shared and two-cored; only the awaited event ends a wait early.
    static constexpr int waitTimeoutMs = 60000;
    static constexpr QSize screenSize { 1024, 768 };

    // A window on screen, in root coordinates.
    struct Window
    {
        quint64 id = 0;
        QRect frame;

        friend bool operator==(const Window&, const Window&) = default;
    };

    // Screenshots go to `outputDirectory` (created, emptied first).
    explicit DesktopSession(const QString& outputDirectory);
    ~DesktopSession();
    DesktopSession(const DesktopSession&) = delete;
    DesktopSession& operator=(const DesktopSession&) = delete;

    // Starts Xvfb and the session bus; false with `error` set when either cannot be started.
    bool start(QString* error);
    // Starts the accessibility bus of at-spi2-core on the session bus and waits until clients can ask for it; from
    // then on the app is started with Qt's AT-SPI bridge switched on, as a running screen reader would have it. False
    // with `error` set when the bus does not come up.
    bool startAccessibilityBus(QString* error);
    // Starts trayer; the tray is up once its panel is mapped (trayIsUp()).
    void startTray();
    bool trayIsRunning() const { return m_tray && m_tray->isRunning(); }
    bool trayIsUp();

    QString display() const { return m_xvfb ? m_xvfb->display() : QString(); }
    QString busAddress() const { return m_bus ? m_bus->address() : QString(); }
    QString outputDirectory() const { return m_outputDirectory; }

    // Where the app keeps its things inside the temporary home.
    QString dataHome() const;
    QString configHome() const;
    QString libraryDirectory() const;
    QString libraryFile() const;
    QString settingsFile() const;
    QString autostartFile() const;

    // The environment of the app: the temporary home, the private bus, the xcb platform on our display. Nothing of
    // the environment the tests run in (offscreen platform, the machine's session, a platform theme) reaches it.
    QProcessEnvironment appEnvironment() const;
    // Starts `program` (the quillbox binary by default) with appEnvironment(), and on top of it the variables of
    // `variables` (a user's language, say); owned and stopped by the session.
    ChildProcess& launch(const QString& program = QString(), const QStringList& arguments = {},
                         const QProcessEnvironment& variables = {});

    // Runs an X client to its end on our display and returns its stdout; `exitCode` gets -1 when it did not finish.
    QByteArray runTool(const QString& program, const QStringList& arguments, int* exitCode = nullptr) const;
    // Runs a client of the desktop (the session bus, the accessibility bus, our display) to its end and returns its
    // exit code, -1 when it did not finish; what it printed goes to `output` and `errors`.
    int runClient(const QString& program, const QStringList& arguments, QString* output, QString* errors,
                  int timeoutMs = 10 * waitTimeoutMs);

    // The app's icon docked inside trayer's panel, or nothing while it is not docked.
    std::optional<Window> trayIcon();
    // The app's mapped 460 x 640 window, if there is one.
    std::optional<Window> mainWindow();
    // A mapped window whose title is exactly `title`.
    std::optional<Window> windowNamed(const QString& title);
    // A mapped window of the app that is neither the icon nor the main window (the tray icon's menu).
    std::optional<Window> menuWindow();

    // Real X input through XTEST.
    void click(const QPoint& position, int button = 1);
    void moveMouse(const QPoint& position);
    void key(const QString& keys);
    void type(const QString& text);
    void focusWindow(quint64 window);
    // The window with the X input focus (the root window when no client has it).
    quint64 focusedWindow();

    // The CLIPBOARD selection as another client reads it; nothing when nobody serves it.
    std::optional<QString> clipboardText();

    // The pixels of a window (xwd's dump), to notice when it shows something else.
    QByteArray capture(quint64 window) const;
    // Waits until `window` holds still (two captures in a row agree) and differs from `before`; returns that
    // capture, or nothing on timeout. An empty `before` accepts any still picture.
    std::optional<QByteArray> waitForStillPicture(quint64 window, const QByteArray& before = QByteArray());

    // Saves the whole screen as NN-<step>.png in the output folder and returns the file's path.
    QString screenshot(const QString& step);

    // What a failed check should show: the window tree, the focus, and what the tray and the app runs said.
    QString describe();

private:
    bool isViewable(quint64 window) const;

    QString m_outputDirectory;
    int m_screenshotCount = 0;
    SandboxHome m_home;
    // Declared in start order; stopped newest first (see the destructor).
    std::unique_ptr<XvfbServer> m_xvfb;
    std::unique_ptr<PrivateSessionBus> m_bus;
    std::unique_ptr<ChildProcess> m_accessibilityBus;
    std::unique_ptr<ChildProcess> m_accessibilityRegistry;
    std::unique_ptr<ChildProcess> m_tray;
    std::vector<std::unique_ptr<ChildProcess>> m_runs;
};
