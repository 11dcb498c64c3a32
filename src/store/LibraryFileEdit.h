// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "storage/PromptRepository.h"

#include <QList>
#include <functional>

// One change to the library file by a process without a store of its own (the command line, a helper): read the
// file, change the list, write it the way every writer of the shared file does, over the version read only, merging
// what another program wrote meanwhile. Nothing is lost on either side, and a running app reloads the result.
namespace LibraryFileEdit {

// `edit` changes the prompts read (`fallback` when there is no file yet). Returns the library as written, or the
// error that kept it from being written (an unreadable file is reported, never replaced).
Expected<QList<PromptSnippet>> apply(const PromptRepository& repository, const QList<PromptSnippet>& fallback,
                                     const std::function<void(QList<PromptSnippet>&)>& edit);

} // namespace LibraryFileEdit
