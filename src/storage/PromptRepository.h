// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "LibraryFileIdentity.h"
#include "PromptRepositoryError.h"
#include "model/PromptSnippet.h"

#include <QString>
#include <chrono>
#include <optional>

// Knows where the library lives and is the only code that turns documents into files and back.
// A small immutable value: no cache, no open files; copies may be used from any thread.
class PromptRepository
{
public:
    static constexpr auto fileName = "prompts.json";
    // Nothing larger is read: a library is a few megabytes even with 100,000 prompts, and a path that leads to
    // something endless must fail rather than fill the memory.
    static constexpr qint64 maximumFileSize = qint64(1) << 30;

    struct LoadedDocument
    {
        PromptDocument document;
        LibraryFileIdentity identity;
    };

    // `directoryPath` absent: the default folder, GenericDataLocation + "/Quillbox". Touches nothing on disk.
    explicit PromptRepository(std::optional<QString> directoryPath = std::nullopt);

    static QString defaultDirectoryPath();

    QString directoryPath() const { return m_directoryPath; }
    QString filePath() const { return m_filePath; }

    // Crash-safe replacement of the file at `path`: creates missing folders, writes a temporary file beside
    // it, syncs it, renames it over the target and syncs the folder. On failure the old file is untouched
    // and no temporary file remains; the one exception is a failed folder sync after the rename, where the
    // new content is in place but not known to survive a power cut, and the save reports that error.
    // A symbolic link at `path` stays: the file it leads to is the one replaced (see writeTarget). `written`, when
    // given, gets the identity of the file this save put in place.
    SaveResult save(const PromptDocument& document, const QString& path, LibraryFileIdentity* written = nullptr) const;

    // Read errors pass on with the platform's text; undecodable bytes are invalidDocument; a schema
    // version of 3 or more is unsupportedSchema. Only a regular file is read (after following links): a pipe,
    // socket or device is refused at once, and so is a file over maximumFileSize.
    Expected<PromptDocument> loadDocument(const QString& path) const;
    // The same, with the identity of the file the document was read from.
    Expected<LoadedDocument> loadDocumentWithIdentity(const QString& path) const;

    // The file a save of `path` replaces: `path` itself, or, when `path` is a symbolic link to a regular file
    // (dotfiles, a synced folder), the file it finally leads to, so the link keeps working. A dangling link, or one to
    // anything but a regular file, is `path` itself.
    static QString writeTarget(const QString& path);

    // The identity of what is at `path` now (links followed), without reading it: contentHash is 0, and a missing
    // file has size -1. Other errors pass on.
    static Expected<LibraryFileIdentity> statusOf(const QString& path);

    // Removes the temporary files that saves killed half-way left in the library's folder (".prompts.json.<hex>.tmp",
    // beside the file a save writes) once they are older than `minimumAge`, so a save in progress is never touched.
    // Nothing else is ever removed. Returns how many went.
    int removeStaleTemporaryFiles(std::chrono::seconds minimumAge) const;

    // Keeps the bytes of a library file that could not be read beside it, as
    // "prompts.json.unreadable-<UTC timestamp>" (never overwriting an earlier one: "-2", "-3"... on a clash),
    // durably. Returns the new path, or an empty string when nothing is at `path` (nothing to keep, nothing in
    // the way). When the file cannot be moved (a mount point, EBUSY/EXDEV) its bytes are copied and the
    // original stays for the following save to replace. Used once before the first write that would replace
    // such a file.
    Expected<QString> keepAside(const QString& path) const;

private:
    QString m_directoryPath;
    QString m_filePath;
};
