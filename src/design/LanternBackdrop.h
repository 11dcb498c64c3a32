// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "LanternTheme.h"

class QPainter;
class QRectF;

// The window's backdrop behind every screen: a soft diagonal paper tone in light mode, the window colour with an
// azure and a violet glow in dark mode. The screens are transparent between their bars and cards, so this is what
// shows through them.
namespace LanternBackdrop {

void paint(QPainter& painter, const QRectF& rect, LanternColorScheme scheme);

} // namespace LanternBackdrop
