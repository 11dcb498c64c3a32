// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// The one place that writes the clipboard: replaces whatever it held with a single plain-text item and says
// whether the clipboard took it. The copy flow depends on this interface, so screen tests can hand in a clipboard
// that refuses.
class ClipboardService
{
public:
    virtual ~ClipboardService() = default;

    // Main thread only. False leaves the clipboard empty.
    virtual bool copy(const QString& text) = 0;
};
