// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/PromptSnippet.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

// The Model Context Protocol server of `quillbox mcp`, without its input and output: JSON-RPC 2.0 messages in (one
// at a time, as read from a line), messages out through `send` (one line each, without the line feed).
//
// It offers the library's prompts (prompts/list in pages of pageSize, prompts/get rendering the body with the values
// given, as the app's fill form does) and completion of argument values from the values given for the same argument
// of the same prompt earlier in the session. Prompt names are PromptNames' slugs. It announces a changed library
// (notifications/prompts/list_changed) once the client is initialized. A message it cannot use gets the JSON-RPC error
// for it; nothing a client sends ends the session.
class McpServer
{
public:
    static constexpr qsizetype pageSize = 100;
    // A longer message is not read at all (see receiveOversized): prompt texts and values are at most megabytes.
    static constexpr qsizetype maximumMessageSize = qsizetype(16) << 20;
    // Values remembered per argument for completion (also the most one answer offers).
    static constexpr qsizetype rememberedValues = 100;

    // The protocol revisions spoken, newest first. A client asking for one of them gets it; any other request gets the
    // newest, which the client may accept or end the session over.
    static const QStringList& protocolVersions();

    // JSON-RPC error codes.
    enum ErrorCode
    {
        parseError = -32700,
        invalidRequest = -32600,
        methodNotFound = -32601,
        invalidParams = -32602,
        internalError = -32603,
    };

    McpServer(QString serverVersion, std::function<void(const QByteArray& message)> send);
    ~McpServer();

    // The prompts offered from now on. A change is announced to an initialized client; returns whether there was one.
    bool setLibrary(QList<PromptSnippet> prompts);
    // No library could be read: requests for prompts get `errorText` as an internal error until setLibrary().
    void setLibraryError(QString errorText);
    bool hasLibrary() const { return m_hasLibrary; }
    const QStringList& promptNames() const { return m_names; }

    // One message as received: a JSON-RPC request, notification or response (a trailing CR is ignored).
    void receive(QByteArrayView message);
    // A message of `size` bytes (over maximumMessageSize) that was dropped unread.
    void receiveOversized(qsizetype size);

private:
    struct Parser;

    void answerInitialize(const QByteArray& id, const QString& requestedVersion);
    void answerList(const QByteArray& id, const std::optional<QString>& cursor);
    void answerGet(const QByteArray& id, const QString& name, const QList<std::pair<QString, QString>>& arguments);
    void answerComplete(const QByteArray& id, const QString& promptName, const QString& argumentName,
                        const QString& typed);
    void sendResult(const QByteArray& id, const QByteArray& resultJson);
    void sendError(const QByteArray& id, int code, const QString& message);
    // The prompt's entry in prompts/list, made on its first listing and kept until the library changes: a client lists
    // again and again (after every change, on every new session of the agent), and the names are the same each time.
    const QByteArray& listEntry(qsizetype index);
    // The prompt called `name`, or -1.
    qsizetype indexOf(const QString& name) const;
    bool libraryAvailable(const QByteArray& id);

    QString m_serverVersion;
    std::function<void(const QByteArray&)> m_send;
    std::unique_ptr<Parser> m_parser;

    bool m_initialized = false;
    QString m_protocolVersion;

    bool m_hasLibrary = false;
    QString m_libraryError;
    QList<PromptSnippet> m_prompts;
    QStringList m_names;
    QList<QByteArray> m_listEntries;
    QHash<QString, qsizetype> m_indexByName;
    // Completion: the values given per prompt name and argument name, newest first.
    QHash<QString, QStringList> m_usedValues;
};
