#include "FormButton.h"

#include "LanternColors.h"
#include "LanternFonts.h"
#include "LanternSurfaces.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QtMath>

namespace {

// The bezel is a regular-size macOS push button; the margin around it leaves room for the focus ring.
constexpr qreal bezelHeight = 22;
constexpr qreal bezelRadius = 6;
constexpr qreal horizontalPadding = 14;
constexpr qreal ringWidth = 3;
constexpr qreal margin = 2;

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

void FormButton::paintEvent(QPaintEvent*)
{
    const LanternColorScheme scheme = colorScheme();
    const bool dark = scheme == LanternColorScheme::dark;
    const bool enabled = isEnabled();
    const bool prominent = m_kind == Kind::prominent && enabled;
    const bool down = isDown();

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bezel = QRectF(rect()).adjusted(margin, 0, -margin, 0);
    const QRectF shape(bezel.left(), bezel.center().y() - bezelHeight / 2, bezel.width(), bezelHeight);

    // A hairline shadow under the bezel, as the platform's push buttons have.
    if (!dark) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(blackAt(enabled ? 0.16 : 0.08));
        painter.drawPath(LanternSurfaces::roundedRect(shape.translated(0, 0.5), bezelRadius));
    }

    QColor fill;
    if (prominent) {
        fill = LanternTheme::systemBlue(scheme);
        if (down) {
            fill = fill.darker(118);
        }
    } else if (dark) {
        fill = whiteAt(down ? 0.36 : 0.25);
    } else {
        fill = down ? QColor(232, 232, 232) : QColor(Qt::white);
    }
    if (!enabled) {
        fill = LanternColors::withOpacity(fill, dark ? 0.55 : 0.7);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPath(LanternSurfaces::roundedRect(shape, bezelRadius));

    if (dark && !prominent) {
        // The lit top edge of a dark bezel.
        LanternSurfaces::strokeInside(painter, shape, bezelRadius, 0.6,
                                      LanternSurfaces::diagonalGradient(shape, { whiteAt(0.12), whiteAt(0.02) }));
    } else if (!dark && !prominent) {
        LanternSurfaces::strokeInside(painter, shape, bezelRadius, 0.5, blackAt(0.1));
    }

    if (hasFocus()) {
        QPen ring(LanternColors::withOpacity(LanternTheme::systemBlue(scheme), 0.5), ringWidth);
        painter.setPen(ring);
        painter.setBrush(Qt::NoBrush);
        const QRectF ringRect = shape.adjusted(-0.5, -0.5, 0.5, 0.5);
        painter.drawPath(LanternSurfaces::roundedRect(ringRect, bezelRadius + 0.5));
    }

    QColor textColor;
    if (!enabled) {
        textColor = LanternTheme::tertiaryText(scheme);
    } else if (prominent) {
        textColor = Qt::white;
    } else {
        textColor = LanternTheme::primaryText(scheme);
    }
    painter.setPen(textColor);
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
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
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
