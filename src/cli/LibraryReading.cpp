// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "LibraryReading.h"

#include "model/PromptMerge.h"
#include "store/PromptStore.h"

#include <QFileInfo>

namespace LibraryReading {

Expected<QList<PromptSnippet>> read(const PromptRepository& repository)
{
    // A dangling symbolic link is something there, as for the app: it is read, and fails, rather than taken for no
    // library at all.
    const QFileInfo info(repository.filePath());
    if (!info.exists() && !info.isSymLink())
        return PromptStore::defaultPrompts();
    Expected<PromptDocument> loaded = repository.loadDocument(repository.filePath());
    if (!loaded)
        return loaded.error();
    return PromptMerge::withUniqueIDs(std::move(loaded).value().prompts);
}

} // namespace LibraryReading
