// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "LanternSurfaces.h"

#include "LanternColors.h"

#include <QBrush>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Builds the card, glass and bar looks from gradient fills and thin strokes kept inside the shape.
// The card painters that take separate arguments pack them into a CardStyle, with the elevated
// flag as elevation 1 or 0, and the CardStyle versions do the drawing. Numbers that depend on
// elevation are clamped first and then blended by mix. The card's shadow runs the background and
// border painters again as its casting shape, so a change to either also changes the shadow.
QColor withOpacity(const QColor& color, qreal opacity)
{
    return LanternColors::withOpacity(color, opacity);
}

// Both widths are below one logical unit, so they rely on the antialiasing that strokeInside turns
// on.
constexpr qreal cardBorderWidth = 0.85;
constexpr qreal glassBorderWidth = 0.8;

bool isDark(LanternColorScheme scheme)
{
    return scheme == LanternColorScheme::dark;
}

// Linear blend: mix(5, 11, 0.5) is 5 + 6 * 0.5 = 8. It does not limit elevation itself, so callers
// pass a value that has been through clampedElevation.
qreal mix(qreal resting, qreal elevated, qreal elevation)
{
    return resting + (elevated - resting) * elevation;
}

qreal clampedElevation(qreal elevation)
{
    return std::clamp(elevation, 0.0, 1.0);
}

QColor transparentOf(QColor color)
{
    color.setAlpha(0);
    return color;
}

// Leaves the render hints alone; callers turn antialiasing on first, or the round corners would
// come out jagged.
void fill(QPainter& painter, const QRectF& rect, qreal cornerRadius, const QBrush& brush)
{
    painter.fillPath(LanternSurfaces::roundedRect(rect, cornerRadius), brush);
}

} // namespace

