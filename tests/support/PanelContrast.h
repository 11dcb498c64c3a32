// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>
#include <QImage>

// How well an icon stands out from the panel it sits on, measured on pixels with the WCAG 2 contrast ratio:
// (L1 + 0.05) / (L2 + 0.05) of the relative luminances (sRGB channels linearised, 0.2126 R + 0.7152 G + 0.0722 B) of
// the lighter and the darker colour. 1:1 is no contrast, 21:1 black on white; 3:1 is WCAG's minimum for graphics.
namespace PanelContrast {

double relativeLuminance(QRgb color);
double contrastRatio(QRgb a, QRgb b);

// `icon` drawn over an opaque `panel` (the icon's device pixels, no scaling).
QImage onPanel(const QImage& icon, const QColor& panel);

struct Measure
{
    // Pixels of the icon on the panel whose colour differs from the panel's: what the eye can tell apart at all.
    int inkPixels = 0;
    // The median contrast of those against the panel: half the visible icon is at least this distinct.
    double medianInk = 0;
    // The share of them at 3:1 or more.
    double shareAtThree = 0;
};

// `picture`: the icon already on the panel (rendered over it, or captured from a screen).
Measure measure(const QImage& picture, const QColor& panel);

// The lowest contrast against the panel along the icon's outline: its opaque pixels next to a pixel it does not cover
// fully (or the edge of the image). An outline that stands out everywhere shows the icon's shape on that panel.
double outlineContrast(const QImage& icon, const QColor& panel);

} // namespace PanelContrast
