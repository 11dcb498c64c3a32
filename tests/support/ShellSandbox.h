#pragma once

// A private home for runs of the real quillbox binary: HOME and every XDG folder point into one temporary folder,
// so a run never sees the user's library, settings or running Quillbox. Every process is owned by a QProcess and
// killed by its pid when its owner goes away, also when a test fails half-way.

#include "XvfbArguments.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>
#include <csignal>
#include <memory>

namespace ShellSandbox {

// Waits for process events; generous because the machine is shared. Only the awaited event ends a wait early.
inline constexpr int processTimeoutMs = 60000;
inline constexpr int stopTimeoutMs = 10000;

class Home
{
public:
    Home()
    {
        for (const char* folder : { "home", "config", "cache", "state", "runtime" })
            QDir(m_dir.path()).mkpath(QString::fromLatin1(folder));
        QFile::setPermissions(runtimeDirectory(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    bool isValid() const { return m_dir.isValid(); }
    QString path(const QString& relative) const { return m_dir.filePath(relative); }
    QString runtimeDirectory() const { return path(QStringLiteral("runtime")); }
    // The library folder of a run whose XDG_DATA_HOME is `dataHome`.
    QString libraryDirectory(const QString& dataHome = QStringLiteral("data")) const
    {
        return path(dataHome) + QStringLiteral("/Quillbox");
    }

    // The environment of a run on the offscreen platform (or, with `display`, on that X server).
    QProcessEnvironment environment(const QString& dataHome = QStringLiteral("data"),
                                    const QString& display = QString()) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), path(dataHome));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), path(QStringLiteral("cache")));
        environment.insert(QStringLiteral("XDG_STATE_HOME"), path(QStringLiteral("state")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDirectory());
        environment.insert(QStringLiteral("QUILLBOX_DEBUG_SHELL"), QStringLiteral("1"));
        // No desktop session: no StatusNotifier tray, no portal, no session manager of the machine running us.
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        environment.remove(QStringLiteral("SESSION_MANAGER"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        if (display.isEmpty()) {
            environment.remove(QStringLiteral("DISPLAY"));
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        } else {
            environment.insert(QStringLiteral("DISPLAY"), display);
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        }
        return environment;
    }

private:
    QTemporaryDir m_dir;
};

// One run of a program, stopped by pid when it goes away.
class Run
{
public:
    Run(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment)
    {
        m_process.setProcessEnvironment(environment);
        m_process.start(program, arguments);
        m_process.waitForStarted(processTimeoutMs);
    }
    // Asks politely first (SIGTERM lets Xvfb remove its lock files and quillbox write its library), then kills.
    ~Run()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(stopTimeoutMs)) {
            m_process.kill();
            m_process.waitForFinished(processTimeoutMs);
        }
    }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    QProcess& process() { return m_process; }
    bool isRunning() const { return m_process.state() == QProcess::Running; }
    qint64 pid() const { return m_process.processId(); }

    // Everything written to stderr so far.
    QString errorOutput()
    {
        m_errors += QString::fromLocal8Bit(m_process.readAllStandardError());
        return m_errors;
    }
    qsizetype errorLineCount(const QString& line) { return errorOutput().count(line + QLatin1Char('\n')); }

    bool terminate(int signalNumber = SIGTERM)
    {
        return m_process.state() == QProcess::Running && ::kill(pid_t(m_process.processId()), signalNumber) == 0;
    }
    bool waitForFinished() { return m_process.waitForFinished(processTimeoutMs); }

private:
    QProcess m_process;
    QString m_errors;
};

// An X server of our own on the first free display (see xvfbArguments). No window manager: focus moves only when a
// client (or xdotool) moves it.
class XServer
{
public:
    explicit XServer(const QString& screenSize = QStringLiteral("1024x768x24"))
        : m_run(QStringLiteral("Xvfb"), xvfbArguments(screenSize), QProcessEnvironment::systemEnvironment())
    {
        QByteArray line;
        while (!line.contains('\n') && m_run.isRunning() && m_run.process().waitForReadyRead(processTimeoutMs))
            line += m_run.process().readAllStandardOutput();
        const QByteArray number = line.trimmed();
        if (!number.isEmpty())
            m_display = QLatin1Char(':') + QString::fromLatin1(number);
    }

    bool isRunning() const { return m_run.isRunning() && !m_display.isEmpty(); }
    QString display() const { return m_display; }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), m_display);
        return environment;
    }

    // Runs an X client tool (xwininfo, xdotool, xprop) to its end and returns what it printed.
    QString query(const QString& program, const QStringList& arguments) const
    {
        QProcess tool;
        tool.setProcessEnvironment(environment());
        tool.start(program, arguments);
        if (!tool.waitForFinished(processTimeoutMs)) {
            tool.kill();
            tool.waitForFinished(processTimeoutMs);
            return QString();
        }
        return QString::fromLocal8Bit(tool.readAllStandardOutput());
    }

private:
    Run m_run;
    QString m_display;
};

} // namespace ShellSandbox
