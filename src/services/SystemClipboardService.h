// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ClipboardService.h"

class QClipboard;

// The desktop clipboard (the CLIPBOARD selection on X11, not the primary selection).
class SystemClipboardService : public ClipboardService
{
public:
    // nullptr means the application's clipboard.
    explicit SystemClipboardService(QClipboard* clipboard = nullptr);

    // On X11 the write counts only once the app owns the selection, because that is what other clients are served
    // from; elsewhere the clipboard must read back the same text.
    bool copy(const QString& text) override;

private:
    QClipboard* m_clipboard;
};
