// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AppMarkView.h"

#include "LanternAccessibility.h"
#include "LanternColors.h"
#include "LanternIcons.h"
#include "LanternSurfaceEffect.h"
#include "LanternSurfaces.h"
#include "LanternTheme.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr qreal borderWidth = 0.8;

// The glyph in a square of edge s at the origin: a row of two quote symbols (font 0.25 s, 0.035 s apart),
// 0.065 s above two capsules (0.48 s and 0.39 s wide, 0.055 s high, 0.055 s apart), centred as one stack.
void paintGlyph(QPainter& painter, qreal s)
{
    // The font size gives the side of the box a symbol is drawn in, and the whole layout below is
    // built from that box instead of the glyph's own outline.
    const qreal box = LanternIcons::symbolSize(0.25 * s);
    const qreal quoteSpacing = 0.035 * s;
    const qreal stackSpacing = 0.065 * s;
    const qreal lineHeight = 0.055 * s;
    const qreal lineSpacing = 0.055 * s;
    // Apart from the box, the stack takes 0.065 + 3 * 0.055 = 0.23 of the edge. At s = 100 it is
    // box + 23 high, so top comes out as (77 - box) / 2.
    const qreal height = box + stackSpacing + lineHeight + lineSpacing + lineHeight;

    const qreal top = (s - height) / 2;
    const qreal rowLeft = (s - (2 * box + quoteSpacing)) / 2;
    LanternIcons::paint(painter, QRectF(rowLeft, top, box, box), u"quote.opening", Qt::white);
    LanternIcons::paint(painter, QRectF(rowLeft + box + quoteSpacing, top, box, box), u"quote.opening", Qt::white);

    // Takes the top edge and the width, and centres the line itself. A radius of half the height
    // makes the ends fully round, and the pen is off because an outline would thicken the line.
    const auto capsule = [&painter, s, lineHeight](qreal y, qreal width) {
        const QRectF rect((s - width) / 2, y, width, lineHeight);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(rect, lineHeight / 2, lineHeight / 2);
    };
    const qreal firstLine = top + box + stackSpacing;
    // At s = 100 the first line runs from x = 26 to 74 and the second from 30.5 to 69.5, with its
    // top 11 lower.
    capsule(firstLine, 0.48 * s);
    capsule(firstLine + lineHeight + lineSpacing, 0.39 * s);
}

} // namespace

// The effect has to exist before restyle(), which hands it the shadow. Once installed with
// setGraphicsEffect() it belongs to the widget.
AppMarkView::AppMarkView(qreal size, QWidget* parent)
    : QWidget(parent)
    , m_size(size)
    , m_effect(new LanternSurfaceEffect(this))
{
    LanternAccessibility::markDecorative(this);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGraphicsEffect(m_effect);
    restyle();
}

QSize AppMarkView::sizeHint() const
{
    // The small allowance keeps a rounding error from adding a pixel: 38.0000001 still gives 38,
    // while 38.5 gives 39.
    const int side = static_cast<int>(std::ceil(m_size - 0.001));
    return { side, side };
}

LanternShadow AppMarkView::shadow()
{
    return { LanternColors::withOpacity(LanternColors::azure(), 0.28), 8, QPointF(0, 4) };
}

QRectF AppMarkView::markRect() const
{
    // For a size of 38.5 the widget is 39 wide, which leaves 0.25 on each side.
    return QRectF((width() - m_size) / 2, (height() - m_size) / 2, m_size, m_size);
}

void AppMarkView::restyle()
{
    setFixedSize(sizeHint());
    const qreal size = m_size;
    // The silhouette is centred by the same formula as markRect(), so the shadow lines up with the
    // painted tile. The size is captured by value, leaving no reference to a local of restyle().
    const auto tile = [size](QPainter& painter, const QRectF& rect) {
        const QRectF square((rect.width() - size) / 2, (rect.height() - size) / 2, size, size);
        painter.fillPath(LanternSurfaces::roundedRect(square, cornerRadius(size)), Qt::black);
    };
    m_effect->setShadows({ { shadow(), tile, u"app-mark|%1"_s.arg(size) } });
    update();
}

// Paints from back to front: gradient, sheen, glyph shadow, glyph, border. The painter's state is
// saved and restored, so a caller can go on drawing with its own settings.
void AppMarkView::paintMark(QPainter& painter, const QRectF& square)
{
    const qreal s = square.width();
    const qreal radius = cornerRadius(s);
    const QPainterPath tile = LanternSurfaces::roundedRect(square, radius);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    painter.fillPath(tile,
                     LanternSurfaces::diagonalGradient(
                         square, { LanternColors::cyan(), LanternColors::azure(), LanternColors::violet() }));
    QLinearGradient sheen(square.topLeft(), square.bottomLeft());
    sheen.setColorAt(0, LanternColors::withOpacity(Qt::white, 0.35));
    // The sheen vanishes at half height: a quarter of the way down white is at about 0.175, three
    // quarters down black is at 0.06.
    sheen.setColorAt(0.5, Qt::transparent);
    sheen.setColorAt(1, LanternColors::withOpacity(Qt::black, 0.12));
    painter.fillPath(tile, sheen);

    const auto glyph = [s](QPainter& p, const QRectF&) { paintGlyph(p, s); };
    const LanternShadow glyphShadow {
        LanternColors::withOpacity(LanternTheme::systemBlue(LanternColorScheme::light), 0.45), 2, QPointF(0, 1)
    };
    LanternShadows::paintShadow(painter, square, glyphShadow, glyph, u"app-mark-glyph|%1"_s.arg(s));
    // paintGlyph() works from the origin, so the painter moves to the square's corner and back
    // again; the border below uses the square's own coordinates.
    painter.translate(square.topLeft());
    paintGlyph(painter, s);
    painter.translate(-square.topLeft());

    // Drawn inside the edge, so the border does not make the mark larger than its square.
    LanternSurfaces::strokeInside(painter, square, radius, borderWidth, LanternColors::withOpacity(Qt::white, 0.3));
    painter.restore();
}

void AppMarkView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintMark(painter, markRect());
}

void AppMarkView::changeEvent(QEvent* event)
{
    // The mark is the same in both schemes, but a palette change still repaints it like every other surface.
    if (event->type() == QEvent::PaletteChange) {
        update();
    }
    QWidget::changeEvent(event);
}
