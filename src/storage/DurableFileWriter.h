// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "PromptRepositoryError.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <functional>
#include <sys/types.h>

// An open folder into which files are written so that they survive a crash and a power cut: the bytes go to a
// temporary file beside the target that is synced before it takes the target's name, and the folder is synced
// after the name changed. Every call is checked; a failed step removes its temporary file, so the folder holds
// either the old file or the complete new one. Paths are the platform's bytes (QFile::encodeName).
class DurableFileWriter
{
public:
    // Opens the folder, after creating it and every missing parent (mode 0700) when `createMissing` is set.
    static Expected<DurableFileWriter> open(const QByteArray& folderPath, bool createMissing);

    DurableFileWriter(DurableFileWriter&& other) noexcept;
    DurableFileWriter& operator=(DurableFileWriter&& other) noexcept;
    DurableFileWriter(const DurableFileWriter&) = delete;
    DurableFileWriter& operator=(const DurableFileWriter&) = delete;
    ~DurableFileWriter();

    const QByteArray& folderPath() const { return m_folderPath; }

    // Replaces (or creates) the file `name` with `bytes` in one step, then syncs the folder. A new file gets mode
    // 0600; an existing one keeps its permission bits. When only the final folder sync fails, the new content is
    // already in place but not known to be durable, and the sync's error is returned. `written`, when given, gets
    // the status of the new file as it took the name (taken from the file itself, so a writer that replaces it a
    // moment later cannot be mistaken for ours).
    SaveResult replace(const QByteArray& name, QByteArrayView bytes, struct stat* written = nullptr);

    // Content made as it is written: `produce` hands the bytes, in order, to the function it is given, which writes
    // them to the temporary file and returns false once that failed (errno says why). `produce` returns true when it
    // has handed over everything; false when it could not (an errno of its own set) or a write failed.
    using Producer = std::function<bool(const std::function<bool(QByteArrayView)>& write)>;
    // replace() with content that is never in memory whole. The file system is told to start writing each piece out
    // at once, so the final sync finds little left to do.
    SaveResult replace(const QByteArray& name, const Producer& produce, struct stat* written = nullptr);

    // Writes `bytes` durably under `name`, which must not exist yet (EEXIST otherwise, nothing changed).
    // The folder is not synced; call sync().
    SaveResult createExclusive(const QByteArray& name, QByteArrayView bytes, mode_t mode);

    // Gives the file `from` the new name `to` without ever replacing an existing `to` (EEXIST then).
    // The folder is not synced; call sync().
    SaveResult moveExclusive(const QByteArray& from, const QByteArray& to);

    // Syncs the folder, then the parent of every folder level that open() created, so that the new names
    // themselves survive a power cut.
    SaveResult sync();

    // stat of `name` inside the folder, without following a final symbolic link.
    int statEntry(const QByteArray& name, struct stat* status) const;

private:
    DurableFileWriter(int folderDescriptor, QByteArray folderPath, QList<QByteArray> createdLevels);

    Expected<QByteArray> writeTemporary(const QByteArray& name, const Producer& produce, mode_t mode,
                                        struct stat* status = nullptr);
    void discard(const QByteArray& name);

    int m_folder = -1;
    QByteArray m_folderPath;
    QList<QByteArray> m_createdLevels; // outermost first
};
