// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SegmentedPicker.h"

#include "AccessibleRole.h"
#include "LanternColors.h"
#include "LanternFonts.h"
#include "LanternIcons.h"
#include "LanternShadows.h"
#include "LanternSurfaces.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QtMath>

namespace {

// Room around the track for the focus ring.
constexpr qreal margin = 2;
// Space between the pill and its segment's edges on all four sides; the pill's corner radius
// shrinks by the same amount.
constexpr qreal pillInset = 2;
constexpr qreal symbolGap = 5;
constexpr qreal segmentPadding = 10;
constexpr qreal ringWidth = 3;

QColor withOpacity(const QColor& color, qreal opacity)
{
    return LanternColors::withOpacity(color, opacity);
}

// One segment: its symbol and title, centred. The picker draws the track and the pill beneath.
class SegmentButton : public QAbstractButton
{
public:
    // The button supplies clicks, the checked state and the accessible name. It paints no
    // background, so the pill drawn by the parent shows through.
    SegmentButton(const SegmentedPicker::Segment& segment, QWidget* parent)
        : QAbstractButton(parent)
        , m_symbol(segment.symbol)
    {
        setText(segment.title);
        setAccessibleName(segment.title);
        setCheckable(true);
        // Keyboard focus belongs to the picker as a whole, which handles the arrow keys; a segment
        // taking focus on a click would draw it away.
        setFocusPolicy(Qt::NoFocus);
        setFont(LanternFonts::body());
    }

    // Leaves out the padding, which sizeHint() adds on both sides.
    qreal contentWidth() const
    {
        const QFontMetricsF metrics(font());
        return LanternIcons::symbolSize(fontPixels()) + symbolGap + metrics.horizontalAdvance(text());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const LanternColorScheme scheme = LanternTheme::colorScheme(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor color = LanternTheme::primaryText(scheme);
        if (!isChecked())
            color = withOpacity(color, 0.78);
        // Tested after the checked state so that a disabled segment looks disabled even when it is
        // the selected one.
        if (!isEnabled())
            color = LanternTheme::tertiaryText(scheme);

        const qreal symbolSide = LanternIcons::symbolSize(fontPixels());
        const QFontMetricsF metrics(font());
        // The title gives way first when the segment is narrow; the symbol keeps its size. With a
        // symbol of 16 and a title of 40, a width of 100 leaves `left` at 19.5. A width of 50 cuts
        // the title to 29 and `left` becomes 0.
        const qreal textWidth = qMin(metrics.horizontalAdvance(text()), width() - symbolSide - symbolGap);
        const qreal left = (width() - (symbolSide + symbolGap + textWidth)) / 2;
        const QRectF symbolRect(left, (height() - symbolSide) / 2, symbolSide, symbolSide);
        LanternIcons::paint(painter, symbolRect, m_symbol, color);
        painter.setPen(color);
        painter.setFont(font());
        const QRectF textRect(symbolRect.right() + symbolGap, 0, textWidth, height());
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         metrics.elidedText(text(), Qt::ElideRight, textWidth));
    }

    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::PaletteChange)
            update();
        QAbstractButton::changeEvent(event);
    }

private:
    // Turns the font's point size back into the unit LanternFonts::pointSize() takes, as long as
    // that function scales linearly. The font must be sized in points, since pointSizeF() is -1
    // for one sized in pixels.
    qreal fontPixels() const { return font().pointSizeF() / LanternFonts::pointSize(1.0); }

    QString m_symbol;
};

} // namespace

SegmentedPicker::SegmentedPicker(const QList<Segment>& segments, QWidget* parent)
    : QWidget(parent)
    , m_group(new QButtonGroup(this))
{
    // The group the choices belong to, named by whoever places it (the setting it chooses).
    AccessibleRole::assign(this, QAccessible::Grouping);
    // The picker is one tab stop; within it the arrow keys move the selection.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_group->setExclusive(true);
    for (const Segment& segment : segments) {
        auto* button = new SegmentButton(segment, this);
        // The id in the group equals the position in m_buttons, so the id a click reports can be
        // used directly as an index.
        const int index = static_cast<int>(m_buttons.size());
        m_group->addButton(button, index);
        m_buttons.append(button);
    }
    // idClicked comes from a click and not from setChecked(), so a selection made in code stays
    // silent. The index is updated before the signal, so a receiver already reads the new
    // selection. Clicking the selected segment again reports it again.
    connect(m_group, &QButtonGroup::idClicked, this, [this](int index) {
        setCurrentIndex(index);
        Q_EMIT activated(index);
    });
    layoutSegments();
}

int SegmentedPicker::count() const
{
    return static_cast<int>(m_buttons.size());
}

void SegmentedPicker::setCurrentIndex(int index)
{
    // An index out of range leaves the selection as it was.
    if (index < 0 || index >= count())
        return;
    m_currentIndex = index;
    // The exclusive group unchecks the previous button. The repaint below is for the picker
    // itself, which draws the pill and the hairlines.
    m_buttons.at(index)->setChecked(true);
    update();
}

QAbstractButton* SegmentedPicker::segmentButton(int index) const
{
    return index >= 0 && index < count() ? m_buttons.at(index) : nullptr;
}

QSize SegmentedPicker::sizeHint() const
{
    qreal widest = 0;
    // Segments share the width equally, so the widest content sets the size of them all.
    for (const QAbstractButton* button : m_buttons)
        widest = qMax(widest, static_cast<const SegmentButton*>(button)->contentWidth());
    // Three segments with a widest content of 60 need 3 * (60 + 20) + 4 = 244.
    const qreal width = count() * (widest + 2 * segmentPadding) + 2 * margin;
    return { qCeil(width), qCeil(controlHeight + 2 * margin) };
}

