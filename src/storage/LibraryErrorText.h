// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "PromptRepositoryError.h"

#include <QString>

// How every front end words a library file that could not be read or written, so the app's alert and the command
// line's message say the same thing. The file named is the one a save replaces (the target of a symbolic link).
namespace LibraryErrorText {

// "<what went wrong>\n\nThe library file <file> could not be read." followed by `consequence` (what the caller does
// about it), when there is one, after a space.
QString readFailure(const PromptRepositoryError& error, const QString& libraryFilePath,
                    const QString& consequence = QString());

// "<what went wrong>\n\nLibrary file: <file>"
QString writeFailure(const PromptRepositoryError& error, const QString& libraryFilePath);

} // namespace LibraryErrorText
