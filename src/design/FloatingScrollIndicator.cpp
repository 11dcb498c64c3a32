// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FloatingScrollIndicator.h"

#include "LanternColors.h"
#include "LanternTheme.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <algorithm>

using namespace Qt::StringLiterals;

// Keeps two scroll bars in step. A range change on the source runs sync(), which copies range,
// steps and value, while a plain value change goes straight to setValue(). install() adds the
// connection back to the source, then places and syncs the indicator once. From then on the host's
// resize and palette events arrive through eventFilter().
FloatingScrollIndicator::FloatingScrollIndicator(QScrollBar* source, QWidget* parent)
    : QScrollBar(Qt::Vertical, parent)
    , m_source(source)
{
    setFocusPolicy(Qt::NoFocus);
    // Stays hidden until a sync() finds something to scroll.
    hide();
    connect(source, &QScrollBar::rangeChanged, this, &FloatingScrollIndicator::sync);
    connect(source, &QScrollBar::valueChanged, this, &QScrollBar::setValue);
    restyle();
}

FloatingScrollIndicator* FloatingScrollIndicator::install(QAbstractScrollArea* area, QWidget* host)
{
    if (!host)
        host = area;
    QScrollBar* source = area->verticalScrollBar();
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* indicator = new FloatingScrollIndicator(source, host);
    // Closes the loop between the bars. It does not run on, because a slider emits valueChanged
    // only when its value really changes.
    connect(indicator, &QScrollBar::valueChanged, source, &QScrollBar::setValue);
    host->installEventFilter(indicator);
    // Above the viewport, which the area may have raised when it was set up.
    indicator->raise();
    indicator->place();
    indicator->sync();
    return indicator;
}

bool FloatingScrollIndicator::eventFilter(QObject* watched, QEvent* event)
{
    // Watching the parent only when install() set it up.
    if (watched == parentWidget()) {
        if (event->type() == QEvent::Resize)
            place();
        else if (event->type() == QEvent::PaletteChange)
            restyle();
    }
    // The event is only observed here; the host still handles it.
    return QScrollBar::eventFilter(watched, event);
}

void FloatingScrollIndicator::sync()
{
    // The range goes first, because setValue() clamps to the range in force.
    setRange(m_source->minimum(), m_source->maximum());
    setPageStep(m_source->pageStep());
    setSingleStep(m_source->singleStep());
    setValue(m_source->value());
    setVisible(m_source->maximum() > 0);
}

void FloatingScrollIndicator::place()
{
    const QWidget* area = parentWidget();
    // In a host 200 wide and 100 high this gives x 190, y 3, width 7 and height 94. A host lower
    // than 6 gets height 0, not a negative one.
    setGeometry(area->width() - indicatorWidth - indicatorInset, indicatorInset, indicatorWidth,
                std::max(0, area->height() - 2 * indicatorInset));
}

void FloatingScrollIndicator::restyle()
{
    const bool dark = LanternTheme::colorScheme(parentWidget()) == LanternColorScheme::dark;
    const QString thumb = dark ? u"rgba(255, 255, 255, 0.34)"_s : u"rgba(0, 0, 0, 0.30)"_s;
    // A thin rounded thumb on nothing.
    setStyleSheet(uR"(QScrollBar:vertical { background: transparent; width: %1px; margin: 0; border: none; }
QScrollBar::handle:vertical { background: %2; border-radius: %3px; min-height: 28px; }
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; border: none; background: none; }
QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; })"_s.arg(indicatorWidth)
                      .arg(thumb)
                      .arg(indicatorWidth / 2));
}
