// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// One program a test starts: an X server, a session bus, a tray host, a quillbox run, an X tool. It is stopped by
// its process id when the owner goes away (SIGTERM, then SIGKILL when it does not end), so a failed test leaves
// nothing running; it also dies with the test process if that is killed (ctest's timeout) before it can clean up.
class ChildProcess
{
public:
    // Waits for the program's start, its ready line or its end. Generous because the machine is shared and two-cored;
    // only the awaited event ends a wait early.
    static constexpr int waitTimeoutMs = 60000;
    // How long a stop waits for the polite SIGTERM before SIGKILL.
    static constexpr int stopTimeoutMs = 10000;

    static bool isInstalled(const QString& program);

    // Starts `program` and waits until it runs (hasStarted() says whether it does).
    ChildProcess(const QString& program, const QStringList& arguments,
                 const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    QString program() const { return m_program; }
    bool hasStarted() const { return m_started; }
    bool isRunning() const;
    qint64 pid() const { return m_pid; }

    // Sends `signalNumber` to the process id; false when it has ended already.
    bool signal(int signalNumber);
    // Waits for the process to end by itself; false on timeout, and for a program that never started.
    bool waitForExit(int timeoutMs = waitTimeoutMs);
    // SIGTERM, then SIGKILL; returns once the process is gone.
    void stop();

    int exitCode() const { return m_process.exitCode(); }
    QProcess::ExitStatus exitStatus() const { return m_process.exitStatus(); }

    // Writes `bytes` to the program's stdin and closes it (the program reads to its end).
    void writeInputAndClose(const QByteArray& bytes);

    // Reads the first line the program prints on stdout (a display number, a bus address).
    QString readReadyLine(int timeoutMs = waitTimeoutMs);
    // What the program wrote on stdout and was not read yet.
    QByteArray readOutput();
    // Everything the program wrote on stderr so far.
    QString errorOutput();
    // How often the program wrote exactly `line` on stderr so far.
    qsizetype errorLineCount(const QString& line);

private:
    QString m_program;
    QProcess m_process;
    qint64 m_pid = 0;
    bool m_started = false;
    QString m_errors;
};
