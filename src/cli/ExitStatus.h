// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The exit statuses of `quillbox COMMAND`.
namespace ExitStatus {

inline constexpr int success = 0;
// No prompt has the name given, or several have (the candidates are listed).
inline constexpr int noSuchPrompt = 1;
// The command line or the input given is not usable; nothing was done.
inline constexpr int usageError = 2;
// The library file cannot be read.
inline constexpr int libraryUnreadable = 3;
// The library could not be written, or no clipboard could be reached.
inline constexpr int notDone = 4;

} // namespace ExitStatus
