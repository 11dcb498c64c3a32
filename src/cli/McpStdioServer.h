// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "LineReader.h"
#include "McpServer.h"
#include "storage/PromptRepository.h"

#include <QObject>

class LibraryFileWatcher;
class QSocketNotifier;

// `quillbox mcp`: McpServer on standard input and output, one JSON-RPC message per line; diagnostics go to standard
// error, nothing else to standard output. Reads the library at start and again whenever the file changes on disk
// (LibraryFileWatcher: another program, `quillbox add`, the running app), and never writes it. A library that becomes
// unreadable leaves the prompts read before in place (said on standard error). Ends when standard input ends or
// standard output is closed.
class McpStdioServer : public QObject
{
    Q_OBJECT

public:
    explicit McpStdioServer(PromptRepository repository, QString serverVersion, QObject* parent = nullptr);
    ~McpStdioServer() override;

    void start();

Q_SIGNALS:
    void finished();

private:
    void readInput();
    void reloadLibrary();
    void write(const QByteArray& message);
    void stop();

    PromptRepository m_repository;
    McpServer m_server;
    LineReader m_lines;
    QSocketNotifier* m_input = nullptr;
    LibraryFileWatcher* m_watcher = nullptr;
    bool m_stopped = false;
};
