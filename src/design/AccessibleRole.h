// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QAccessible>

class QWidget;

// Gives a plain widget the role assistive technology should announce it with, where what the widget is cannot be told
// from its class: a card drawn inside the window that asks a question is a dialog, a short confirmation that comes and
// goes is a notification. Name and description stay the widget's accessibleName and accessibleDescription. Call
// before the widget is first queried.
namespace AccessibleRole {

void assign(QWidget* widget, QAccessible::Role role);

} // namespace AccessibleRole
