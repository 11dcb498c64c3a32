// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "LibraryFileWatcher.h"

#include "PromptRepository.h"

#include <QFileInfo>

LibraryFileWatcher::LibraryFileWatcher(QString filePath, QObject* parent)
    : QObject(parent)
    , m_filePath(std::move(filePath))
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(settleMilliseconds);
    connect(&m_settle, &QTimer::timeout, this, &LibraryFileWatcher::changed);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &LibraryFileWatcher::somethingChanged);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &LibraryFileWatcher::somethingChanged);
    arm();
}

void LibraryFileWatcher::arm()
{
    // A watch on a file ends when the file is replaced by rename or deleted; the folder's watch sees that, and the new
    // file is watched from then on. A folder that does not exist yet (no library was ever written) is waited for in
    // the nearest folder above it that does; once it is there, that stand-in is no longer watched.
    const QString target = PromptRepository::writeTarget(m_filePath);
    QStringList paths;
    for (const QString& file : { m_filePath, target }) {
        if (QFileInfo::exists(file))
            paths.append(file);
        QString folder = QFileInfo(file).absolutePath();
        while (!QFileInfo(folder).isDir() && folder != QFileInfo(folder).absolutePath())
            folder = QFileInfo(folder).absolutePath();
        if (QFileInfo(folder).isDir())
            paths.append(folder);
    }
    paths.removeDuplicates();
    const QStringList watched = m_watcher.files() + m_watcher.directories();
    QStringList gone = watched;
    gone.removeIf([&paths](const QString& path) { return paths.contains(path); });
    if (!gone.isEmpty())
        m_watcher.removePaths(gone);
    paths.removeIf([&watched](const QString& path) { return watched.contains(path); });
    if (!paths.isEmpty())
        m_watcher.addPaths(paths);
}

void LibraryFileWatcher::somethingChanged()
{
    arm();
    m_settle.start();
}
