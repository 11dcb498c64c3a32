// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "storage/PromptRepository.h"

#include <QList>
#include <QString>
#include <optional>
#include <utility>

// The subcommands of `quillbox`, each on the library `repository` names, given options CommandLine has parsed and
// checked. Each returns its ExitStatus and writes its result on standard output, its
// warnings and errors on standard error.
namespace PromptCommands {

struct Options
{
    QString command; // "list", "show"...: for messages
    QString prompt; // show, render, copy: how the user named the prompt
    bool json = false; // list
    QList<std::pair<QString, QString>> values; // render, copy: --set, in order, names trimmed
    std::optional<QString> inputName; // render, copy: --stdin
    bool strict = false; // render, copy
    QString title; // add
    std::optional<QString> bodyFile; // add
};

int list(const PromptRepository& repository, const Options& options);
int show(const PromptRepository& repository, const Options& options);
int render(const PromptRepository& repository, const Options& options);
int copy(const PromptRepository& repository, const Options& options);
int add(const PromptRepository& repository, const Options& options);
int path(const PromptRepository& repository);
// Runs the event loop until the client goes.
int mcp(const PromptRepository& repository);

} // namespace PromptCommands
