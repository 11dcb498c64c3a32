// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

// Every access to the entries of one folder, whoever makes it (an inotify watch): opening a file to read it counts
// as much as writing, replacing or removing one.
class DirectoryWatch
{
public:
    explicit DirectoryWatch(const QString& path);
    ~DirectoryWatch();
    DirectoryWatch(const DirectoryWatch&) = delete;
    DirectoryWatch& operator=(const DirectoryWatch&) = delete;

    bool isValid() const { return m_watch >= 0; }
    // The events seen since the last call, as "IN_OPEN prompts.json".
    QStringList takeEvents();

private:
    int m_descriptor = -1;
    int m_watch = -1;
};
