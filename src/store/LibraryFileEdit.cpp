// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "LibraryFileEdit.h"

#include "model/PromptMerge.h"
#include "storage/SharedLibraryFile.h"

#include <QFileInfo>

namespace LibraryFileEdit {

// A change found before the write is merged and the write tried again; another program that keeps writing faster
// than this loop stops it eventually.
constexpr int writeAttempts = 8;

// `edit` runs just once, on the list first read; after a conflict its result is merged with the
// other program's version instead of being computed again.
Expected<QList<PromptSnippet>> apply(const PromptRepository& repository, const QList<PromptSnippet>& fallback,
                                     const std::function<void(QList<PromptSnippet>&)>& edit)
{
    SharedLibraryFile file(repository);
    QList<PromptSnippet> prompts;
    const QFileInfo info(repository.filePath());
    // exists() follows links and is false for a dangling one, so isSymLink() sends that case to
    // the load as well, not to the fallback.
    if (info.exists() || info.isSymLink()) {
        Expected<PromptRepository::LoadedDocument> loaded = repository.loadDocumentWithIdentity(repository.filePath());
        if (!loaded)
            return loaded.error();
        prompts = PromptMerge::withUniqueIDs(loaded.value().document.prompts);
        file.adopt(std::move(loaded).value().document, loaded.value().identity);
    } else {
        prompts = fallback;
        // Without this call the write would replace whatever is there, including a file created
        // since the check above.
        file.adopt(std::nullopt, LibraryFileIdentity());
    }
    edit(prompts);

    // Generations count from 1, so 0 says that no change has been merged yet.
    quint64 merged = 0;
    for (int attempt = 0; attempt < writeAttempts; ++attempt) {
        const SharedLibraryFile::Outcome outcome
            = file.write(PromptDocument { PromptDocument::currentSchemaVersion, prompts }, merged, false);
        switch (outcome.kind) {
        case SharedLibraryFile::Outcome::Kind::written:
        case SharedLibraryFile::Outcome::Kind::unchanged:
            return prompts;
        case SharedLibraryFile::Outcome::Kind::changedOnDisk:
            // Oldest first, each merge building on the last: after generations 1 and 2, `merged`
            // is 2 and the next write passes that.
            for (const SharedLibraryFile::ExternalChange& change : outcome.changes) {
                prompts = PromptMerge::threeWay(change.base, prompts, change.theirs);
                merged = change.generation;
            }
            continue;
        case SharedLibraryFile::Outcome::Kind::unreadable:
        case SharedLibraryFile::Outcome::Kind::failed:
            return outcome.error.value_or(PromptRepositoryError::fromErrno(EIO));
        }
    }
    // Reached when all eight attempts met a change; the merged list is dropped, unwritten.
    return PromptRepositoryError::platform(EAGAIN,
                                           QStringLiteral("Another program kept changing the library meanwhile."));
}

} // namespace LibraryFileEdit
