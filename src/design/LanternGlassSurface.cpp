// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "LanternGlassSurface.h"

#include "LanternSurfaceOverlay.h"
#include "LanternSurfaces.h"

#include <QEvent>
#include <QPainter>

// The overlay is a child, so Qt deletes it with this widget. restyle() gives it its painter before
// anything is drawn.
LanternGlassSurface::LanternGlassSurface(QWidget* parent)
    : QWidget(parent)
    , m_border(new LanternSurfaceOverlay(this))
{
    restyle();
}

void LanternGlassSurface::setCornerRadius(qreal radius)
{
    if (qFuzzyCompare(m_cornerRadius, radius)) {
        return;
    }
    m_cornerRadius = radius;
    restyle();
}

LanternColorScheme LanternGlassSurface::colorScheme() const
{
    return LanternTheme::colorScheme(this);
}

// The border's painter holds copies of the scheme and radius, so it has to be replaced whenever
// either changes. The background reads both at paint time and needs only the update().
void LanternGlassSurface::restyle()
{
    const LanternColorScheme scheme = colorScheme();
    const qreal radius = m_cornerRadius;
    m_border->setPainter([scheme, radius](QPainter& painter, const QRectF& rect) {
        LanternSurfaces::paintGlassSurfaceBorder(painter, rect, scheme, radius);
    });
    update();
}

void LanternGlassSurface::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    LanternSurfaces::paintGlassSurfaceBackground(painter, rect(), colorScheme(), m_cornerRadius);
}

void LanternGlassSurface::changeEvent(QEvent* event)
{
    // Without this the border would go on drawing with the scheme it captured earlier.
    if (event->type() == QEvent::PaletteChange) {
        restyle();
    }
    QWidget::changeEvent(event);
}
