// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "LanternShadows.h"
#include "LanternTheme.h"

#include <QBrush>
#include <QColor>
#include <QPainterPath>
#include <QRectF>
#include <initializer_list>
#include <optional>

class QPainter;

// Painters for the design's surfaces: the card, the glass surface and the chrome (bar) background. Each
// surface is split the way it layers around its content: the background goes behind the content, the border
// over it, and the shadow (cast by background and border together) behind everything. The widgets in this
// folder call these; list delegates can call them directly.
//
// Shapes are rounded rectangles (ordinary circular corners). A border of width w lies inside the shape: the
// shape inset by w/2 (corner radius reduced by w/2), stroked w wide with flat caps and miter joins.
namespace LanternSurfaces {

// The card's look. `elevation` is 0 for a resting card and 1 for an elevated one; values in between blend
// every number of the two looks, which is how an animated change of elevation is drawn.
struct CardStyle
{
    qreal cornerRadius = 12;
    QColor tint;
    std::optional<qreal> tintOpacity;
    qreal elevation = 0;
};

// The opacity of the card's tint layer: absent gives 0.052 (0.105 elevated); a value v gives v
// (v + 0.035 elevated), never more than 1.
qreal effectiveTintOpacity(std::optional<qreal> tintOpacity, bool elevated);
qreal effectiveTintOpacity(std::optional<qreal> tintOpacity, qreal elevation);

LanternShadow cardShadow(LanternColorScheme scheme, const QColor& tint, bool elevated);
LanternShadow cardShadow(LanternColorScheme scheme, const CardStyle& style);

void paintCardBackground(QPainter& painter, const QRectF& rect, LanternColorScheme scheme, qreal cornerRadius,
                         const QColor& tint, std::optional<qreal> tintOpacity, bool elevated);
void paintCardBorder(QPainter& painter, const QRectF& rect, LanternColorScheme scheme, qreal cornerRadius,
                     const QColor& tint, bool elevated);
// Shadow, background and border: a card with nothing on it. The shadow reaches beyond `rect` by
// LanternShadows::extent(cardShadow(...)); leave that much room around it.
void paintCard(QPainter& painter, const QRectF& rect, LanternColorScheme scheme, qreal cornerRadius, const QColor& tint,
               std::optional<qreal> tintOpacity, bool elevated);

void paintCardBackground(QPainter& painter, const QRectF& rect, LanternColorScheme scheme, const CardStyle& style);
void paintCardBorder(QPainter& painter, const QRectF& rect, LanternColorScheme scheme, const CardStyle& style);
void paintCardShadow(QPainter& painter, const QRectF& rect, LanternColorScheme scheme, const CardStyle& style);
void paintCard(QPainter& painter, const QRectF& rect, LanternColorScheme scheme, const CardStyle& style);

// The glass surface casts no shadow of its own.
void paintGlassSurfaceBackground(QPainter& painter, const QRectF& rect, LanternColorScheme scheme, qreal cornerRadius);
void paintGlassSurfaceBorder(QPainter& painter, const QRectF& rect, LanternColorScheme scheme, qreal cornerRadius);
void paintGlassSurface(QPainter& painter, const QRectF& rect, LanternColorScheme scheme, qreal cornerRadius);

// The background of a screen's header and footer bars; fills `rect` (no shape, no border).
void paintChromeBackground(QPainter& painter, const QRectF& rect, LanternColorScheme scheme);

// Shared geometry, also used by the app mark and the icon button.
QPainterPath roundedRect(const QRectF& rect, qreal cornerRadius);
void strokeInside(QPainter& painter, const QRectF& rect, qreal cornerRadius, qreal width, const QBrush& brush);
// A top-leading to bottom-trailing gradient over `rect` with evenly spaced colours.
QBrush diagonalGradient(const QRectF& rect, std::initializer_list<QColor> colors);

} // namespace LanternSurfaces
