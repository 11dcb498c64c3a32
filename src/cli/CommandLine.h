// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

// `quillbox COMMAND ...`: the prompt library from a terminal, and for coding agents (`quillbox mcp`), without a window
// or a display. `quillbox` alone starts the app.
namespace CommandLine {

enum class LaunchMode
{
    app, // no argument, or one of Qt's own (-platform, -session...): the tray app
    command, // a command word, --help or --version
    clipboardKeeper, // started by `quillbox copy` to keep its text on the clipboard
};

LaunchMode launchMode(int argc, char* argv[]);

// Runs the command `arguments` (QCoreApplication::arguments()) names and returns its ExitStatus. A
// QCoreApplication exists; `mcp` runs its event loop.
int run(const QStringList& arguments);

} // namespace CommandLine
