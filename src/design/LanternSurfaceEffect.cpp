// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "LanternSurfaceEffect.h"

#include <QPainter>
#include <QPixmap>
#include <algorithm>

// Draws a widget's shadows behind it, and the widget itself scaled and faded as one picture. The
// setters store the state and ask Qt to repaint; shadows and scale also change the drawn area, so
// their setters call updateBoundingRect first. boundingRectFor must cover whatever draw paints, so
// the two have to change together.
LanternSurfaceEffect::LanternSurfaceEffect(QObject* parent)
    : QGraphicsEffect(parent)
{
}

void LanternSurfaceEffect::setShadows(const QList<Shadow>& shadows)
{
    m_shadows = shadows;
    updateBoundingRect();
    update();
}

void LanternSurfaceEffect::setScale(qreal scale)
{
    if (qFuzzyCompare(m_scale, scale)) {
        return;
    }
    m_scale = scale;
    updateBoundingRect();
    update();
}

void LanternSurfaceEffect::setOpacity(qreal opacity)
{
    opacity = std::clamp(opacity, 0.0, 1.0);
    if (qFuzzyCompare(m_opacity, opacity)) {
        return;
    }
    m_opacity = opacity;
    update();
}

QRectF LanternSurfaceEffect::boundingRectFor(const QRectF& rect) const
{
    QRectF bounds = rect;
    // Every shadow's reach is joined before scaling. With bounds from -10 to 110 around a 100 wide
    // rect, a scale of 1.1 gives a left edge of 50 - 60 * 1.1 = -16 and a width of 132. A smaller
    // scale needs no change, as shrinking about the centre stays inside.
    for (const Shadow& shadow : m_shadows) {
        bounds = bounds.united(rect.marginsAdded(LanternShadows::extent(shadow.shadow)));
    }
    if (m_scale > 1) {
        const QPointF centre = rect.center();
        bounds = QRectF(centre + (bounds.topLeft() - centre) * m_scale, bounds.size() * m_scale);
    }
    return bounds;
}

void LanternSurfaceEffect::paintShadows(QPainter& painter, const QRectF& rect) const
{
    for (const Shadow& shadow : m_shadows) {
        if (shadow.shape) {
            LanternShadows::paintShadow(painter, rect, shadow.shadow, shadow.shape, shadow.cacheKey);
        }
    }
}

void LanternSurfaceEffect::draw(QPainter* painter)
{
    const QRectF rect = sourceBoundingRect(Qt::LogicalCoordinates);
    if (qFuzzyCompare(m_scale, 1.0) && qFuzzyCompare(m_opacity, 1.0)) {
        painter->save();
        paintShadows(*painter, rect);
        painter->restore();
        drawSource(painter);
        return;
    }

    QPoint offset;
    // NoPad keeps the pixmap to the source itself, since the shadows are painted separately below.
    QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    if (pixmap.isNull()) {
        return;
    }
    painter->save();
    painter->setOpacity(painter->opacity() * m_opacity);
    const QPointF centre = rect.center();
    // Together these three steps map a point p to centre + (p - centre) * scale, so the centre
    // stays put.
    painter->translate(centre);
    painter->scale(m_scale, m_scale);
    painter->translate(-centre);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    paintShadows(*painter, rect);
    painter->drawPixmap(offset, pixmap);
    painter->restore();
}
