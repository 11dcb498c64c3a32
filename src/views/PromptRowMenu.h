// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "PromptRowAction.h"

#include <QMenu>
#include <functional>

class QAction;

// The small menu of one library row (right click, the Menu key or Shift+F10): Copy, Edit, Move Up, Move Down,
// Delete, each with the key that does the same on the outlined row. Items that cannot be done now are shown
// disabled rather than left out, so the menu keeps its shape. It reports the chosen action and deletes itself
// once closed.
class PromptRowMenu : public QMenu
{
    Q_OBJECT

public:
    PromptRowMenu(const std::function<bool(PromptRowAction)>& isEnabled, QWidget* parent);

    QAction* action(PromptRowAction action) const;

Q_SIGNALS:
    void chosen(PromptRowAction action);
};
