// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FormScaffold.h"

#include "design/FloatingScrollIndicator.h"
#include "design/FormLabel.h"
#include "design/LanternChromeBackground.h"
#include "design/LanternColors.h"
#include "design/LanternFonts.h"
#include "design/LanternIconButton.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A label limited to one line: what does not fit ends in an ellipsis. text() stays the whole text.
class ElidedLabel : public QLabel
{
public:
    using QLabel::QLabel;

    QSize minimumSizeHint() const override
    {
        // Any width will do; the text elides.
        return { fontMetrics().horizontalAdvance(u"…"_s), QLabel::minimumSizeHint().height() };
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        const QRect area = contentsRect();
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
        painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    }
};

// The hairline under the form's header, at 0.55 opacity.
class Divider : public QWidget
{
public:
    explicit Divider(QWidget* parent)
        : QWidget(parent)
    {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(),
                         LanternColors::withOpacity(LanternTheme::separator(LanternTheme::colorScheme(this)), 0.55));
    }

    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::PaletteChange) {
            update();
        }
        QWidget::changeEvent(event);
    }
};

} // namespace

FormScaffold::FormScaffold(QWidget* parent)
    : QWidget(parent)
    , m_backButton(new LanternIconButton(u"chevron.left"_s, tr("Back")))
    , m_heading(new ElidedLabel)
    , m_caption(new FormLabel(QString(), LanternFonts::system(10.5), &LanternTheme::secondaryText))
    , m_scrollArea(new QScrollArea)
    , m_content(new QWidget)
{
    auto* header = new LanternChromeBackground;
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(barPadding, barPadding, barPadding, barPadding);
    headerRow->setSpacing(10);
    m_backButton->setObjectName(u"backButton"_s);
    m_backButton->setToolTip(tr("Back"));
    headerRow->addWidget(m_backButton);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(1);
    titles->setContentsMargins(0, 0, 0, 0);
    m_heading->setObjectName(u"headingLabel"_s);
    m_heading->setFont(LanternFonts::system(15, QFont::Bold));
    m_heading->setTextFormat(Qt::PlainText);
    m_caption->setObjectName(u"captionLabel"_s);
    titles->addWidget(m_heading);
    titles->addWidget(m_caption);
    // The titles take the room left of the flexible space; a long title elides instead of widening the window.
    headerRow->addLayout(titles, 1);

    m_scrollArea->setObjectName(u"formScrollArea"_s);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setFocusPolicy(Qt::NoFocus);
    m_scrollArea->setWidget(m_content);
    // The window's backdrop shows through the form (setWidget() turns the content's filling on).
    m_scrollArea->viewport()->setAutoFillBackground(false);
    m_content->setAutoFillBackground(false);
    // The content keeps the whole width, its margins equal on both sides, whether it scrolls or not: the indicator
    // floats over the right margin, as in the library's list.
    m_scrollIndicator = FloatingScrollIndicator::install(m_scrollArea);
    m_scrollIndicator->setObjectName(u"formScrollIndicator"_s);

    auto* actionBar = new LanternChromeBackground;
    actionBar->setFixedHeight(actionBarHeight);
    m_actionBar = new QHBoxLayout(actionBar);
    m_actionBar->setContentsMargins(barPadding, 0, barPadding, 0);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header);
    column->addWidget(new Divider(this));
    column->addWidget(m_scrollArea, 1);
    column->addWidget(new Divider(this));
    column->addWidget(actionBar);
}
