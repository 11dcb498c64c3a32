// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QPoint>

// Where things are inside the 460 x 640 window. The screens have a fixed layout; these follow from its measures.
namespace Layout {

// Library header: the toolbar (13 above, 38 high, 12 below) with three 30-point buttons 9 apart at 14 from the right
// edge, then the search card (38 high, 14 from the sides, 12 below).
constexpr int toolbarCentreY = 13 + 38 / 2;
constexpr QPoint settingsButton(460 - 14 - 30 - 9 - 30 / 2, toolbarCentreY);
constexpr QPoint searchField(200, 13 + 38 + 12 + 38 / 2);
// Below the header a 1-point divider, then the list: rows 80 high and 9 apart, the first 12 below the list's top,
// 13 from the sides. A row's delete button (28 wide) sits 9 from its right edge; most of the rest copies.
constexpr int firstRowTop = 13 + 38 + 12 + 38 + 12 + 1 + 12;
constexpr int rowSlot = 80 + 9;
constexpr QPoint rowCopyArea(int row)
{
    return { 200, firstRowTop + row * rowSlot + 80 / 2 };
}
constexpr QPoint rowDeleteButton(int row)
{
    return { 460 - 13 - 9 - 28 / 2, firstRowTop + row * rowSlot + 80 / 2 };
}

// Settings, with the fonts the project installs (DejaVu Sans): below the 60-point header and the 16-point margin,
// the "Appearance" card, then the "Behavior" card with its two switch rows, then the "Data" card whose first row
// ends in "Show in Files". The switches and the button sit at the right end of their rows.
constexpr QPoint launchAtLoginSwitch(413, 268);
constexpr QPoint closeAfterCopySwitch(413, 319);
constexpr QPoint showInFilesButton(373, 428);

} // namespace Layout
