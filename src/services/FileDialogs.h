// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <optional>

class QWidget;

// The open and save dialogs of import and export. The app uses Qt's dialogs; tests answer through a fake.
class FileDialogs
{
public:
    virtual ~FileDialogs() = default;

    // A JSON file to import, or nothing when the user cancelled. Only JSON files can be chosen.
    virtual std::optional<QString> chooseImportFile(QWidget* parent) = 0;
    // Where to write a backup (proposing "Quillbox-Backup.json"), or nothing when the user cancelled.
    virtual std::optional<QString> chooseExportLocation(QWidget* parent) = 0;
};
