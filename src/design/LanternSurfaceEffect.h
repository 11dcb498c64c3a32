// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "LanternShadows.h"

#include <QGraphicsEffect>
#include <QList>
#include <functional>

// Draws what a widget's own paintEvent cannot: shadows outside the widget's rectangle, and a scale and opacity
// applied to the widget and its children together. Qt clips a widget's painting to its rectangle, but a
// graphics effect may draw beyond it (into the parent): the parent must leave room around the widget for the
// shadow, or the shadow is cut at the parent's edge.
//
// Layers over the children (a surface's border) are not drawn here: after the children have painted, the
// painter's clip is the last child's, so a border would only show across that child. LanternSurfaceOverlay
// does that job. A widget holds one graphics effect; the design's widgets install this one on themselves.
class LanternSurfaceEffect : public QGraphicsEffect
{
    Q_OBJECT

public:
    using Painter = std::function<void(QPainter& painter, const QRectF& rect)>;

    // A shadow cast by the shape `shape` paints into the widget's rectangle (only its alpha counts);
    // `cacheKey` identifies that shape's look (see LanternShadows::paintShadow).
    struct Shadow
    {
        LanternShadow shadow;
        Painter shape;
        QString cacheKey;
    };

    explicit LanternSurfaceEffect(QObject* parent = nullptr);

    void setShadows(const QList<Shadow>& shadows);
    const QList<Shadow>& shadows() const { return m_shadows; }

    // Scale about the widget's centre and opacity of the whole (shadows included). Anything but 1 renders the
    // widget into a pixmap first, so the opacity applies to the composited widget, not to each layer.
    void setScale(qreal scale);
    qreal scale() const { return m_scale; }
    void setOpacity(qreal opacity);
    qreal opacity() const { return m_opacity; }

    QRectF boundingRectFor(const QRectF& rect) const override;

protected:
    void draw(QPainter* painter) override;

private:
    void paintShadows(QPainter& painter, const QRectF& rect) const;

    QList<Shadow> m_shadows;
    qreal m_scale = 1;
    qreal m_opacity = 1;
};
