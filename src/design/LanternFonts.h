// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFont>

// Fonts at explicit sizes in logical pixels (the design's points). Qt fonts are sized in typographic points,
// so every size goes through pointSize(): px * 72 / the primary screen's logical DPI (96 without a screen).
// One rule for every font keeps fractional sizes such as 13.25 or 10.5 exact.
namespace LanternFonts {

qreal pointSize(qreal pixels);

// The desktop's default family.
QFont system(qreal pixels, QFont::Weight weight = QFont::Normal);
// The rounded design: Comfortaa, shipped in the resources and registered on first use; the default
// family if it cannot be loaded. Comfortaa has light, regular and bold faces; other weights snap to those.
QFont rounded(qreal pixels, QFont::Weight weight = QFont::Normal);
// The desktop's fixed-pitch family.
QFont monospaced(qreal pixels, QFont::Weight weight = QFont::Normal);

// The family name behind rounded(), or an empty string when it could not be loaded.
QString roundedFamily();

// The text styles the screens share, in the desktop's family: body for running text, fields and button titles
// (13 px), headline for a short title (13 px bold), caption for the small line under a title (10 px).
QFont body();
QFont headline();
QFont caption();

} // namespace LanternFonts
