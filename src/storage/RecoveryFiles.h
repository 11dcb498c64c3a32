// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "PromptRepository.h"

#include <QString>
#include <QStringList>

// Where a library that could not be saved goes when the app has to end anyway (the session ends, SIGTERM, or the user
// chose to quit): a file of its own in the user's state folder ($XDG_STATE_HOME/Quillbox, ~/.local/state/Quillbox by
// default), written crash-safely like a save, in the library's own format so Settings can import it. The next start
// tells the user where it is, once.
class RecoveryFiles
{
public:
    // `folderPath` absent: $XDG_STATE_HOME/Quillbox (or ~/.local/state/Quillbox).
    explicit RecoveryFiles(std::optional<QString> folderPath = std::nullopt);

    static QString defaultFolderPath();
    QString folderPath() const { return m_folderPath; }

    // Writes `document` as a new recovery file, not announced yet. Returns its path.
    Expected<QString> keep(const PromptDocument& document) const;

    // The recovery files written since the last call, under the names they keep from now on (oldest first). The next
    // call does not list them again.
    QStringList takeUnannounced() const;

private:
    QString m_folderPath;
};
