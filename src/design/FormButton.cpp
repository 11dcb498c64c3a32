// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FormButton.h"

#include "LanternColors.h"
#include "LanternFonts.h"
#include "LanternSurfaces.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QtMath>

namespace {

// The metrics of the form's push buttons, shared by every kind so they line up in a bar. The margin around the
// bezel leaves room for the focus ring, which is drawn just outside it.
constexpr qreal bezelHeight = 22;
constexpr qreal bezelRadius = 6;
constexpr qreal horizontalPadding = 14;
constexpr qreal ringWidth = 3;
constexpr qreal margin = 2;

// How far a disabled title of the destructive kind fades its red.
constexpr qreal disabledDestructiveTextOpacity = 0.4;

QColor whiteAt(qreal opacity)
{
    return LanternColors::withOpacity(Qt::white, opacity);
}

QColor blackAt(qreal opacity)
{
    return LanternColors::withOpacity(Qt::black, opacity);
}

} // namespace

FormButton::FormButton(const QString& text, Kind kind, QWidget* parent)
    : QAbstractButton(parent)
    , m_kind(kind)
{
    setText(text);
    setFont(LanternFonts::body());
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

LanternColorScheme FormButton::colorScheme() const
{
    return LanternTheme::colorScheme(this);
}

QSize FormButton::sizeHint() const
{
    const QFontMetricsF metrics(font());
    const qreal width = metrics.horizontalAdvance(text()) + 2 * horizontalPadding + 2 * margin;
    return { qCeil(width), qCeil(bezelHeight + 2 * margin) };
}

QSize FormButton::minimumSizeHint() const
{
    return sizeHint();
}

QColor FormButton::fillColor(LanternColorScheme scheme) const
{
    const bool dark = scheme == LanternColorScheme::dark;
    const bool down = isDown();
    QColor fill;
    if (m_kind == Kind::prominent && isEnabled()) {
        fill = LanternTheme::systemBlue(scheme);
        if (down) {
            fill = fill.darker(118);
        }
    } else if (dark) {
        fill = whiteAt(down ? 0.36 : 0.25);
    } else {
        fill = down ? QColor(232, 232, 232) : QColor(Qt::white);
    }
    // A disabled destructive button keeps its bezel: its faded red title alone shows the state.
    if (!isEnabled() && m_kind != Kind::destructive) {
        fill = LanternColors::withOpacity(fill, dark ? 0.55 : 0.7);
    }
    return fill;
}

QColor FormButton::textColor(LanternColorScheme scheme) const
{
    if (m_kind == Kind::destructive) {
        const QColor red = LanternTheme::red(scheme);
        return isEnabled() ? red : LanternColors::withOpacity(red, disabledDestructiveTextOpacity);
    }
    if (!isEnabled()) {
        return LanternTheme::tertiaryText(scheme);
    }
    return m_kind == Kind::prominent ? QColor(Qt::white) : LanternTheme::primaryText(scheme);
}

void FormButton::paintEvent(QPaintEvent*)
{
    const LanternColorScheme scheme = colorScheme();
    const bool dark = scheme == LanternColorScheme::dark;
    const bool enabled = isEnabled();
    const bool filled = m_kind == Kind::prominent && enabled;

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bezel = QRectF(rect()).adjusted(margin, 0, -margin, 0);
    const QRectF shape(bezel.left(), bezel.center().y() - bezelHeight / 2, bezel.width(), bezelHeight);

    // On the light surfaces a hairline shadow under the bezel sets it apart from the white card behind it; a dark
    // bezel gets a lit top edge instead (below).
    if (!dark) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(blackAt(enabled ? 0.16 : 0.08));
        painter.drawPath(LanternSurfaces::roundedRect(shape.translated(0, 0.5), bezelRadius));
    }

    painter.setPen(Qt::NoPen);
    painter.setBrush(fillColor(scheme));
    painter.drawPath(LanternSurfaces::roundedRect(shape, bezelRadius));

    // The accent fill needs no outline; the white and translucent bezels do, or they melt into the card.
    if (dark && !filled) {
        LanternSurfaces::strokeInside(painter, shape, bezelRadius, 0.6,
                                      LanternSurfaces::diagonalGradient(shape, { whiteAt(0.12), whiteAt(0.02) }));
    } else if (!dark && !filled) {
        LanternSurfaces::strokeInside(painter, shape, bezelRadius, 0.5, blackAt(0.1));
    }

    if (hasFocus()) {
        QPen ring(LanternColors::withOpacity(LanternTheme::systemBlue(scheme), 0.5), ringWidth);
        painter.setPen(ring);
        painter.setBrush(Qt::NoBrush);
        const QRectF ringRect = shape.adjusted(-0.5, -0.5, 0.5, 0.5);
        painter.drawPath(LanternSurfaces::roundedRect(ringRect, bezelRadius + 0.5));
    }

    painter.setPen(textColor(scheme));
    painter.setFont(font());
    painter.drawText(shape, Qt::AlignCenter | Qt::TextSingleLine, text());
}

void FormButton::changeEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::PaletteChange:
    case QEvent::EnabledChange:
        update();
        break;
    case QEvent::FontChange:
        updateGeometry();
        break;
    default:
        break;
    }
    QAbstractButton::changeEvent(event);
}

void FormButton::keyPressEvent(QKeyEvent* event)
{
    // Return and Enter go on to the screen when a destructive button has focus (see the class comment).
    if (m_kind != Kind::destructive && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void FormButton::focusInEvent(QFocusEvent* event)
{
    update();
    QAbstractButton::focusInEvent(event);
}

void FormButton::focusOutEvent(QFocusEvent* event)
{
    update();
    QAbstractButton::focusOutEvent(event);
}
