/*
 * Draws a push button with a red label on a neutral bezel and leaves clicks and key handling to
 * QAbstractButton. The size follows from the text and font plus fixed metrics, and the size policy
 * holds the button to it. Painting keeps no state of its own: each pass reads the scheme and the
 * enabled, pressed and focus states afresh. The event handlers therefore only ask for a repaint,
 * or for a new layout when the font changes.
 */
#include "DestructiveButton.h"

#include "LanternColors.h"
#include "LanternFonts.h"
#include "LanternSurfaces.h"
#include "LanternTheme.h"

#include <QEvent>
#include <QPainter>
#include <QtMath>

namespace {

// The metrics of the form buttons (a regular-size macOS push button), so the two kinds line up in a bar.
constexpr qreal bezelHeight = 22;
constexpr qreal bezelRadius = 6;
constexpr qreal horizontalPadding = 14;
constexpr qreal ringWidth = 3;
// Exactly the room the focus ring needs: its centre line lies 0.5 outside the bezel and half its
// width is 1.5, together 2.
constexpr qreal margin = 2;

QColor withOpacity(const QColor& color, qreal opacity)
{
    return LanternColors::withOpacity(color, opacity);
}

} // namespace

DestructiveButton::DestructiveButton(const QString& text, QWidget* parent)
    : QAbstractButton(parent)
{
    setText(text);
    setFont(LanternFonts::body());
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize DestructiveButton::sizeHint() const
{
    // A label 40 wide gives 40 + 28 + 4 = 72, and the height is 22 + 4 = 26.
    const qreal width = QFontMetricsF(font()).horizontalAdvance(text()) + 2 * horizontalPadding + 2 * margin;
    return { qCeil(width), qCeil(bezelHeight + 2 * margin) };
}

QSize DestructiveButton::minimumSizeHint() const
{
    return sizeHint();
}

void DestructiveButton::paintEvent(QPaintEvent*)
{
    const LanternColorScheme scheme = LanternTheme::colorScheme(this);
    const bool dark = scheme == LanternColorScheme::dark;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bezel = QRectF(rect()).adjusted(margin, 0, -margin, 0);
    // The bezel keeps its height and is centred: in a widget 26 high it spans 2 to 24.
    const QRectF shape(bezel.left(), bezel.center().y() - bezelHeight / 2, bezel.width(), bezelHeight);

    // Lies half a pixel lower and is painted first, so the bezel covers all but a thin line at the
    // bottom.
    if (!dark) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(Qt::black, isEnabled() ? 0.16 : 0.08));
        painter.drawPath(LanternSurfaces::roundedRect(shape.translated(0, 0.5), bezelRadius));
    }
    // Pressing brightens the translucent dark bezel but darkens the opaque light one.
    QColor fill;
    if (dark)
        fill = withOpacity(Qt::white, isDown() ? 0.36 : 0.25);
    else
        fill = isDown() ? QColor(232, 232, 232) : QColor(Qt::white);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPath(LanternSurfaces::roundedRect(shape, bezelRadius));
    if (dark)
        LanternSurfaces::strokeInside(
            painter, shape, bezelRadius, 0.6,
            LanternSurfaces::diagonalGradient(shape, { withOpacity(Qt::white, 0.12), withOpacity(Qt::white, 0.02) }));
    else
        LanternSurfaces::strokeInside(painter, shape, bezelRadius, 0.5, withOpacity(Qt::black, 0.1));

    if (hasFocus()) {
        painter.setPen(QPen(withOpacity(LanternTheme::systemBlue(scheme), 0.5), ringWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(LanternSurfaces::roundedRect(shape.adjusted(-0.5, -0.5, 0.5, 0.5), bezelRadius + 0.5));
    }

    const QColor red = LanternTheme::red(scheme);
    painter.setPen(isEnabled() ? red : withOpacity(red, 0.4));
    painter.setFont(font());
    // No mnemonic flag is given, so an ampersand is drawn as it stands, just as sizeHint()
    // measured it.
    painter.drawText(shape, Qt::AlignCenter | Qt::TextSingleLine, text());
}

void DestructiveButton::changeEvent(QEvent* event)
{
    // These two change only colours; a new font changes sizeHint(), so the layout must ask again.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::EnabledChange)
        update();
    else if (event->type() == QEvent::FontChange)
        updateGeometry();
    QAbstractButton::changeEvent(event);
}

void DestructiveButton::focusInEvent(QFocusEvent* event)
{
    update();
    QAbstractButton::focusInEvent(event);
}

void DestructiveButton::focusOutEvent(QFocusEvent* event)
{
    update();
    QAbstractButton::focusOutEvent(event);
}
