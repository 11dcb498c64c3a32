// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SettingsSwitch.h"

#include "LanternColors.h"
#include "LanternShadows.h"
#include "LanternSurfaces.h"

#include <QEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <QtMath>

namespace {

// Room around the track for the focus ring.
constexpr qreal margin = 2;
// With a track 18 high, this leaves a knob of 18 - 2 * 1.5 = 15 across.
constexpr qreal knobInset = 1.5;
constexpr qreal ringWidth = 3;

} // namespace

SettingsSwitch::SettingsSwitch(QWidget* parent)
    : QAbstractButton(parent)
    , m_slide(new QVariantAnimation(this))
{
    // Without this a click would not change the checked state, and toggled(), which drives the
    // slide, would not be emitted.
    setCheckable(true);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);

    m_slide->setDuration(slideDurationMs);
    m_slide->setEasingCurve(QEasingCurve::OutCubic);
    // Each animation step stores the position that paintEvent() draws from, so knob and fill move
    // together.
    connect(m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_knobPosition = value.toReal();
        update();
    });
    // Programmatic changes slide too: the springing back of a refused change is how the user sees the refusal.
    connect(this, &QAbstractButton::toggled, this, &SettingsSwitch::slideTo);
}

QSize SettingsSwitch::sizeHint() const
{
    // 32 + 2 * 2 = 36 wide and 18 + 2 * 2 = 22 high.
    return { qCeil(trackWidth + 2 * margin), qCeil(trackHeight + 2 * margin) };
}

QSize SettingsSwitch::minimumSizeHint() const
{
    return sizeHint();
}

QRectF SettingsSwitch::trackRect() const
{
    // The centre is taken in floating point because QRect::center() rounds to whole pixels: for 36
    // by 22 it gives (17, 10) instead of (18, 11), and the track would sit off centre.
    const QPointF centre = QRectF(rect()).center();
    return { centre.x() - trackWidth / 2, centre.y() - trackHeight / 2, trackWidth, trackHeight };
}

bool SettingsSwitch::hitButton(const QPoint& position) const
{
    // The whole widget, margin included: the track is small enough already.
    return rect().contains(position);
}

void SettingsSwitch::slideTo(bool on)
{
    const qreal target = on ? 1.0 : 0.0;
    // This comes before the hidden case too, or a slide still running would overwrite the position
    // set there.
    m_slide->stop();
    // Nobody sees a hidden switch slide, so it jumps and is already in its final state when shown.
    if (!isVisible()) {
        m_knobPosition = target;
        update();
        return;
    }
    // Starting from the drawn position keeps a reversal smooth: turned off at 0.6, the knob goes
    // back from 0.6, not from 1.
    m_slide->setStartValue(m_knobPosition);
    m_slide->setEndValue(target);
    m_slide->start();
}

void SettingsSwitch::paintEvent(QPaintEvent*)
{
    const LanternColorScheme scheme = LanternTheme::colorScheme(this);
    const bool dark = scheme == LanternColorScheme::dark;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.5);

    const QRectF track = trackRect();
    const qreal radius = track.height() / 2;
    const QColor offFill
        = dark ? LanternColors::withOpacity(Qt::white, 0.16) : LanternColors::withOpacity(Qt::black, 0.09);
    QColor onFill = LanternTheme::systemBlue(scheme);
    if (isDown())
        onFill = onFill.darker(112);
    // The fill cross-fades with the knob, so a springing-back switch passes through its colours smoothly.
    painter.setPen(Qt::NoPen);
    painter.setBrush(offFill);
    painter.drawPath(LanternSurfaces::roundedRect(track, radius));
    painter.save();
    // Multiplying keeps the dimming of a disabled switch: halfway through a slide its accent fill
    // has opacity 0.5 * 0.5 = 0.25. The restore() below brings back the plain value for the border
    // and knob.
    painter.setOpacity(painter.opacity() * m_knobPosition);
    painter.setBrush(onFill);
    painter.drawPath(LanternSurfaces::roundedRect(track, radius));
    painter.restore();
    LanternSurfaces::strokeInside(painter, track, radius, 0.5,
                                  LanternColors::withOpacity(dark ? Qt::white : Qt::black, dark ? 0.08 : 0.06));

    const qreal knobSide = track.height() - 2 * knobInset;
    // 32 - 3 - 15 = 14, so the knob's left edge runs from 1.5 to 15.5 inside the track and the
    // same gap remains at both ends.
    const qreal travel = track.width() - 2 * knobInset - knobSide;
    const QRectF knob(track.left() + knobInset + travel * m_knobPosition, track.top() + knobInset, knobSide, knobSide);
    const LanternShadow shadow { LanternColors::withOpacity(Qt::black, dark ? 0.4 : 0.28), 2, QPointF(0, 0.5) };
    LanternShadows::paintRoundedRectShadow(painter, knob, knobSide / 2, shadow);
    painter.setPen(Qt::NoPen);
    painter.setBrush(isDown() ? QColor(242, 242, 242) : QColor(Qt::white));
    painter.drawEllipse(knob);

    if (hasFocus()) {
        painter.setOpacity(1);
        painter.setPen(QPen(LanternColors::withOpacity(LanternTheme::systemBlue(scheme), 0.5), ringWidth));
        painter.setBrush(Qt::NoBrush);
        // The pen is centred on this path, so the ring reaches 0.5 + 3 / 2 = 2 beyond the track,
        // which is all of `margin`. A wider ring needs a larger margin or the widget's edge cuts
        // it off.
        const QRectF ring = track.adjusted(-0.5, -0.5, 0.5, 0.5);
        painter.drawPath(LanternSurfaces::roundedRect(ring, ring.height() / 2));
    }
}

void SettingsSwitch::changeEvent(QEvent* event)
{
    // Colours and opacity are worked out at each paint and not cached, so a repaint is enough.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::EnabledChange)
        update();
    QAbstractButton::changeEvent(event);
}

void SettingsSwitch::focusInEvent(QFocusEvent* event)
{
    update();
    QAbstractButton::focusInEvent(event);
}

void SettingsSwitch::focusOutEvent(QFocusEvent* event)
{
    update();
    QAbstractButton::focusOutEvent(event);
}
