// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

// Puts text on the clipboard when no Quillbox is running to hold it. A clipboard on X11 (and Wayland) is served by
// the program that owns it, for as long as it runs, so the command cannot simply set it and exit: it starts this
// binary again as a clipboard keeper (`quillbox --serve-clipboard`, a separate process with a display connection, in
// a session of its own so closing the terminal does not end it), hands it the text on its standard input and returns
// once the keeper says it owns the clipboard. The keeper serves the text until another program takes the clipboard,
// then exits: the way clipboard tools such as xclip do it.
namespace ClipboardKeeperLauncher {

// The argument that starts the binary as a keeper; main() looks for it.
inline constexpr auto keeperArgument = "--serve-clipboard";
// What the keeper writes on its standard output once it owns the clipboard.
inline constexpr auto readyLine = "ready\n";

struct Result
{
    bool ready = false;
    QString errorString; // when not ready: why, with what the keeper said
};

// `utf8Text` goes to `program --serve-clipboard`. Blocks until the keeper is ready or has failed.
Result launch(const QString& program, const QByteArray& utf8Text);

} // namespace ClipboardKeeperLauncher
