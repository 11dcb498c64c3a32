// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FormLabel.h"

#include "LanternAccessibility.h"
#include "LanternFonts.h"
#include "LanternIcons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QtMath>

namespace {

// The gap between a symbol and its text in a label.
constexpr int symbolSpacing = 5;

} // namespace

FormLabel::FormLabel(const QString& text, const QFont& font, ColorRole color, QWidget* parent)
    : QWidget(parent)
    , m_color(color)
    , m_icon(new QLabel(this))
    , m_text(new QLabel(text, this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(symbolSpacing);
    // The symbol sits on the first line when the text wraps.
    layout->addWidget(m_icon, 0, Qt::AlignTop);
    layout->addWidget(m_text, 1);
    m_icon->hide();
    // The symbol only decorates the text beside it.
    LanternAccessibility::markDecorative(m_icon);
    m_text->setFont(font);
    m_text->setTextFormat(Qt::PlainText);
    LanternTheme::bindTextColor(m_text, m_color);
}

QString FormLabel::text() const
{
    return m_text->text();
}

void FormLabel::setText(const QString& text)
{
    m_text->setText(text);
}

void FormLabel::setSymbol(const QString& symbol)
{
    m_symbol = symbol;
    m_icon->setVisible(!symbol.isEmpty());
    paintSymbol();
}

void FormLabel::setWordWrap(bool wrap)
{
    m_text->setWordWrap(wrap);
}

void FormLabel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange) {
        paintSymbol();
    }
    QWidget::changeEvent(event);
}

void FormLabel::paintSymbol()
{
    if (m_symbol.isEmpty()) {
        return;
    }
    // In the text's colour, drawn into a pixmap: the pixmap is redrawn for every scheme.
    const QColor color = m_color(LanternTheme::colorScheme(this));
    const QFontMetricsF metrics(m_text->font());
    // The design's fonts are sized in points from logical pixels; go back to pixels for the symbol's box.
    const qreal side = LanternIcons::symbolSize(m_text->font().pointSizeF() / LanternFonts::pointSize(1.0));
    m_icon->setPixmap(LanternIcons::pixmap(m_symbol, color, side, devicePixelRatioF()));
    // Centre the symbol on the first line of text.
    const int lineHeight = qCeil(metrics.height());
    m_icon->setFixedSize(qCeil(side), qMax(lineHeight, qCeil(side)));
    m_icon->setAlignment(Qt::AlignCenter);
}
