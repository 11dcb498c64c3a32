#pragma once

#include "PromptRepositoryError.h"
#include "model/PromptSnippet.h"

#include <QString>
#include <optional>

// Knows where the library lives and is the only code that turns documents into files and back.
// A small immutable value: no cache, no open files; copies may be used from any thread.
class PromptRepository
{
public:
    static constexpr auto fileName = "prompts.json";

    // `directoryPath` absent: the default folder, GenericDataLocation + "/Quillbox". Touches nothing on disk.
    explicit PromptRepository(std::optional<QString> directoryPath = std::nullopt);

    static QString defaultDirectoryPath();

    QString directoryPath() const { return m_directoryPath; }
    QString filePath() const { return m_filePath; }

    // Crash-safe replacement of the file at `path`: creates missing folders, writes a temporary file beside
    // it, syncs it, renames it over the target and syncs the folder. On failure the old file is untouched
    // and no temporary file remains; the one exception is a failed folder sync after the rename, where the
    // new content is in place but not known to survive a power cut, and the save reports that error.
    SaveResult save(const PromptDocument& document, const QString& path) const;

    // Read errors pass on with the platform's text; undecodable bytes are invalidDocument; a schema
    // version of 3 or more is unsupportedSchema.
    Expected<PromptDocument> loadDocument(const QString& path) const;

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
