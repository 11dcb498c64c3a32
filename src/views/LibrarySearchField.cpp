// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "LibrarySearchField.h"

#include "design/LanternCard.h"
#include "design/LanternColors.h"
#include "design/LanternFonts.h"
#include "design/LanternIcons.h"
#include "design/RowMotion.h"
#include "design/SymbolView.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QVariantAnimation>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Wraps a line edit in a card and drives the card's tint and elevation from one number, the focus
// amount. The event filter sees the edit gain or lose focus and starts an animation, whose values
// pass through applyFocusAmount(); the amount is stored there, so the next animation can start
// where the last one stopped. Text takes a separate path: typing, setText() and the clear button
// all end in the edit's textChanged, which updates the clear button and is then passed on.
constexpr qreal symbolPixels = 13;

QColor mixColors(const QColor& from, const QColor& to, qreal amount)
{
    const auto channel = [amount](float a, float b) { return static_cast<float>(a + (b - a) * amount); };
    return QColor::fromRgbF(channel(from.redF(), to.redF()), channel(from.greenF(), to.greenF()),
                            channel(from.blueF(), to.blueF()), channel(from.alphaF(), to.alphaF()));
}

// A borderless button showing only "xmark.circle.fill" in the tertiary text colour. It never takes focus, so
// clearing leaves the text cursor where it was.
class ClearSearchButton : public QAbstractButton
{
public:
    explicit ClearSearchButton(QWidget* parent)
        : QAbstractButton(parent)
    {
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::ArrowCursor);
        // Rounded up to whole pixels, plus about one pixel of room on each side: a symbol of 15.2
        // gives 16 + 2 = 18, and paintEvent() then centres it with an offset of 1.4.
        const int side = static_cast<int>(std::ceil(LanternIcons::symbolSize(symbolPixels))) + 2;
        setFixedSize(side, side);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        if (isDown())
            painter.setOpacity(0.7);
        const qreal side = LanternIcons::symbolSize(symbolPixels);
        const QRectF square(QPointF((width() - side) / 2, (height() - side) / 2), QSizeF(side, side));
        LanternIcons::paint(painter, square, u"xmark.circle.fill",
                            LanternTheme::tertiaryText(LanternTheme::colorScheme(this)));
    }
};

} // namespace

LibrarySearchField::LibrarySearchField(QWidget* parent)
    : LanternCard(parent)
    , m_glass(new SymbolView(
          u"magnifyingglass"_s, symbolPixels,
          [](LanternColorScheme scheme) {
              return scheme == LanternColorScheme::dark ? LanternTheme::secondaryText(scheme)
                                                        : LanternColors::withOpacity(LanternColors::azure(), 0.72);
          },
          this))
    , m_edit(new QLineEdit(this))
    , m_clear(new ClearSearchButton(this))
    , m_focusAnimation(new QVariantAnimation(this))
{
    setObjectName(u"searchCard"_s);
    setCornerRadius(cornerRadius);
    setFixedHeight(fieldHeight);

    m_edit->setObjectName(u"searchField"_s);
    m_edit->setAccessibleName(tr("Search"));
    m_edit->setPlaceholderText(tr("Search titles or content"));
    m_edit->setFrame(false);
    m_edit->setFont(LanternFonts::system(13));
    // The card shows the focus, so the native macOS focus ring would mark it twice.
    m_edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    // Only the base is overridden; text and placeholder colours follow the window's palette.
    QPalette palette;
    palette.setColor(QPalette::Base, Qt::transparent);
    m_edit->setPalette(palette);
    // The edit takes the keyboard focus, not the card, so the card has to watch the edit's events
    // to learn of it.
    m_edit->installEventFilter(this);

    m_clear->setObjectName(u"clearSearchButton"_s);
    m_clear->setToolTip(tr("Clear search"));
    m_clear->setAccessibleName(tr("Clear search"));
    // The edit starts empty and sends no textChanged for that, so the button is hidden by hand.
    m_clear->hide();

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(8);
    row->addWidget(m_glass, 0, Qt::AlignVCenter);
    row->addWidget(m_edit, 1, Qt::AlignVCenter);
    row->addWidget(m_clear, 0, Qt::AlignVCenter);

    connect(m_edit, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Shown for any text at all, spaces included: there is something to clear.
        m_clear->setVisible(!text.isEmpty());
        // Sent after the button is updated, so a listener finds the field already consistent with
        // its text.
        Q_EMIT textChanged(text);
    });
    // Clearing goes through the edit, so the same textChanged handler hides the button and reports
    // the empty text.
    connect(m_clear, &QAbstractButton::clicked, m_edit, &QLineEdit::clear);

    m_focusAnimation->setDuration(focusAnimationMs);
    m_focusAnimation->setEasingCurve(RowMotion::easeOut());
    connect(m_focusAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { applyFocusAmount(value.toReal()); });
    // Gives the card its resting look, since no animation value arrives before the first focus
    // change.
    applyFocusAmount(0);
}

QString LibrarySearchField::text() const
{
    return m_edit->text();
}

void LibrarySearchField::setText(const QString& text)
{
    m_edit->setText(text);
}

bool LibrarySearchField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit) {
        if (event->type() == QEvent::FocusIn)
            animateFocus(true);
        else if (event->type() == QEvent::FocusOut)
            animateFocus(false);
    }
    // Focus events are only observed here; the edit still has to handle them itself.
    return LanternCard::eventFilter(watched, event);
}

void LibrarySearchField::animateFocus(bool focused)
{
    m_focusAnimation->stop();
    // Starts from the present amount, so a reversal does not jump: focus lost at 0.4 runs from 0.4
    // to 0, not from 1. The duration stays the full one even for such a shorter way.
    m_focusAnimation->setStartValue(m_focusAmount);
    m_focusAnimation->setEndValue(focused ? 1.0 : 0.0);
    m_focusAnimation->start();
}

void LibrarySearchField::applyFocusAmount(qreal amount)
{
    m_focusAmount = amount;
    // Indigo at rest, azure with focus; elevated with focus.
    setTint(mixColors(LanternColors::indigo(), LanternColors::azure(), amount));
    setElevation(amount);
}
