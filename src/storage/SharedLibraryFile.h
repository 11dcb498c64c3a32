// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "PromptRepository.h"

#include <QList>
#include <QString>
#include <optional>

// The library file as one writer among several sees it: other programs (an editor, a sync tool, git, a second
// Quillbox process) may replace it at any time. It remembers the version this process last read or wrote, and writes
// only over that version: when the file holds something else, nothing is written and the caller gets the change to
// merge first (compare-and-swap). Writers of this kind serialise on an advisory lock of the library's folder, so two
// of them never both write over the same version.
//
// Not thread-safe: one thread at a time (the persistence worker, or a command-line process).
class SharedLibraryFile
{
public:
    // A version of the file that another program wrote, found on reading or before a write.
    struct ExternalChange
    {
        // Counts the changes found, from 1; a caller says how far it has merged by passing the last one it took.
        quint64 generation = 0;
        // What this process had last read or written; none when that was unreadable (there is nothing to merge
        // against).
        std::optional<QList<PromptSnippet>> base;
        // What the file holds now, every id made unique.
        QList<PromptSnippet> theirs;
    };

    struct Outcome
    {
        enum class Kind
        {
            // The document is on disk.
            written,
            // Nothing to do: the file holds what this process last read or wrote (refresh), or no file is there.
            unchanged,
            // Another program changed the file: `changes` holds every change the caller has not merged yet, oldest
            // first. Nothing was written.
            changedOnDisk,
            // The file cannot be read or is not a valid library (`error`); nothing was written.
            unreadable,
            // Writing failed (`error`); the file is as it was.
            failed,
        };
        Kind kind = Kind::unchanged;
        std::optional<PromptRepositoryError> error;
        QList<ExternalChange> changes;
        // An unreadable file moved aside before this write replaced it: where it went.
        QString keptAside;
    };

    explicit SharedLibraryFile(PromptRepository repository);

    // Takes `document` as what the file holds (none: the file could not be read), as the identity says. Until this is
    // called, writes replace whatever is there.
    void adopt(std::optional<PromptDocument> document, const LibraryFileIdentity& identity);

    // Writes `document` unless another program changed the file since this process last read or wrote it, or changes
    // after `mergedGeneration` are still to be merged. `replaceUnreadable`: an unreadable file is moved aside
    // (PromptRepository::keepAside) and replaced, instead of being reported.
    Outcome write(const PromptDocument& document, quint64 mergedGeneration, bool replaceUnreadable);

    // Looks at the file and reports a change another program made (or one not merged after `mergedGeneration`).
    Outcome refresh(quint64 mergedGeneration);

    const PromptRepository& repository() const { return m_repository; }

private:
    struct Inspection;
    Inspection inspect();
    void recordChange(QList<PromptSnippet> theirs, const LibraryFileIdentity& identity);
    Outcome pendingChanges(quint64 mergedGeneration) const;

    PromptRepository m_repository;
    bool m_adopted = false;
    std::optional<QList<PromptSnippet>> m_known;
    LibraryFileIdentity m_identity;
    quint64 m_generation = 0;
    QList<ExternalChange> m_unmerged;
};