namespace LanternSurfaces {

QPainterPath roundedRect(const QRectF& rect, qreal cornerRadius)
{
    QPainterPath path;
    // Limits the radius to half the shorter side, so a radius of 20 on a 100 by 30 rect becomes 15
    // and the ends are half circles. The rect must not have a negative width or height, because
    // std::clamp needs its upper bound to be no lower than its lower one.
    const qreal radius = std::clamp(cornerRadius, 0.0, std::min(rect.width(), rect.height()) / 2);
    if (radius <= 0) {
        path.addRect(rect);
    } else {
        path.addRoundedRect(rect, radius, radius);
    }
    return path;
}

void strokeInside(QPainter& painter, const QRectF& rect, qreal cornerRadius, qreal width, const QBrush& brush)
{
    // A pen is centred on its path, so half its width falls on each side. For a radius of 12 and a
    // width of 0.85 the path is inset by 0.425 with radius 11.575, which puts the outer edge of
    // the stroke exactly on the original shape. The rect should be at least as wide and as high as
    // the stroke.
    const qreal half = width / 2;
    QPen pen(brush, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(pen);
    // Without this, a brush already set on the painter would fill the whole shape and cover the
    // background.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(roundedRect(rect.adjusted(half, half, -half, -half), std::max<qreal>(0, cornerRadius - half)));
    painter.restore();
}

QBrush diagonalGradient(const QRectF& rect, std::initializer_list<QColor> colors)
{
    // The end points are the corners of this rect in the painter's coordinates, so the brush fits
    // only shapes drawn over the same rect.
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    const auto count = static_cast<qreal>(colors.size());
    qreal index = 0;
    for (const QColor& color : colors) {
        // Three colours land at 0, 0.5 and 1. A single colour goes to 0, which avoids dividing
        // zero by zero.
        gradient.setColorAt(count > 1 ? index / (count - 1) : 0, color);
        ++index;
    }
    return gradient;
}

qreal effectiveTintOpacity(std::optional<qreal> tintOpacity, bool elevated)
{
    // The values 1.0 and 0.0 select the qreal overload; passing the bool on would call this
    // function again without end.
    return effectiveTintOpacity(tintOpacity, elevated ? 1.0 : 0.0);
}

qreal effectiveTintOpacity(std::optional<qreal> tintOpacity, qreal elevation)
{
    const qreal e = clampedElevation(elevation);
    if (!tintOpacity) {
        return mix(0.052, 0.105, e);
    }
    // A tint opacity of 0.1 at elevation 0.5 gives 0.1 + 0.0175 = 0.1175. The cap matters for
    // values near 1, which the elevated bonus would otherwise push past full opacity.
    return std::min(*tintOpacity + mix(0, 0.035, e), 1.0);
}

LanternShadow cardShadow(LanternColorScheme scheme, const QColor& tint, bool elevated)
{
    // The radius and the absent tint opacity only fill the struct; the shadow depends on the tint
    // and elevation alone.
    return cardShadow(scheme, CardStyle { 12, tint, std::nullopt, elevated ? 1.0 : 0.0 });
}

// Dark cards cast a shadow in their tint colour, light cards one in ink, so the tint has no effect
// on the light result. Halfway up, a dark card gets opacity 0.12, radius 8 and a downward offset
// of 3.5. The offset has no sideways part.
LanternShadow cardShadow(LanternColorScheme scheme, const CardStyle& style)
{
    const qreal e = clampedElevation(style.elevation);
    if (isDark(scheme)) {
        return { withOpacity(style.tint, mix(0.07, 0.17, e)), mix(5, 11, e), QPointF(0, mix(2, 5, e)) };
    }
    return { withOpacity(LanternColors::ink(), mix(0.06, 0.12, e)), mix(6, 12, e), QPointF(0, mix(3, 6, e)) };
}

// In both schemes the tint is the middle stop of the gradient, so it is strongest along the
// diagonal band between the other two corners. Elevation changes the tint's strength in both
// schemes, but the first stop's only in the dark one.
void paintCardBackground(QPainter& painter, const QRectF& rect, LanternColorScheme scheme, const CardStyle& style)
{
    const qreal e = clampedElevation(style.elevation);
    const qreal t = effectiveTintOpacity(style.tintOpacity, e);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (isDark(scheme)) {
        // Back to front: the tinted gradient, then the thin material directly behind the content.
        fill(painter, rect, style.cornerRadius,
             diagonalGradient(rect,
                              { withOpacity(Qt::white, mix(0.055, 0.09, e)), withOpacity(style.tint, t),
                                withOpacity(Qt::black, 0.08) }));
        fill(painter, rect, style.cornerRadius, LanternTheme::thinMaterial(scheme));
    } else {
        fill(painter, rect, style.cornerRadius,
             diagonalGradient(rect,
                              { LanternColors::warmWhite(), withOpacity(style.tint, t),
                                withOpacity(LanternColors::paper(), 0.98) }));
    }
    painter.restore();
}

void paintCardBorder(QPainter& painter, const QRectF& rect, LanternColorScheme scheme, const CardStyle& style)
{
    const qreal e = clampedElevation(style.elevation);
    // Only the middle, tinted stop follows elevation, reaching 0.34 in the dark scheme and 0.30 in
    // the light one; the two end stops stay fixed. The gradient spans the full rect although the
    // stroke runs slightly inside it.
    const QBrush brush = isDark(scheme)
        ? diagonalGradient(rect,
                           { withOpacity(Qt::white, 0.17), withOpacity(style.tint, mix(0.16, 0.34, e)),
                             withOpacity(LanternTheme::separator(scheme), 0.28) })
        : diagonalGradient(rect,
                           { withOpacity(Qt::white, 0.96), withOpacity(style.tint, mix(0.16, 0.30, e)),
                             withOpacity(LanternColors::warmLine(), 0.46) });
    strokeInside(painter, rect, style.cornerRadius, cardBorderWidth, brush);
}

void paintCardShadow(QPainter& painter, const QRectF& rect, LanternColorScheme scheme, const CardStyle& style)
{
    // The shadow is cast by the card as drawn: where the background is nearly clear (the middle of the light
    // card's gradient) the shadow is faint too.
    const auto shape = [scheme, style](QPainter& p, const QRectF& r) {
        // Paints with p and r, the painter and rect handed to the shape, not with the outer ones.
        paintCardBackground(p, r, scheme, style);
        paintCardBorder(p, r, scheme, style);
    };
    // The key must hold everything that alters the shape's look, or two different cards would
    // share one cached shadow; a new CardStyle field that affects drawing belongs here too. A
    // resting light card with an opaque pure red tint gives "card|light|12|ffff0000|-|0". The dash
    // keeps an absent tint opacity apart from an explicit 0. The rect's size is left out because
    // paintShadow asks for a key per given size.
    const QString key = u"card|%1|%2|%3|%4|%5"_s.arg(isDark(scheme) ? u"dark"_s : u"light"_s)
                            .arg(style.cornerRadius)
                            .arg(QString::number(style.tint.rgba(), 16))
                            .arg(style.tintOpacity ? QString::number(*style.tintOpacity) : u"-"_s)
                            .arg(style.elevation);
    LanternShadows::paintShadow(painter, rect, cardShadow(scheme, style), shape, key);
}

void paintCard(QPainter& painter, const QRectF& rect, LanternColorScheme scheme, const CardStyle& style)
{
    // The border comes last because it lies inside the rect, where the background would otherwise
    // paint over it.
    paintCardShadow(painter, rect, scheme, style);
    paintCardBackground(painter, rect, scheme, style);
    paintCardBorder(painter, rect, scheme, style);
}

void paintCardBackground(QPainter& painter, const QRectF& rect, LanternColorScheme scheme, qreal cornerRadius,
                         const QColor& tint, std::optional<qreal> tintOpacity, bool elevated)
{
    paintCardBackground(painter, rect, scheme, CardStyle { cornerRadius, tint, tintOpacity, elevated ? 1.0 : 0.0 });
}

void paintCardBorder(QPainter& painter, const QRectF& rect, LanternColorScheme scheme, qreal cornerRadius,
                     const QColor& tint, bool elevated)
{
    // The border never reads the tint opacity, so leaving it absent changes nothing.
    paintCardBorder(painter, rect, scheme, CardStyle { cornerRadius, tint, std::nullopt, elevated ? 1.0 : 0.0 });
}

void paintCard(QPainter& painter, const QRectF& rect, LanternColorScheme scheme, qreal cornerRadius, const QColor& tint,
               std::optional<qreal> tintOpacity, bool elevated)
{
    paintCard(painter, rect, scheme, CardStyle { cornerRadius, tint, tintOpacity, elevated ? 1.0 : 0.0 });
}

void paintGlassSurfaceBackground(QPainter& painter, const QRectF& rect, LanternColorScheme scheme, qreal cornerRadius)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (isDark(scheme)) {
        // The thin material over a faint azure tint: dark glass is a touch cooler than the window around it, as
        // light glass (below) is a touch warmer.
        fill(painter, rect, cornerRadius, withOpacity(LanternColors::azure(), 0.055));
        fill(painter, rect, cornerRadius, LanternTheme::thinMaterial(scheme));
    } else {
        fill(painter, rect, cornerRadius,
             diagonalGradient(rect, { LanternColors::warmWhite(), withOpacity(LanternColors::paper(), 0.94) }));
    }
    painter.restore();
}

void paintGlassSurfaceBorder(QPainter& painter, const QRectF& rect, LanternColorScheme scheme, qreal cornerRadius)
{
    // The dark border is one even colour, while the light one runs from white at the top left to
    // the warm line colour at the bottom right.
    const QBrush brush = isDark(scheme)
        ? QBrush(withOpacity(Qt::white, 0.18))
        : diagonalGradient(rect, { withOpacity(Qt::white, 0.96), withOpacity(LanternColors::warmLine(), 0.5) });
    strokeInside(painter, rect, cornerRadius, glassBorderWidth, brush);
}

void paintGlassSurface(QPainter& painter, const QRectF& rect, LanternColorScheme scheme, qreal cornerRadius)
{
    paintGlassSurfaceBackground(painter, rect, scheme, cornerRadius);
    paintGlassSurfaceBorder(painter, rect, scheme, cornerRadius);
}

void paintChromeBackground(QPainter& painter, const QRectF& rect, LanternColorScheme scheme)
{
    painter.save();
    if (isDark(scheme)) {
        painter.fillRect(rect, LanternTheme::ultraThinMaterial(scheme));
        // Goes over the material to darken it slightly; painted first, it would lie beneath the
        // material.
        painter.fillRect(rect, withOpacity(Qt::black, 0.07));
    } else {
        painter.fillRect(rect,
                         diagonalGradient(rect,
                                          { LanternColors::warmWhite(), LanternColors::paper(),
                                            withOpacity(LanternColors::sand(), 0.92) }));
        // Radial glows fade to a clear version of their own colour, so the fade never darkens towards black.
        QRadialGradient topLeading(rect.topLeft(), 250);
        // The glow's radius is fixed at 250 units and does not grow with the bar. Halfway out, at
        // 125, it has about half its strength, and past 250 the clear last stop continues, so the
        // rest of the bar keeps its base gradient.
        topLeading.setColorAt(0, withOpacity(LanternColors::azure(), 0.065));
        topLeading.setColorAt(1, transparentOf(LanternColors::azure()));
        painter.fillRect(rect, topLeading);
        QRadialGradient bottomTrailing(rect.bottomRight(), 210);
        // The same fade from the opposite corner, reaching 210 units. The two glows overlap once
        // the rect's diagonal is shorter than 250 + 210 = 460.
        bottomTrailing.setColorAt(0, withOpacity(LanternColors::violet(), 0.04));
        bottomTrailing.setColorAt(1, transparentOf(LanternColors::violet()));
        painter.fillRect(rect, bottomTrailing);
    }
    painter.restore();
}

} // namespace LanternSurfaces
