// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QCoreApplication>
#include <QKeySequence>
#include <QString>
#include <array>

// What can be done to one prompt of the library list. The row's painted buttons, keys on the outlined row, the row's
// menu and assistive technology all offer the same actions under the same names.
enum class PromptRowAction
{
    copy,
    edit,
    moveUp,
    moveDown,
    remove,
};

namespace PromptRowActions {

// In the order the row's menu lists them.
inline constexpr std::array<PromptRowAction, 5> all { PromptRowAction::copy, PromptRowAction::edit,
                                                      PromptRowAction::moveUp, PromptRowAction::moveDown,
                                                      PromptRowAction::remove };

// The name a person would say: the menu's item and the accessible action.
QString title(PromptRowAction action);
// A stable name for the accessible action interface, independent of the language.
QString identifier(PromptRowAction action);
// The key that does the action on the outlined row (Return copies, as a click does).
QKeySequence key(PromptRowAction action);

} // namespace PromptRowActions
