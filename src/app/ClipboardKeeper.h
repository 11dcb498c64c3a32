// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The process `quillbox copy` starts when no Quillbox is running (`quillbox --serve-clipboard`): it reads the text
// from standard input to its end, takes the clipboard on the platform the environment names, writes `readyLine` (what
// the command waits for) on standard output once it owns it, lets go of standard output and error (the command is
// done then), and serves the text until another program takes the clipboard. Then it exits.
namespace ClipboardKeeper {

// The whole process; returns its exit code (0 after the clipboard was taken over by another program).
int run(int argc, char* argv[], const char* readyLine);

} // namespace ClipboardKeeper
