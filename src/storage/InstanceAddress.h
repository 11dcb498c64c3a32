// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// Where the processes working on one library folder find each other: the running app's lock file and the local socket
// it answers on (see InstanceProtocol), which the app and the command line compute alike. Both names carry the user
// id and a hash of the library folder's canonical path (the same folder reached through a symbolic link is the same
// instance), so runs on other folders (other XDG_DATA_HOME) do not see each other. Both live in the user's private
// runtime folder.
class InstanceAddress
{
public:
    // `runtimeDirectory` empty: privateRuntimeDirectory(libraryDirectory). Computes names only; touches nothing.
    explicit InstanceAddress(const QString& libraryDirectory, QString runtimeDirectory = QString());

    // "quillbox-<uid>-<16 hex digits of the canonical folder's SHA-256>".
    static QString key(const QString& libraryDirectory);

    // The user's own runtime folder ($XDG_RUNTIME_DIR when it is set and writable); without one, the library folder
    // itself, created private to the user when `createMissing` is set and it does not exist yet. Never a shared folder
    // such as /tmp, where another local user could take the lock's name first.
    static QString privateRuntimeDirectory(const QString& libraryDirectory, bool createMissing);

    QString runtimeDirectory() const { return m_runtimeDirectory; }
    QString lockFilePath() const;
    QString serverPath() const;

private:
    QString m_runtimeDirectory;
    QString m_key;
};
