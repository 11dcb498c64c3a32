// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SymbolView.h"

#include "LanternAccessibility.h"
#include "LanternIcons.h"

#include <QEvent>
#include <QPainter>
#include <cmath>

// Paints one icon centred in a fixed square. The constructor derives the side from the font size
// once; the setters change only the symbol or tint and request a repaint. The tint function runs
// at paint time with the current scheme, so a palette change needs only a repaint.
SymbolView::SymbolView(const QString& symbol, qreal fontPixels, Tint tint, QWidget* parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_side(LanternIcons::symbolSize(fontPixels))
    , m_tint(std::move(tint))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    LanternAccessibility::markDecorative(this);
    const int side = static_cast<int>(std::ceil(m_side));
    setFixedSize(side, side);
}

void SymbolView::setSymbol(const QString& symbol)
{
    if (m_symbol == symbol)
        return;
    m_symbol = symbol;
    update();
}

void SymbolView::setTint(Tint tint)
{
    // Function objects cannot be compared, so this repaints every time.
    m_tint = std::move(tint);
    update();
}

QColor SymbolView::currentTint() const
{
    // An empty tint gives black in either scheme.
    return m_tint ? m_tint(LanternTheme::colorScheme(this)) : QColor(Qt::black);
}

QSize SymbolView::sizeHint() const
{
    const int side = static_cast<int>(std::ceil(m_side));
    return QSize(side, side);
}

void SymbolView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The widget's side is rounded up: a 17.5 symbol in 18 pixels gets 0.25 around it.
    const QRectF square(QPointF((width() - m_side) / 2, (height() - m_side) / 2), QSizeF(m_side, m_side));
    LanternIcons::paint(painter, square, m_symbol, currentTint());
}

void SymbolView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(event);
}
