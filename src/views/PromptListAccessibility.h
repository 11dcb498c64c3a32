// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What assistive technology sees of the library list. The rows are painted, not widgets, so the list describes them
// itself: a list ("Prompts") whose items are the visible prompts, each named by its title, described by its variable
// count and the start of its body, and offering the row's actions (Copy, Edit, Move Up, Move Down, Delete) through
// the accessible action interface. A row is focused and selected while it is outlined.
namespace PromptListAccessibility {

// Makes Qt describe every PromptListView this way from now on; called by the library screen before it builds its list.
void install();

} // namespace PromptListAccessibility
