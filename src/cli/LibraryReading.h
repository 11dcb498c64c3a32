// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/PromptSnippet.h"
#include "storage/PromptRepository.h"

#include <QList>

// The prompts the command line and the MCP server work on: those of the library file, with repeated ids told apart
// the way the app tells them apart when it reads the file. Before there is a file, the built-in prompts the app starts
// a library with; they are not written (reading never writes), so their ids are new on every run until the app or
// `quillbox add` saves the library.
namespace LibraryReading {

Expected<QList<PromptSnippet>> read(const PromptRepository& repository);

} // namespace LibraryReading
