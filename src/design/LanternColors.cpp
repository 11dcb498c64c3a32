// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "LanternColors.h"

#include <algorithm>

// Function-local statics: built on first use, never changed afterwards.
QColor LanternColors::cyan()
{
    // Components run from 0 to 1 and the alpha is left at its default of 1, so the named colours
    // here are opaque; translucent variants come from withOpacity().
    static const QColor color = QColor::fromRgbF(0.18f, 0.78f, 1.0f);
    return color;
}

QColor LanternColors::azure()
{
    static const QColor color = QColor::fromRgbF(0.08f, 0.48f, 1.0f);
    return color;
}

QColor LanternColors::indigo()
{
    static const QColor color = QColor::fromRgbF(0.31f, 0.34f, 0.98f);
    return color;
}

QColor LanternColors::violet()
{
    static const QColor color = QColor::fromRgbF(0.62f, 0.34f, 1.0f);
    return color;
}

QColor LanternColors::promptGold()
{
    static const QColor color = QColor::fromRgbF(0.92f, 0.69f, 0.22f);
    return color;
}

QColor LanternColors::paper()
{
    static const QColor color = QColor::fromRgbF(0.969f, 0.957f, 0.929f);
    return color;
}

QColor LanternColors::sand()
{
    static const QColor color = QColor::fromRgbF(0.933f, 0.918f, 0.875f);
    return color;
}

QColor LanternColors::warmWhite()
{
    static const QColor color = QColor::fromRgbF(1.0f, 0.992f, 0.973f);
    return color;
}

QColor LanternColors::ink()
{
    static const QColor color = QColor::fromRgbF(0.09f, 0.09f, 0.1f);
    return color;
}

QColor LanternColors::warmLine()
{
    static const QColor color = QColor::fromRgbF(0.82f, 0.79f, 0.73f);
    return color;
}

// The colour arrives by value, so the caller's own copy keeps its alpha. Opacities multiply: an
// alpha of 0.5 dimmed by 0.5 becomes 0.25, and dimming can never make a colour more opaque than it
// was.
QColor LanternColors::withOpacity(QColor color, qreal opacity)
{
    // Clamping first keeps the product within 0 to 1, the range setAlphaF() accepts: 1.7 counts as
    // 1 and -0.2 as 0.
    color.setAlphaF(static_cast<float>(color.alphaF() * std::clamp(opacity, 0.0, 1.0)));
    return color;
}
