// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// Shows a file selected in the desktop's file manager.
class FileManagerRevealer
{
public:
    virtual ~FileManagerRevealer() = default;
    virtual void reveal(const QString& filePath) = 0;
};
