// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>
#include <QImage>
#include <QMarginsF>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <functional>

class QPainter;

// A drop shadow: colour (with its opacity), blur radius and offset, in logical pixels.
struct LanternShadow
{
    QColor color;
    qreal radius = 0;
    QPointF offset;

    bool isVisible() const { return color.alpha() > 0; }
    friend bool operator==(const LanternShadow&, const LanternShadow&) = default;
};

// Shadows are blurred copies of the alpha of what casts them, as a compositor draws them. The blur is a
// Gaussian whose standard deviation is half the shadow's radius (the radius is the reach of a CSS-style blur),
// approximated by three box blurs. Results are cached, so a surface that repaints with the same shape and
// shadow costs one image draw.
namespace LanternShadows {

using ShapePainter = std::function<void(QPainter& painter, const QRectF& rect)>;

qreal sigma(qreal radius);
// How far the shadow of a shape reaches beyond the shape's rectangle on each side.
QMarginsF extent(const LanternShadow& shadow);

// Paints the shadow cast by whatever `paintShape` draws into `rect` (only its alpha counts). `cacheKey` must
// identify the shape's look for the given rect size; an empty key turns caching off.
void paintShadow(QPainter& painter, const QRectF& rect, const LanternShadow& shadow, const ShapePainter& paintShape,
                 const QString& cacheKey);
// The shadow of an opaque rounded rectangle.
void paintRoundedRectShadow(QPainter& painter, const QRectF& rect, qreal cornerRadius, const LanternShadow& shadow);

// The alpha channel of `source` blurred with the given standard deviation in device pixels, as an Alpha8
// image of the same size (pixels beyond the border count as transparent).
QImage blurredAlpha(const QImage& source, qreal sigmaPixels);

} // namespace LanternShadows
