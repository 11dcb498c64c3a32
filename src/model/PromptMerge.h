// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "PromptSnippet.h"

#include <QList>
#include <QString>
#include <optional>

// Combining two libraries that grew apart from a common version, prompt by prompt (by id). Pure functions on values:
// the app, the command line and any other writer of the library file merge the same way, so two of them never lose
// each other's work and two copies kept in step by a file-sync tool converge.
namespace PromptMerge {

// The title suffix of a prompt that both sides changed: ours keeps the id, theirs is kept beside it under this title.
inline constexpr auto changedElsewhereSuffix = " (changed elsewhere)";

// Three-way merge of `ours` and `theirs`, both descended from `base`:
//  - a prompt added on either side is kept;
//  - a prompt deleted on one side and untouched on the other is deleted; one changed on the other side is kept;
//  - a prompt changed on both sides (differently) keeps our version and gains theirs as a new prompt titled
//    "<title> (changed elsewhere)", right after ours;
//  - the order is the order of the side that reordered (theirs when both did), with the other side's new prompts
//    placed after the prompt they follow on their side.
// Without a base (nothing known, or `theirs` shares no prompt with a non-empty base: the file was replaced wholesale)
// both libraries are kept, theirs first, then ours where they differ.
// The result has unique ids when the inputs do; ids of prompts made here are derived from their content, so the
// same merge made twice (by two processes, or again after a retry) gives the same ids.
QList<PromptSnippet> threeWay(const std::optional<QList<PromptSnippet>>& base, const QList<PromptSnippet>& ours,
                              const QList<PromptSnippet>& theirs);

// Gives every later copy of an id (letter case never matters: ids are parsed values) an id of its own, derived from
// the original id and the copy's place among the copies, so every process that reads the same file derives the
// same ids. Order, texts and times stay; a list without repeats comes back unchanged.
QList<PromptSnippet> withUniqueIDs(QList<PromptSnippet> prompts);

} // namespace PromptMerge
