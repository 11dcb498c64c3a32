// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "LibraryFooter.h"

#include "design/LanternColors.h"
#include "design/LanternFonts.h"
#include "design/LanternSurfaces.h"
#include "design/LanternTheme.h"
#include "design/SymbolView.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

// Lays out a fixed-height bar with an icon and a changing hint on the left and a constant copy
// hint on the right, over a background it paints itself. setReorderingEnabled() changes only the
// wording of the left hint, and the constructor calls it once so that label does not start blank.
// The label colours are bound to the theme, while the painted parts take theirs from the scheme at
// each paint.
constexpr qreal textPixels = 10.5;
constexpr qreal hairline = 0.5;

} // namespace

LibraryFooter::LibraryFooter(QWidget* parent)
    : QWidget(parent)
    , m_icon(new SymbolView(u"line.3.horizontal"_s, textPixels, &LanternTheme::tertiaryText, this))
    , m_hint(new QLabel(this))
    , m_trailing(new QLabel(tr("Click a prompt to copy"), this))
{
    setObjectName(u"libraryFooter"_s);
    setFixedHeight(barHeight);
    m_hint->setObjectName(u"footerHint"_s);
    m_trailing->setObjectName(u"footerCopyHint"_s);
    for (QLabel* label : { m_hint, m_trailing }) {
        label->setFont(LanternFonts::system(textPixels));
        label->setTextFormat(Qt::PlainText);
        LanternTheme::bindTextColor(label, &LanternTheme::tertiaryText);
    }

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 0, 14, 0);
    row->setSpacing(6);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    row->addWidget(m_hint, 0, Qt::AlignVCenter);
    // Takes the spare width, which pushes the copy hint to the right edge.
    row->addStretch(1);
    row->addWidget(m_trailing, 0, Qt::AlignVCenter);

    setReorderingEnabled(true);
}

void LibraryFooter::setReorderingEnabled(bool enabled)
{
    m_hint->setText(enabled ? tr("Drag a handle to reorder") : tr("Clear search to reorder"));
}

QString LibraryFooter::hint() const
{
    return m_hint->text();
}

void LibraryFooter::paintEvent(QPaintEvent*)
{
    // Chrome first, then the line over it; the child widgets are drawn after their parent and so
    // land on top of both.
    const LanternColorScheme scheme = LanternTheme::colorScheme(this);
    QPainter painter(this);
    LanternSurfaces::paintChromeBackground(painter, rect(), scheme);
    const QColor line = scheme == LanternColorScheme::dark
        ? LanternColors::withOpacity(LanternTheme::separator(scheme), 0.35)
        : LanternColors::withOpacity(LanternColors::warmLine(), 0.42);
    // QRectF keeps the half pixel that an integer rectangle would lose: at a device pixel ratio of
    // 2, 0.5 is exactly one physical pixel.
    painter.fillRect(QRectF(0, 0, width(), hairline), line);
}

void LibraryFooter::changeEvent(QEvent* event)
{
    // The background and the hairline are drawn in the scheme's colours.
    if (event->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(event);
}
