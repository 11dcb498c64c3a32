// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ClipboardKeeperLauncher.h"

#include <QFile>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace Qt::StringLiterals;

namespace ClipboardKeeperLauncher {

namespace {

QString systemError(int errorNumber)
{
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}

// Both ends close on exec: the keeper gets only the ends dup2() puts on its 0, 1 and 2.
struct Pipe
{
    int read = -1;
    int write = -1;

    bool open()
    {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            return false;
        read = ends[0];
        write = ends[1];
        return true;
    }
    void closeRead()
    {
        if (read >= 0)
            ::close(read);
        read = -1;
    }
    void closeWrite()
    {
        if (write >= 0)
            ::close(write);
        write = -1;
    }
    ~Pipe()
    {
        closeRead();
        closeWrite();
    }
};

// A keeper that died before it was ready writes on SIGPIPE's terms; the command reports that instead of dying of it.
class IgnoredBrokenPipe
{
public:
    IgnoredBrokenPipe() { ::sigaction(SIGPIPE, &ignore, &m_previous); }
    ~IgnoredBrokenPipe() { ::sigaction(SIGPIPE, &m_previous, nullptr); }

private:
    static inline struct sigaction ignore = [] {
        struct sigaction action
        {
        };
        action.sa_handler = SIG_IGN;
        return action;
    }();
    struct sigaction m_previous
    {
    };
};

bool writeAll(int descriptor, const QByteArray& bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t count
            = ::write(descriptor, bytes.constData() + written, static_cast<std::size_t>(bytes.size() - written));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        written += count;
    }
    return true;
}

// Reads the keeper's stdout and stderr until the ready line arrives or stdout ends (the keeper failed or died).
bool waitForReady(int output, int errors, QByteArray& errorText)
{
    QByteArray said;
    pollfd watched[2] = { { output, POLLIN, 0 }, { errors, POLLIN, 0 } };
    char buffer[4096];
    while (watched[0].fd >= 0) {
        if (::poll(watched, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        for (pollfd& stream : watched) {
            if (stream.fd < 0 || !(stream.revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            const ssize_t count = ::read(stream.fd, buffer, sizeof buffer);
            if (count < 0 && errno == EINTR)
                continue;
            if (count <= 0) {
                stream.fd = -1;
                continue;
            }
            (&stream == &watched[0] ? said : errorText).append(buffer, count);
        }
        if (said.contains(readyLine))
            return true;
    }
    return false;
}

} // namespace

Result launch(const QString& program, const QByteArray& utf8Text)
{
    Result result;
    Pipe input;
    Pipe output;
    Pipe errors;
    if (!input.open() || !output.open() || !errors.open()) {
        result.errorString = systemError(errno);
        return result;
    }

    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, input.read, STDIN_FILENO);
    ::posix_spawn_file_actions_adddup2(&actions, output.write, STDOUT_FILENO);
    ::posix_spawn_file_actions_adddup2(&actions, errors.write, STDERR_FILENO);
    // It may outlive any folder the command ran in; it should keep none of them busy.
    ::posix_spawn_file_actions_addchdir_np(&actions, "/");

    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    ::posix_spawnattr_setsigmask(&attributes, &none);
    ::posix_spawnattr_setsigdefault(&attributes, &defaults);
    // A session of its own: the terminal's hang-up and the shell's job control do not reach it.
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    const QByteArray path = QFile::encodeName(program);
    char* arguments[] = { const_cast<char*>(path.constData()), const_cast<char*>(keeperArgument), nullptr };
    pid_t pid = 0;
    const int spawnError = ::posix_spawn(&pid, path.constData(), &actions, &attributes, arguments, environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attributes);
    if (spawnError != 0) {
        result.errorString = u"%1 could not be started: %2"_s.arg(program, systemError(spawnError));
        return result;
    }
    input.closeRead();
    output.closeWrite();
    errors.closeWrite();

    QByteArray errorText;
    {
        const IgnoredBrokenPipe ignored;
        // The keeper reads all of it before it does anything else, so this cannot wait on the keeper's output.
        writeAll(input.write, utf8Text);
        input.closeWrite();
    }
    result.ready = waitForReady(output.read, errors.read, errorText);
    if (result.ready)
        return result; // it goes on alone; as it is in a session of its own, nothing waits for it

    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    QString why = QString::fromLocal8Bit(errorText).trimmed();
    if (WIFSIGNALED(status))
        why += (why.isEmpty() ? u""_s : u"\n"_s) + u"(the clipboard keeper ended on signal %1)"_s.arg(WTERMSIG(status));
    result.errorString = why.isEmpty() ? u"the clipboard keeper ended without taking the clipboard"_s : why;
    return result;
}

} // namespace ClipboardKeeperLauncher
