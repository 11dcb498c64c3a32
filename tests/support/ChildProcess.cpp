// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ChildProcess.h"

#include <QDeadlineTimer>
#include <QStandardPaths>
#include <csignal>
#include <sys/prctl.h>
#include <sys/types.h>

bool ChildProcess::isInstalled(const QString& program)
{
    return !QStandardPaths::findExecutable(program).isEmpty();
}

ChildProcess::ChildProcess(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment)
    : m_program(program)
{
    m_process.setProcessEnvironment(environment);
    // Runs in the child between fork and exec: the kernel kills it when the test process goes, whatever the reason.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    m_process.start(program, arguments);
    m_started = m_process.waitForStarted(waitTimeoutMs);
    if (m_started)
        m_pid = m_process.processId();
}

ChildProcess::~ChildProcess()
{
    stop();
}

bool ChildProcess::isRunning() const
{
    return m_process.state() == QProcess::Running;
}

bool ChildProcess::signal(int signalNumber)
{
    return isRunning() && m_pid > 0 && ::kill(static_cast<pid_t>(m_pid), signalNumber) == 0;
}

bool ChildProcess::waitForExit(int timeoutMs)
{
    // QProcess reports a program that could not be started as ended normally with code 0: no success to wait for.
    if (!m_started)
        return false;
    if (!isRunning())
        return true;
    return m_process.waitForFinished(timeoutMs);
}

void ChildProcess::stop()
{
    if (!isRunning())
        return;
    // Politely first: Xvfb removes its lock files, quillbox writes what it has not written yet.
    signal(SIGTERM);
    if (m_process.waitForFinished(stopTimeoutMs))
        return;
    signal(SIGKILL);
    m_process.waitForFinished(waitTimeoutMs);
}

void ChildProcess::writeInputAndClose(const QByteArray& bytes)
{
    m_process.write(bytes);
    m_process.closeWriteChannel();
}

QString ChildProcess::readReadyLine(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QByteArray line;
    while (!line.contains('\n') && isRunning() && !deadline.hasExpired()) {
        if (m_process.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            line += m_process.readAllStandardOutput();
    }
    return QString::fromUtf8(line).trimmed();
}

QByteArray ChildProcess::readOutput()
{
    return m_process.readAllStandardOutput();
}

QString ChildProcess::errorOutput()
{
    m_errors += QString::fromLocal8Bit(m_process.readAllStandardError());
    return m_errors;
}

qsizetype ChildProcess::errorLineCount(const QString& line)
{
    return errorOutput().count(line + QLatin1Char('\n'));
}
