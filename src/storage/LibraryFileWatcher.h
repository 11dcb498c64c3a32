// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

// Tells when the library file may have changed on disk: written in place, replaced by rename (as editors and sync
// tools do), created, deleted, or changed through a symbolic link. Watches the file and its folder (and, for a link,
// the file it leads to and that file's folder), re-arming after a rename replaced the watched file; before the folder
// exists, the nearest folder above it is watched for it. A burst of events (a tool writing in pieces, a rename after a
// write) is announced once, after it settled.
class LibraryFileWatcher : public QObject
{
    Q_OBJECT

public:
    // Quiet time after the last event before changed() is emitted.
    static constexpr int settleMilliseconds = 150;

    explicit LibraryFileWatcher(QString filePath, QObject* parent = nullptr);

Q_SIGNALS:
    void changed();

private:
    void arm();
    void somethingChanged();

    QString m_filePath;
    QFileSystemWatcher m_watcher;
    QTimer m_settle;
};
