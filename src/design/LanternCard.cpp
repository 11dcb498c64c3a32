// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "LanternCard.h"

#include "LanternColors.h"
#include "LanternSurfaceEffect.h"
#include "LanternSurfaceOverlay.h"

#include <QEvent>
#include <QPainter>
#include <algorithm>

using namespace Qt::StringLiterals;

// The setters write to m_style and, if the value really changed, call restyle(). That hands copies
// of the style and the current scheme to the shadow effect and the border overlay, while
// paintEvent() draws the background straight from m_style. Because the copies hold a fixed scheme,
// a palette change must run restyle() too.
LanternCard::LanternCard(QWidget* parent)
    : QWidget(parent)
    , m_style { 12, LanternColors::indigo(), std::nullopt, 0 }
    , m_effect(new LanternSurfaceEffect(this))
    , m_border(new LanternSurfaceOverlay(this))
{
    setGraphicsEffect(m_effect);
    restyle();
}

void LanternCard::setCornerRadius(qreal radius)
{
    if (qFuzzyCompare(m_style.cornerRadius, radius)) {
        return;
    }
    m_style.cornerRadius = radius;
    restyle();
}

void LanternCard::setTint(const QColor& tint)
{
    if (m_style.tint == tint) {
        return;
    }
    m_style.tint = tint;
    restyle();
}

void LanternCard::setTintOpacity(std::optional<qreal> opacity)
{
    // Unset and 0 compare as different here, so either can replace the other.
    if (m_style.tintOpacity == opacity) {
        return;
    }
    m_style.tintOpacity = opacity;
    restyle();
}

void LanternCard::setElevated(bool elevated)
{
    setElevation(elevated ? 1.0 : 0.0);
}

void LanternCard::setElevation(qreal elevation)
{
    elevation = std::clamp(elevation, 0.0, 1.0);
    // qFuzzyCompare() is relative and useless next to zero, so both sides are shifted by 1: 0
    // against 0.5 is compared as 1 against 1.5.
    if (qFuzzyCompare(m_style.elevation + 1, elevation + 1)) {
        return;
    }
    m_style.elevation = elevation;
    restyle();
}

LanternColorScheme LanternCard::colorScheme() const
{
    return LanternTheme::colorScheme(this);
}

LanternShadow LanternCard::shadow() const
{
    return LanternSurfaces::cardShadow(colorScheme(), m_style);
}

void LanternCard::restyle()
{
    const LanternColorScheme scheme = colorScheme();
    // The painters below capture this copy by value, so they need neither the card nor its later
    // style.
    const LanternSurfaces::CardStyle style = m_style;
    const auto shape = [scheme, style](QPainter& painter, const QRectF& rect) {
        LanternSurfaces::paintCardBackground(painter, rect, scheme, style);
        LanternSurfaces::paintCardBorder(painter, rect, scheme, style);
    };
    // Spells out every input of the shape, so equal cards in the same scheme get equal keys. A new
    // style field that alters the drawing must be added here as well. The dash keeps an unset tint
    // opacity apart from 0.
    const QString key = u"card-widget|%1|%2|%3|%4|%5"_s.arg(scheme == LanternColorScheme::dark ? 1 : 0)
                            .arg(style.cornerRadius)
                            .arg(QString::number(style.tint.rgba(), 16))
                            .arg(style.tintOpacity ? QString::number(*style.tintOpacity) : u"-"_s)
                            .arg(style.elevation);
    m_effect->setShadows({ { LanternSurfaces::cardShadow(scheme, style), shape, key } });
    m_border->setPainter([scheme, style](QPainter& painter, const QRectF& rect) {
        LanternSurfaces::paintCardBorder(painter, rect, scheme, style);
    });
    update();
}

void LanternCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    LanternSurfaces::paintCardBackground(painter, rect(), colorScheme(), m_style);
}

void LanternCard::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange) {
        restyle();
    }
    QWidget::changeEvent(event);
}
