#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// One program started by the end-to-end suite: Xvfb, the tray host, the session bus, a quillbox run. It is stopped
// by its process id when the owner goes away (SIGTERM, then SIGKILL when it does not end), so a failed test leaves
// nothing running; it also dies with the test process if that is killed (ctest's timeout) before it can clean up.
class ChildProcess
{
public:
    // How long a stop waits for the polite SIGTERM before SIGKILL, and for the end after that.
    static constexpr int stopTimeoutMs = 10000;

    ChildProcess(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    QString program() const { return m_program; }
    bool hasStarted() const { return m_started; }
    bool isRunning() const;
    qint64 pid() const { return m_pid; }

    // Sends `signalNumber` to the process id; false when it has ended already.
    bool signal(int signalNumber);
    // Waits for the process to end by itself.
    bool waitForExit(int timeoutMs);
    // SIGTERM, then SIGKILL; returns once the process is gone.
    void stop();

    int exitCode() const { return m_process.exitCode(); }
    QProcess::ExitStatus exitStatus() const { return m_process.exitStatus(); }

    // Reads the first line the program prints on stdout (a display number, a bus address).
    QString readReadyLine(int timeoutMs);
    // Everything the program wrote on stderr so far.
    QString errorOutput();

private:
    QString m_program;
    QProcess m_process;
    qint64 m_pid = 0;
    bool m_started = false;
    QString m_errors;
};
