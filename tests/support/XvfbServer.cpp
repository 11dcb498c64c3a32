// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "XvfbServer.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace {

// -displayfd 1: Xvfb takes the first free display number and prints it once it accepts clients, so parallel tests
// never collide. -noreset: by default the server resets when its last client leaves, and the reset drops any client
// still in its connection handshake; trayer starting while an xdotool poll ends then fails with "cannot open display"
// (seen about one start in fifteen on a loaded machine, never with -noreset).
QStringList xvfbArguments(const QSize& screenSize)
{
    return { u"-displayfd"_s, u"1"_s,
             u"-nolisten"_s,  u"tcp"_s,
             u"-noreset"_s,   u"-screen"_s,
             u"0"_s,          u"%1x%2x24"_s.arg(screenSize.width()).arg(screenSize.height()) };
}

} // namespace

XvfbServer::XvfbServer(const QSize& screenSize)
    : m_screenSize(screenSize)
    , m_server(u"Xvfb"_s, xvfbArguments(screenSize))
{
    const QString number = m_server.readReadyLine();
    if (!number.isEmpty())
        m_display = u':' + number;
}

QProcessEnvironment XvfbServer::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"DISPLAY"_s, m_display);
    environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    environment.remove(u"WAYLAND_DISPLAY"_s);
    return environment;
}

QByteArray XvfbServer::query(const QString& program, const QStringList& arguments, int* exitCode) const
{
    ChildProcess tool(program, arguments, environment());
    const bool finished = tool.waitForExit();
    if (exitCode)
        *exitCode = finished && tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    return tool.readOutput();
}

XvfbServer::TestFunctionRun XvfbServer::runTestFunction(const QString& function) const
{
    ChildProcess child(QCoreApplication::applicationFilePath(), { u"-platform"_s, u"xcb"_s, function }, environment());
    TestFunctionRun run;
    run.finished = child.waitForExit(testFunctionTimeoutMs);
    child.stop();
    run.exitCode = child.exitCode();
    run.output = QString::fromLocal8Bit(child.readOutput());
    const QString errors = child.errorOutput();
    if (!errors.isEmpty())
        run.output += u"stderr:\n"_s + errors;
    return run;
}
