// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/PromptSnippet.h"

#include <QList>
#include <QString>

// Finds the prompt a command line names. Tried in this order, the first rule that matches anything decides:
//  1. a number from 1 to the library's size: that position;
//  2. the exact title (compared as NFC text);
//  3. the whole id, in either letter case;
//  4. the title, ignoring letter case;
//  5. the start of an id, at least minimumIdPrefix hex digits (dashes may be left out).
// A rule that matches several prompts makes the name ambiguous; later rules are not tried then.
namespace PromptLookup {

inline constexpr qsizetype minimumIdPrefix = 4;

struct Match
{
    enum class Kind
    {
        found,
        none,
        ambiguous,
    };

    Kind kind = Kind::none;
    qsizetype index = -1; // found: the prompt's place in the list
    QList<qsizetype> candidates; // ambiguous: the places of every prompt the name fits, in library order
};

Match find(const QList<PromptSnippet>& prompts, const QString& name);

} // namespace PromptLookup
