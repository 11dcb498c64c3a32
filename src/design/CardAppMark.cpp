// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "CardAppMark.h"

#include "AppMarkView.h"
#include "LanternAccessibility.h"
#include "LanternShadows.h"

#include <QEvent>
#include <QPainter>
#include <QtMath>

namespace {

// Paints the mark and, around it, its shadow; `margins` is the room the shadow takes on each side.
class MarkDrawing : public QWidget
{
public:
    MarkDrawing(qreal size, QMargins margins, QWidget* parent)
        : QWidget(parent)
        , m_size(size)
        , m_margins(margins)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        LanternAccessibility::markDecorative(this);
    }

    QMargins margins() const { return m_margins; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The offset undoes the enlargement made in placeDrawing(). With a slot at x = 20 and a
        // left margin of 8, the drawing starts at 12 and the mark, 8 further in, is back at 20.
        const QRectF square(m_margins.left(), m_margins.top(), m_size, m_size);
        LanternShadows::paintRoundedRectShadow(painter, square, AppMarkView::cornerRadius(m_size),
                                               AppMarkView::shadow());
        AppMarkView::paintMark(painter, square);
    }

private:
    qreal m_size;
    QMargins m_margins;
};

// Each side is rounded up separately: the shadow's last partial pixel still fits, and whole
// margins keep the mark on the slot's pixel position.
QMargins shadowMargins()
{
    const QMarginsF extent = LanternShadows::extent(AppMarkView::shadow());
    return { qCeil(extent.left()), qCeil(extent.top()), qCeil(extent.right()), qCeil(extent.bottom()) };
}

} // namespace

CardAppMark::CardAppMark(qreal size, QWidget* parent)
    : QWidget(parent)
    , m_size(size)
{
    const int side = qCeil(size);
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    LanternAccessibility::markDecorative(this);
}

CardAppMark::~CardAppMark()
{
    // The drawing belongs to the parent; it goes with the mark.
    delete m_drawing;
}

QSize CardAppMark::sizeHint() const
{
    const int side = qCeil(m_size);
    return { side, side };
}

bool CardAppMark::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
        // The old drawing is a child of the former parent. Deleting it clears the QPointer, so
        // placeDrawing() creates a new one on the new parent, or none if there is no parent.
        delete m_drawing;
        placeDrawing();
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
        placeDrawing();
        break;
    case QEvent::Hide:
        // The drawing is a sibling, not a child, so hiding the slot does not hide it by itself.
        if (m_drawing)
            m_drawing->hide();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

// Can be called any number of times: it creates the drawing on first need and afterwards only
// brings its place, stacking and visibility up to date.
void CardAppMark::placeDrawing()
{
    if (!parentWidget())
        return;
    if (!m_drawing)
        m_drawing = new MarkDrawing(m_size, shadowMargins(), parentWidget());
    // The cast holds because m_drawing is assigned only here, and with a MarkDrawing.
    const QMargins margins = static_cast<MarkDrawing*>(m_drawing.data())->margins();
    m_drawing->setGeometry(geometry().marginsAdded(margins));
    // Under every sibling: the shadow may reach below neighbouring text, never over it.
    m_drawing->lower();
    // Asks about visibility relative to the parent, so a slot that is merely waiting for its card
    // to be shown counts as visible, and an explicitly hidden one does not.
    m_drawing->setVisible(isVisibleTo(parentWidget()));
}
