// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "FileDialogs.h"

#include <QCoreApplication>

// Import and export dialogs as Qt's own file dialog, window-modal to the window of `parent`. Qt's widget dialog is
// used rather than the desktop's (GTK or portal) one: it is a child window the popup recognises as its own, so the
// popup stays up while it is open, it always gets the app's light or dark palette, and it is parented on Wayland too.
class QtFileDialogs : public FileDialogs
{
    Q_DECLARE_TR_FUNCTIONS(QtFileDialogs)

public:
    // In English; the dialogs show them translated.
    static constexpr auto importMessage = QT_TRANSLATE_NOOP("QtFileDialogs", "Choose a JSON file exported by Quillbox");
    static constexpr auto exportMessage
        = QT_TRANSLATE_NOOP("QtFileDialogs", "The export preserves prompt content and the current order");
    static constexpr auto proposedExportName = QT_TRANSLATE_NOOP("QtFileDialogs", "Quillbox-Backup.json");
    static constexpr auto jsonFilter = QT_TRANSLATE_NOOP("QtFileDialogs", "JSON files (*.json)");

    std::optional<QString> chooseImportFile(QWidget* parent) override;
    std::optional<QString> chooseExportLocation(QWidget* parent) override;

    // Where both dialogs start: the user's documents folder, or home when there is none.
    static QString startFolder();
};
