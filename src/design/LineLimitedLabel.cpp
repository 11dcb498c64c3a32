// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "LineLimitedLabel.h"

#include <QEvent>
#include <QPainter>
#include <QTextLayout>
#include <QtMath>

using namespace Qt::StringLiterals;

// Wraps the text to a width and elides what passes the line limit, all in linesFor(). The height,
// the painting and visibleLines() come from that one routine, so for the same width they agree on
// the lines. Nothing is cached: each call lays out the current text and font again, so a change
// needs only updateGeometry() for the height and update() for the pixels. A limit below 1 is
// raised to 1, which linesFor() relies on to reach its eliding branch.
LineLimitedLabel::LineLimitedLabel(const QString& text, const QFont& font, ColorRole color, int maximumLines,
                                   QWidget* parent)
    : QWidget(parent)
    , m_text(text)
    , m_color(color)
    , m_maximumLines(qMax(1, maximumLines))
{
    setFont(font);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(text);
}

void LineLimitedLabel::setText(const QString& text)
{
    if (m_text == text)
        return;
    m_text = text;
    setAccessibleName(text);
    // The new text may wrap to another number of lines, so the layout has to ask for the height
    // again. The repaint is requested separately because the size may well stay the same.
    updateGeometry();
    update();
}

QStringList LineLimitedLabel::linesFor(qreal width) const
{
    // No lines here, yet heightForWidth() still counts one, so an empty label keeps the height of
    // a line.
    if (m_text.isEmpty() || width <= 0)
        return {};
    QTextLayout layout(m_text, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width decides where this line breaks, so it must be set before textLength() is read
        // and before the next createLine() continues from there.
        line.setLineWidth(width);
        // With a limit of 3, two lines are taken as wrapped; the third finds lines.size() == 2 and
        // gets everything from its start onwards. Text that fits is left whole by elidedText().
        if (lines.size() == m_maximumLines - 1) {
            // The last line we show takes the rest of the text, elided to the width.
            const QString rest = m_text.mid(line.textStart());
            lines.append(fontMetrics().elidedText(rest, Qt::ElideRight, qFloor(width)));
            break;
        }
        lines.append(m_text.mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
    return lines;
}

QStringList LineLimitedLabel::visibleLines() const
{
    return linesFor(contentsRect().width());
}

QSize LineLimitedLabel::sizeHint() const
{
    const QFontMetricsF metrics(font());
    // The whole text on one line, rounded up so that a lost fraction of a pixel does not force a
    // wrap.
    const int width = qCeil(metrics.horizontalAdvance(m_text));
    return { width, heightForWidth(width) };
}

QSize LineLimitedLabel::minimumSizeHint() const
{
    // Narrow is fine: the text wraps and elides.
    return { qCeil(QFontMetricsF(font()).horizontalAdvance(u"…"_s)) * 4, fontMetrics().height() };
}

int LineLimitedLabel::heightForWidth(int width) const
{
    const qsizetype lines = qMax<qsizetype>(1, linesFor(width).size());
    return static_cast<int>(lines) * fontMetrics().lineSpacing();
}

void LineLimitedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(m_color(LanternTheme::colorScheme(this)));
    const QRect area = contentsRect();
    const int lineSpacing = fontMetrics().lineSpacing();
    int top = area.top();
    const QStringList lines = linesFor(area.width());
    for (const QString& line : lines) {
        painter.drawText(QRect(area.left(), top, area.width(), lineSpacing), Qt::AlignLeft | Qt::AlignVCenter, line);
        top += lineSpacing;
    }
}

void LineLimitedLabel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        update();
    else if (event->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(event);
}
