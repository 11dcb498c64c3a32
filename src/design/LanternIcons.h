// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QStringList>
#include <QStringView>

class QPainter;
class QRectF;

// Icons are named by the system-symbol names of the design ("gearshape", "text.quote", ...). One table maps
// each name to one SVG of the bundled Lucide set; the SVG's own colours are ignored and the icon is tinted
// when drawn, so any colour (with its alpha) can be asked for.
namespace LanternIcons {

// Every symbol name the table knows, in table order.
QStringList symbols();
bool contains(QStringView symbol);
// The resource path of a symbol's SVG, or an empty string for an unknown name.
QString resourcePath(QStringView symbol);

// The edge of the square box a symbol takes when set in a font of `fontPixels`. The icons keep a margin of
// 1/12 of their box on every side, so their ink is about as tall as the font's size (as a symbol set in text is).
qreal symbolSize(qreal fontPixels);

// The symbol rendered into a square of `logicalSize` logical pixels at `devicePixelRatio`, tinted. Cached by
// name, tint, size and ratio. Null for an unknown name.
QPixmap pixmap(QStringView symbol, const QColor& tint, qreal logicalSize, qreal devicePixelRatio);
// Draws the symbol tinted, in the largest square centred in `rect`, at the painter device's pixel ratio.
void paint(QPainter& painter, const QRectF& rect, QStringView symbol, const QColor& tint);
// A QIcon of the tinted symbol at the usual icon sizes, for Qt widgets that take icons.
QIcon icon(QStringView symbol, const QColor& tint);

// The icon in the system tray: the app mark's tile in its azure to violet gradient, with the white "quote.opening"
// glyph on it. Panels are dark or light and do not re-tint a coloured icon, so the tile is what stands out: its
// colours are dark enough for a white panel and light enough for a black one (3:1 or more against either), and the
// glyph stands out from the tile the same way. 16 to 64 logical pixels, at device pixel ratios 1 and 2.
QIcon trayIcon();
// One size of it: a square of `logicalSize` logical pixels at `devicePixelRatio`.
QPixmap trayPixmap(int logicalSize, qreal devicePixelRatio);

} // namespace LanternIcons
