// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>

// The ten named colours of the design system. Each is built once, on first use, and shared.
class LanternColors
{
public:
    static QColor cyan();
    static QColor azure();
    static QColor indigo();
    static QColor violet();
    static QColor promptGold();
    static QColor paper();
    static QColor sand();
    static QColor warmWhite();
    static QColor ink();
    static QColor warmLine();

    // The colour with its alpha multiplied by `opacity` (clamped to 0...1), the way every surface dims a colour.
    static QColor withOpacity(QColor color, qreal opacity);
};
