// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "services/ClipboardService.h"

#include <QString>
#include <QStringList>
#include <optional>

// A clipboard that records what it was offered and can refuse, as a full or locked clipboard would. Like the real
// one, a refused write leaves it empty.
class FakeClipboard : public ClipboardService
{
public:
    bool refuse = false;
    // Every text offered, accepted or not, in call order.
    QStringList offered;
    std::optional<QString> contents;

    bool copy(const QString& text) override
    {
        offered.append(text);
        if (refuse) {
            contents.reset();
            return false;
        }
        contents = text;
        return true;
    }
};
