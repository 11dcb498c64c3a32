// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "FileDialogs.h"

// Import and export dialogs as Qt's own file dialog, window-modal to the window of `parent`. Qt's widget dialog is
// used rather than the desktop's (GTK or portal) one: it is a child window the popup recognises as its own, so the
// popup stays up while it is open, it always gets the app's light or dark palette, and it is parented on Wayland too.
class QtFileDialogs : public FileDialogs
{
public:
    static constexpr auto importMessage = "Choose a JSON file exported by Quillbox";
    static constexpr auto exportMessage = "The export preserves prompt content and the current order";
    static constexpr auto proposedExportName = "Quillbox-Backup.json";
    static constexpr auto jsonFilter = "JSON files (*.json)";

    std::optional<QString> chooseImportFile(QWidget* parent) override;
    std::optional<QString> chooseExportLocation(QWidget* parent) override;

    // Where both dialogs start: the user's documents folder, or home when there is none.
    static QString startFolder();
};
