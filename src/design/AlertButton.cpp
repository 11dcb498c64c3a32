// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AlertButton.h"

#include "LanternColors.h"
#include "LanternFonts.h"
#include "LanternShadows.h"
#include "LanternSurfaces.h"
#include "LanternTheme.h"

#include <QEvent>
#include <QPainter>
#include <cmath>

namespace {

QColor withOpacity(const QColor& color, qreal opacity)
{
    return LanternColors::withOpacity(color, opacity);
}

} // namespace

// Tab focus only: a click presses the button without moving the keyboard focus to it. The width
// expands with the layout while the height stays at the size hint's.
AlertButton::AlertButton(const QString& text, Style style, QWidget* parent)
    : QAbstractButton(parent)
    , m_style(style)
{
    setText(text);
    setFont(LanternFonts::system(13));
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize AlertButton::sizeHint() const
{
    // Rounded up so a fractional text width is not cut. A label 80.2 wide gives 81, and with 14 on
    // each side the hint is 109.
    const int textWidth = static_cast<int>(std::ceil(QFontMetricsF(font()).horizontalAdvance(text())));
    return QSize(textWidth + 28, controlHeight);
}

// The same as the preferred size, so a layout that respects minimum sizes does not squeeze the
// label.
QSize AlertButton::minimumSizeHint() const
{
    return sizeHint();
}

// Paints from back to front: the fill with its rim, the pressed shade, the label, then the focus
// ring. Colours are looked up from the theme on each paint and none are stored.
void AlertButton::paintEvent(QPaintEvent*)
{
    const LanternColorScheme scheme = LanternTheme::colorScheme(this);
    const bool dark = scheme == LanternColorScheme::dark;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a point of room for the bordered button's shadow below it.
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0, -0.5, -1);
    QColor label;

    // Destructive buttons are filled red and any other style but bordered blue; both carry a white
    // label in either colour scheme.
    if (m_style != Style::bordered) {
        const QColor fill
            = m_style == Style::destructive ? LanternTheme::red(scheme) : LanternTheme::systemBlue(scheme);
        painter.fillPath(LanternSurfaces::roundedRect(shape, cornerRadius), fill);
        // A faint light edge inside the rim lifts the filled button off the dialog card.
        LanternSurfaces::strokeInside(painter, shape, cornerRadius, 0.5, withOpacity(Qt::white, dark ? 0.12 : 0.18));
        label = Qt::white;
    } else {
        // The shadow goes down before the fill, which covers its middle and leaves the edge
        // showing half a point lower.
        LanternShadows::paintRoundedRectShadow(painter, shape, cornerRadius,
                                               { withOpacity(Qt::black, dark ? 0.2 : 0.1), 1, QPointF(0, 0.5) });
        painter.fillPath(LanternSurfaces::roundedRect(shape, cornerRadius),
                         dark ? withOpacity(Qt::white, 0.16) : QColor(Qt::white));
        LanternSurfaces::strokeInside(painter, shape, cornerRadius, 0.5,
                                      dark ? withOpacity(Qt::white, 0.1) : withOpacity(Qt::black, 0.14));
        label = LanternTheme::primaryText(scheme);
    }
    // Drawn over the fill and rim but before the text, so pressing darkens the surface and not the
    // label.
    if (isDown())
        painter.fillPath(LanternSurfaces::roundedRect(shape, cornerRadius), withOpacity(Qt::black, dark ? 0.18 : 0.12));
    // Disabling fades only the label; the fill keeps its full colour.
    if (!isEnabled())
        label = withOpacity(label, 0.4);

    painter.setFont(font());
    painter.setPen(label);
    painter.drawText(shape, Qt::AlignCenter | Qt::TextSingleLine, text());

    if (hasFocus()) {
        // The ring's rectangle is half a point larger on each side than the button's shape, and
        // its corner radius grows by the same half so the curves stay parallel.
        LanternSurfaces::strokeInside(painter, shape.adjusted(-0.5, -0.5, 0.5, 0.5), cornerRadius + 0.5, 2,
                                      withOpacity(LanternTheme::systemBlue(scheme), 0.6));
    }
}

void AlertButton::changeEvent(QEvent* event)
{
    // As paintEvent reads the scheme and the enabled state afresh, a repaint is all these changes
    // need. The event still goes on to the base class.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::EnabledChange)
        update();
    QAbstractButton::changeEvent(event);
}
