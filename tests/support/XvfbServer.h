// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ChildProcess.h"

#include <QByteArray>
#include <QProcessEnvironment>
#include <QSize>
#include <QString>
#include <QStringList>

// An X server of a test's own (Xvfb, 24 bits deep), on the first free display number. No window manager: focus moves
// only when a client (or xdotool) moves it. Stopped by its pid when it goes away.
class XvfbServer
{
public:
    // What a run of one test function of this executable on the server gets (see runTestFunction).
    static constexpr int testFunctionTimeoutMs = 120000;

    explicit XvfbServer(const QSize& screenSize = QSize(1024, 768));

    bool isRunning() const { return m_server.isRunning() && !m_display.isEmpty(); }
    // ":N", empty when the server did not come up.
    QString display() const { return m_display; }
    QSize screenSize() const { return m_screenSize; }
    QString errorOutput() { return m_server.errorOutput(); }

    // The environment of a client of this server: our display, Qt on its xcb platform, no Wayland to prefer.
    QProcessEnvironment environment() const;

    // Runs an X client tool (xwininfo, xdotool, xclip, xwd) to its end and returns its stdout; `exitCode` gets -1 when
    // it did not end normally within ChildProcess::waitTimeoutMs (it is stopped then).
    QByteArray query(const QString& program, const QStringList& arguments, int* exitCode = nullptr) const;

    struct TestFunctionRun
    {
        bool finished = false;
        int exitCode = -1;
        QString output;
    };
    // Runs one test function of this very test executable as a separate process on the xcb platform, as a client of
    // this server. The caller runs offscreen; X11-only behaviour is checked inside the child.
    TestFunctionRun runTestFunction(const QString& function) const;

private:
    QSize m_screenSize;
    ChildProcess m_server;
    QString m_display;
};
