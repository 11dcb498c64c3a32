#include "LibraryFooter.h"

#include "design/LanternColors.h"
#include "design/LanternFonts.h"
#include "design/LanternSurfaces.h"
#include "design/SymbolView.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

constexpr qreal textPixels = 10.5;
constexpr qreal hairline = 0.5;

} // namespace

LibraryFooter::LibraryFooter(QWidget* parent)
    : QWidget(parent)
    , m_icon(new SymbolView(u"line.3.horizontal"_s, textPixels, &LanternTheme::tertiaryText, this))
    , m_hint(new QLabel(this))
    , m_trailing(new QLabel(u"Click a prompt to copy"_s, this))
{
    setObjectName(u"libraryFooter"_s);
    setFixedHeight(barHeight);
    m_hint->setObjectName(u"footerHint"_s);
    m_trailing->setObjectName(u"footerCopyHint"_s);
    for (QLabel* label : { m_hint, m_trailing }) {
        label->setFont(LanternFonts::system(textPixels));
        label->setTextFormat(Qt::PlainText);
    }

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 0, 14, 0);
    row->setSpacing(6);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    row->addWidget(m_hint, 0, Qt::AlignVCenter);
    row->addStretch(1);
    row->addWidget(m_trailing, 0, Qt::AlignVCenter);

    setReorderingEnabled(true);
    restyle();
}

void LibraryFooter::setReorderingEnabled(bool enabled)
{
    m_hint->setText(enabled ? u"Drag a handle to reorder"_s : u"Clear search to reorder"_s);
}

QString LibraryFooter::hint() const
{
    return m_hint->text();
}

void LibraryFooter::restyle()
{
    const QColor tertiary = LanternTheme::tertiaryText(LanternTheme::colorScheme(this));
    for (QLabel* label : { m_hint, m_trailing }) {
        QPalette palette;
        palette.setColor(QPalette::WindowText, tertiary);
        label->setPalette(palette);
    }
    update();
}

void LibraryFooter::paintEvent(QPaintEvent*)
{
    const LanternColorScheme scheme = LanternTheme::colorScheme(this);
    QPainter painter(this);
    LanternSurfaces::paintChromeBackground(painter, rect(), scheme);
    const QColor line = scheme == LanternColorScheme::dark
        ? LanternColors::withOpacity(LanternTheme::separator(scheme), 0.35)
        : LanternColors::withOpacity(LanternColors::warmLine(), 0.42);
    painter.fillRect(QRectF(0, 0, width(), hairline), line);
}

void LibraryFooter::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        restyle();
    QWidget::changeEvent(event);
}