QSize SegmentedPicker::minimumSizeHint() const
{
    // The full size is also the minimum, so a layout that respects it does not squeeze the titles
    // into an ellipsis.
    return sizeHint();
}

QRectF SegmentedPicker::trackRect() const
{
    return QRectF(rect()).adjusted(margin, margin, -margin, -margin);
}

QRectF SegmentedPicker::segmentRect(int index) const
{
    const QRectF track = trackRect();
    // The lower bound avoids dividing by zero when there are no segments. At a widget width of 304
    // the track is 300 wide, so the middle one of three segments starts at 102.
    const qreal width = track.width() / qMax(1, count());
    return { track.left() + index * width, track.top(), width, track.height() };
}

void SegmentedPicker::layoutSegments()
{
    // Segment edges can fall between pixels. toAlignedRect() rounds outwards, so neighbouring
    // buttons may overlap by a pixel but leave no gap that misses a click. Painting uses the
    // unrounded rectangles.
    for (int i = 0; i < count(); ++i)
        m_buttons.at(i)->setGeometry(segmentRect(i).toAlignedRect());
}

// Paints from the bottom up: track, hairlines, pill, then focus ring. The segment buttons are
// child widgets, so their symbols and titles land on top of all of it.
void SegmentedPicker::paintEvent(QPaintEvent*)
{
    const LanternColorScheme scheme = LanternTheme::colorScheme(this);
    const bool dark = scheme == LanternColorScheme::dark;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const QRectF track = trackRect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(dark ? withOpacity(Qt::white, 0.1) : withOpacity(Qt::black, 0.06));
    painter.drawPath(LanternSurfaces::roundedRect(track, cornerRadius));
    LanternSurfaces::strokeInside(painter, track, cornerRadius, 0.5,
                                  dark ? withOpacity(Qt::white, 0.06) : withOpacity(Qt::black, 0.05));

    // Hairlines between two unselected neighbours; the pill hides the ones beside it.
    painter.setPen(QPen(LanternTheme::separator(scheme), 1));
    for (int i = 1; i < count(); ++i) {
        if (i == m_currentIndex || i - 1 == m_currentIndex)
            continue;
        const qreal x = segmentRect(i).left();
        painter.drawLine(QPointF(x, track.top() + 6), QPointF(x, track.bottom() - 6));
    }

    // A negative index means nothing is selected, and then no pill is drawn.
    if (m_currentIndex >= 0) {
        const QRectF pill = segmentRect(m_currentIndex).adjusted(pillInset, pillInset, -pillInset, -pillInset);
        // Reducing the radius by the inset keeps the pill's corners concentric with the track's.
        const qreal pillRadius = cornerRadius - pillInset;
        const LanternShadow shadow { withOpacity(Qt::black, dark ? 0.3 : 0.14), 2, QPointF(0, 0.5) };
        LanternShadows::paintRoundedRectShadow(painter, pill, pillRadius, shadow);
        painter.setPen(Qt::NoPen);
        painter.setBrush(dark ? withOpacity(Qt::white, 0.24) : QColor(Qt::white));
        painter.drawPath(LanternSurfaces::roundedRect(pill, pillRadius));
        LanternSurfaces::strokeInside(painter, pill, pillRadius, 0.5,
                                      dark ? withOpacity(Qt::white, 0.1) : withOpacity(Qt::black, 0.06));
    }

    if (hasFocus()) {
        painter.setPen(QPen(withOpacity(LanternTheme::systemBlue(scheme), 0.5), ringWidth));
        painter.setBrush(Qt::NoBrush);
        // The pen is centred on this path, half a pixel outside the track, and reaches 1.5 further
        // out: 2 in all, exactly the margin. A wider ring needs a larger margin or it is clipped.
        const QRectF ring = track.adjusted(-0.5, -0.5, 0.5, 0.5);
        painter.drawPath(LanternSurfaces::roundedRect(ring, cornerRadius + 0.5));
    }
}

void SegmentedPicker::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The buttons are placed by hand, without a layout, so each new size has to move them.
    layoutSegments();
}

void SegmentedPicker::changeEvent(QEvent* event)
{
    // Colours are looked up while painting, so a repaint is enough to follow a scheme switch; the
    // segments do the same for themselves.
    if (event->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(event);
}

void SegmentedPicker::keyPressEvent(QKeyEvent* event)
{
    int step = 0;
    if (event->key() == Qt::Key_Left)
        step = layoutDirection() == Qt::RightToLeft ? 1 : -1;
    else if (event->key() == Qt::Key_Right)
        step = layoutDirection() == Qt::RightToLeft ? -1 : 1;
    const int target = m_currentIndex + step;
    // Any other key, or a step past either end, goes to the base class, which ignores it so that
    // the parent can have it. The selection does not wrap round: from index 0 a step of -1 gives
    // -1 and is passed on.
    if (step == 0 || target < 0 || target >= count()) {
        QWidget::keyPressEvent(event);
        return;
    }
    setCurrentIndex(target);
    // setCurrentIndex() does not signal by itself, so the key press reports the choice just as a
    // click does.
    Q_EMIT activated(target);
}

void SegmentedPicker::focusInEvent(QFocusEvent* event)
{
    // The focus ring is drawn only while hasFocus() is true, so gaining focus calls for a repaint,
    // and losing it does too.
    update();
    QWidget::focusInEvent(event);
}

void SegmentedPicker::focusOutEvent(QFocusEvent* event)
{
    update();
    QWidget::focusOutEvent(event);
}
