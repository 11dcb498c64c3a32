// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "LanternBackdrop.h"

#include "LanternColors.h"
#include "LanternSurfaces.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <initializer_list>

namespace {

QColor at(const QColor& color, qreal opacity)
{
    return LanternColors::withOpacity(color, opacity);
}

// A glow around `center`: the first colour up to `startRadius`, then the stops spread evenly out to `endRadius`,
// and the last colour beyond it.
void fillRadial(QPainter& painter, const QRectF& rect, const QPointF& center, qreal startRadius, qreal endRadius,
                std::initializer_list<QColor> colors)
{
    QRadialGradient gradient(center, endRadius);
    const qreal first = startRadius / endRadius;
    const qsizetype last = static_cast<qsizetype>(colors.size()) - 1;
    qsizetype index = 0;
    for (const QColor& color : colors) {
        const qreal fraction = last > 0 ? static_cast<qreal>(index) / static_cast<qreal>(last) : 0;
        gradient.setColorAt(first + (1 - first) * fraction, color);
        ++index;
    }
    painter.fillRect(rect, gradient);
}

} // namespace

namespace LanternBackdrop {

// A fade "to clear" goes to a transparent version of the colour next to it: Qt interpolates premultiplied colours,
// so that never darkens the glow on its way out.
void paint(QPainter& painter, const QRectF& rect, LanternColorScheme scheme)
{
    if (scheme == LanternColorScheme::light) {
        painter.fillRect(
            rect,
            LanternSurfaces::diagonalGradient(
                rect, { LanternColors::paper(), LanternColors::warmWhite(), at(LanternColors::sand(), 0.74) }));
        fillRadial(painter, rect, rect.topLeft(), 0, 360,
                   { at(LanternColors::azure(), 0.085), at(LanternColors::azure(), 0) });
        fillRadial(painter, rect, rect.bottomRight(), 10, 320,
                   { at(LanternColors::violet(), 0.055), at(LanternColors::violet(), 0) });
        return;
    }
    painter.fillRect(rect, LanternTheme::windowBackground(scheme));
    fillRadial(painter, rect, rect.topLeft(), 0, 390,
               { at(LanternColors::azure(), 0.24), at(LanternColors::indigo(), 0.09), at(LanternColors::indigo(), 0) });
    fillRadial(painter, rect, rect.bottomRight(), 10, 330,
               { at(LanternColors::violet(), 0.15), at(LanternColors::violet(), 0) });
    QLinearGradient shade(rect.topLeft(), rect.bottomLeft());
    shade.setColorAt(0, at(Qt::white, 0.028));
    shade.setColorAt(0.5, Qt::transparent);
    shade.setColorAt(1, at(Qt::black, 0.1));
    painter.fillRect(rect, shade);
}

} // namespace LanternBackdrop
