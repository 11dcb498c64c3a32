// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "McpStdioServer.h"

#include "Console.h"
#include "LibraryReading.h"
#include "storage/LibraryErrorText.h"
#include "storage/LibraryFileWatcher.h"

#include <QDir>
#include <QSocketNotifier>
#include <cerrno>
#include <unistd.h>

using namespace Qt::StringLiterals;

// Connects a line-based message server to the process's standard streams and to a library file
// that may change while it runs. Bytes from standard input go through m_lines, which hands whole
// lines, or the length of one too long, to m_server; its answers come back through write().
// Changes of the file reach m_server through reloadLibrary(). End of input or a failed write leads
// to stop(), which emits finished() once and silences later writes. start() has to be called for
// any of this to begin.
McpStdioServer::McpStdioServer(PromptRepository repository, QString serverVersion, QObject* parent)
    : QObject(parent)
    , m_repository(std::move(repository))
    , m_server(std::move(serverVersion), [this](const QByteArray& message) { write(message); })
    , m_lines(
          McpServer::maximumMessageSize, [this](QByteArrayView line) { m_server.receive(line); },
          [this](qsizetype length) { m_server.receiveOversized(length); })
{
}

McpStdioServer::~McpStdioServer() = default;

void McpStdioServer::start()
{
    // Read before input is watched, so the first request finds either prompts or an error text in
    // place.
    reloadLibrary();
    m_watcher = new LibraryFileWatcher(m_repository.filePath(), this);
    connect(m_watcher, &LibraryFileWatcher::changed, this, &McpStdioServer::reloadLibrary);
    m_input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
    connect(m_input, &QSocketNotifier::activated, this, &McpStdioServer::readInput);
}

void McpStdioServer::readInput()
{
    char buffer[65536];
    const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (count > 0) {
        m_lines.append(QByteArrayView(buffer, count));
        return;
    }
    // Nothing was read, but the stream has not ended; the notifier fires again when there is
    // input.
    if (count < 0 && (errno == EINTR || errno == EAGAIN))
        return;
    // Before stop(), because write() drops messages afterwards and a last line without a line feed
    // may still need its answer.
    m_lines.finish();
    stop();
}

void McpStdioServer::reloadLibrary()
{
    const QString file = QDir::toNativeSeparators(m_repository.filePath());
    Expected<QList<PromptSnippet>> read = LibraryReading::read(m_repository);
    if (read) {
        // Taken now, because the list is moved away below.
        const qsizetype count = read.value().size();
        // Said only when what is offered changed: an event that changed nothing (a touch, another file in the folder)
        // is no news.
        if (m_server.setLibrary(std::move(read).value()))
            Console::writeErrorLine(u"quillbox mcp: %1 prompts from %2"_s.arg(count).arg(file));
        return;
    }
    if (m_server.hasLibrary()) {
        Console::writeErrorLine(u"quillbox mcp: %1"_s.arg(LibraryErrorText::readFailure(
            read.error(), m_repository.filePath(), u"The prompts read before are still offered."_s)));
        return;
    }
    const QString text = LibraryErrorText::readFailure(read.error(), m_repository.filePath());
    m_server.setLibraryError(text);
    Console::writeErrorLine(u"quillbox mcp: %1"_s.arg(text));
}

void McpStdioServer::write(const QByteArray& message)
{
    if (m_stopped)
        return;
    const QByteArray line = message + '\n';
    qsizetype written = 0;
    while (written < line.size()) {
        const ssize_t count
            = ::write(STDOUT_FILENO, line.constData() + written, static_cast<std::size_t>(line.size() - written));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            // The client closed its end: nobody is left to serve.
            stop();
            return;
        }
        // A pipe may take part of the line; the loop goes on with the rest.
        written += count;
    }
}

void McpStdioServer::stop()
{
    if (m_stopped)
        return;
    m_stopped = true;
    if (m_input)
        m_input->setEnabled(false);
    Q_EMIT finished();
}
