#pragma once

// Helpers for the service tests that need a real desktop piece: a private D-Bus session bus and an X server.
// Every process started here is owned by a QProcess and killed by its pid when the helper goes away, so a failed
// test leaves nothing running.

#include "XvfbArguments.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <signal.h>
#include <sys/prctl.h>

namespace TestProcesses {

// Waits for a process event; generous because the machine is shared, and only an error ends the wait early.
inline constexpr int processTimeoutMs = 30000;

inline bool hasProgram(const QString& name)
{
    return !QStandardPaths::findExecutable(name).isEmpty();
}

// Reads one line the child prints once it is ready (an address, a display number).
inline QString readReadyLine(QProcess& process)
{
    QByteArray line;
    while (!line.contains('\n') && process.state() == QProcess::Running) {
        if (!process.waitForReadyRead(processTimeoutMs))
            break;
        line += process.readAllStandardOutput();
    }
    return QString::fromUtf8(line).trimmed();
}

// The helper processes die with the test even when it cannot clean up (a crash, or ctest killing it on timeout).
inline void dieWithParent(QProcess& process)
{
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

inline void stop(QProcess& process)
{
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(processTimeoutMs);
    }
}

// A dbus-daemon of our own with a minimal configuration: no service activation, so nothing on this machine can
// answer on it except what the test registers.
class PrivateSessionBus
{
public:
    PrivateSessionBus()
    {
        const QString config = m_dir.filePath(QStringLiteral("session.conf"));
        QFile file(config);
        if (!m_dir.isValid() || !file.open(QIODevice::WriteOnly))
            return;
        file.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                                  " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                                  "<busconfig>\n"
                                  "  <type>session</type>\n"
                                  "  <listen>unix:dir=%1</listen>\n"
                                  "  <auth>EXTERNAL</auth>\n"
                                  "  <policy context=\"default\">\n"
                                  "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                                  "    <allow eavesdrop=\"true\"/>\n"
                                  "    <allow own=\"*\"/>\n"
                                  "  </policy>\n"
                                  "</busconfig>\n")
                       .arg(m_dir.path())
                       .toUtf8());
        file.close();
        dieWithParent(m_process);
        m_process.start(QStringLiteral("dbus-daemon"),
                        { QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                          QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1") });
        if (m_process.waitForStarted(processTimeoutMs))
            m_address = readReadyLine(m_process);
    }
    ~PrivateSessionBus() { stop(m_process); }

    bool isRunning() const { return m_process.state() == QProcess::Running && !m_address.isEmpty(); }
    QString address() const { return m_address; }
    QString errorOutput() { return QString::fromLocal8Bit(m_process.readAllStandardError()); }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_address;
};

// An Xvfb on the first free display number (see xvfbArguments).
class XvfbServer
{
public:
    XvfbServer()
    {
        dieWithParent(m_process);
        m_process.start(QStringLiteral("Xvfb"), xvfbArguments(QStringLiteral("800x600x24")));
        if (m_process.waitForStarted(processTimeoutMs)) {
            const QString number = readReadyLine(m_process);
            if (!number.isEmpty())
                m_display = QLatin1Char(':') + number;
        }
    }
    ~XvfbServer() { stop(m_process); }

    bool isRunning() const { return m_process.state() == QProcess::Running && !m_display.isEmpty(); }
    QString display() const { return m_display; }
    QString errorOutput() { return QString::fromLocal8Bit(m_process.readAllStandardError()); }

private:
    QProcess m_process;
    QString m_display;
};

// The environment of a client of the X server at `display`.
inline QProcessEnvironment x11Environment(const QString& display)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return environment;
}

struct ChildResult
{
    bool finished = false;
    int exitCode = -1;
    QString output;
};

// Runs one test function of this very test executable as a separate process on the xcb platform, against the X
// server at `display`. The parent runs offscreen; X11-only behaviour is checked inside the child.
inline ChildResult runTestFunctionOnX11(const QString& display, const QString& function)
{
    QProcess child;
    child.setProcessEnvironment(x11Environment(display));
    child.setProcessChannelMode(QProcess::MergedChannels);
    dieWithParent(child);
    child.start(QCoreApplication::applicationFilePath(),
                { QStringLiteral("-platform"), QStringLiteral("xcb"), function });
    ChildResult result;
    result.finished = child.waitForStarted(processTimeoutMs) && child.waitForFinished(4 * processTimeoutMs);
    stop(child);
    result.exitCode = child.exitCode();
    result.output = QString::fromLocal8Bit(child.readAll());
    return result;
}

} // namespace TestProcesses
