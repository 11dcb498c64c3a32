// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PromptRowAction.h"

using namespace Qt::StringLiterals;

namespace PromptRowActions {

// Gives the three faces of a row action: a title translated for display, a fixed identifier and a
// key sequence. The functions hold no state and do not call one another, so they can be used in
// any order. Each switch names all five actions and has no default; a value outside the
// enumeration falls through to an empty string or key sequence.
QString title(PromptRowAction action)
{
    switch (action) {
    case PromptRowAction::copy:
        return QCoreApplication::translate("PromptRowAction", "Copy");
    case PromptRowAction::edit:
        return QCoreApplication::translate("PromptRowAction", "Edit");
    case PromptRowAction::moveUp:
        return QCoreApplication::translate("PromptRowAction", "Move Up");
    case PromptRowAction::moveDown:
        return QCoreApplication::translate("PromptRowAction", "Move Down");
    case PromptRowAction::remove:
        return QCoreApplication::translate("PromptRowAction", "Delete");
    }
    return {};
}

// Not passed through translate(), so the result stays the same when title() changes with the
// language.
QString identifier(PromptRowAction action)
{
    switch (action) {
    case PromptRowAction::copy:
        return u"Copy"_s;
    case PromptRowAction::edit:
        return u"Edit"_s;
    case PromptRowAction::moveUp:
        return u"Move Up"_s;
    case PromptRowAction::moveDown:
        return u"Move Down"_s;
    case PromptRowAction::remove:
        return u"Delete"_s;
    }
    return {};
}

// Qt reads CTRL as the Command key on macOS.
QKeySequence key(PromptRowAction action)
{
    switch (action) {
    case PromptRowAction::copy:
        return QKeySequence(Qt::Key_Return);
    case PromptRowAction::edit:
        return QKeySequence(Qt::CTRL | Qt::Key_E);
    case PromptRowAction::moveUp:
        return QKeySequence(Qt::ALT | Qt::Key_Up);
    case PromptRowAction::moveDown:
        return QKeySequence(Qt::ALT | Qt::Key_Down);
    case PromptRowAction::remove:
        return QKeySequence(Qt::Key_Delete);
    }
    return {};
}

} // namespace PromptRowActions
