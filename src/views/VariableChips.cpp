// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "VariableChips.h"

#include "design/LanternFonts.h"
#include "design/LanternTheme.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QtMath>

using namespace Qt::StringLiterals;

namespace {

constexpr int chipHorizontalPadding = 8;
constexpr int chipVerticalPadding = 4;

QFont chipFont()
{
    return LanternFonts::monospaced(11, QFont::Medium);
}

int chipHeightFor(const QFont& font)
{
    return qCeil(QFontMetricsF(font).height()) + 2 * chipVerticalPadding;
}

// One "{{name}}" on a capsule. A label, so assistive technology reads the text as static text.
class Chip : public QLabel
{
public:
    Chip(const QString& text, QWidget* parent)
        : QLabel(text, parent)
    {
        setObjectName(u"variableChip"_s);
        setTextFormat(Qt::PlainText);
        setFont(chipFont());
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(font());
        return { qCeil(metrics.horizontalAdvance(text())) + 2 * chipHorizontalPadding, chipHeightFor(font()) };
    }

    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const LanternColorScheme scheme = LanternTheme::colorScheme(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF capsule = rect();
        const qreal radius = capsule.height() / 2;
        painter.setPen(Qt::NoPen);
        painter.setBrush(LanternTheme::quaternaryFill(scheme));
        painter.drawRoundedRect(capsule, radius, radius);
        painter.setPen(LanternTheme::secondaryText(scheme));
        painter.setFont(font());
        painter.drawText(capsule, Qt::AlignCenter | Qt::TextSingleLine, text());
    }

    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::PaletteChange) {
            update();
        }
        QLabel::changeEvent(event);
    }
};

// Scrolls sideways only. Every wheel and trackpad movement, vertical ones included, moves the row while it can
// move; at either end the event goes on to the enclosing form, so the page still scrolls under the pointer.
class ChipScrollArea : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;

protected:
    void wheelEvent(QWheelEvent* event) override
    {
        QScrollBar* bar = horizontalScrollBar();
        if (bar->maximum() <= bar->minimum()) {
            event->ignore();
            return;
        }
        const QPoint pixels = event->pixelDelta();
        const QPoint angle = event->angleDelta();
        int travel = 0;
        if (!pixels.isNull()) {
            travel = qAbs(pixels.x()) >= qAbs(pixels.y()) ? pixels.x() : pixels.y();
        } else {
            const int eighths = qAbs(angle.x()) >= qAbs(angle.y()) ? angle.x() : angle.y();
            travel = qRound(eighths / 120.0 * bar->singleStep() * QApplication::wheelScrollLines());
        }
        const int before = bar->value();
        bar->setValue(before - travel);
        if (bar->value() == before) {
            event->ignore();
            return;
        }
        event->accept();
    }
};

} // namespace

VariableChips::VariableChips(QWidget* parent)
    : QWidget(parent)
    , m_scrollArea(new ChipScrollArea(this))
    , m_row(new QWidget)
    , m_rowLayout(new QHBoxLayout(m_row))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(chipHeight());

    m_rowLayout->setContentsMargins(0, 0, 0, 0);
    m_rowLayout->setSpacing(chipSpacing);
    // The row is exactly as wide as its chips; the scroll area shows the part that fits.
    m_rowLayout->setSizeConstraint(QLayout::SetFixedSize);

    m_scrollArea->setObjectName(u"variableChipsScrollArea"_s);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setWidgetResizable(false);
    m_scrollArea->setFocusPolicy(Qt::NoFocus);
    m_scrollArea->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_scrollArea->setWidget(m_row);
    // The card shows through (setWidget() turns the row's filling on).
    m_scrollArea->viewport()->setAutoFillBackground(false);
    m_row->setAutoFillBackground(false);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scrollArea);
}

VariableChips::~VariableChips() = default;

void VariableChips::setVariables(const QStringList& variables)
{
    if (variables == m_variables) {
        return;
    }
    m_variables = variables;
    qDeleteAll(m_chips);
    m_chips.clear();
    for (const QString& name : variables) {
        auto* chip = new Chip(u"{{"_s + name + u"}}"_s, m_row);
        m_rowLayout->addWidget(chip, 0, Qt::AlignVCenter);
        m_chips.append(chip);
    }
    m_rowLayout->activate();
}

QStringList VariableChips::variables() const
{
    return m_variables;
}

QSize VariableChips::sizeHint() const
{
    return { m_row->sizeHint().width(), chipHeight() };
}

QSize VariableChips::minimumSizeHint() const
{
    // However many chips there are, the row may be as narrow as its container: it scrolls.
    return { 0, chipHeight() };
}

int VariableChips::chipHeight() const
{
    return chipHeightFor(chipFont());
}
