// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AlertOverlay.h"

#include "LanternAccessibility.h"
#include "LanternColors.h"
#include "LanternFonts.h"
#include "LanternIcons.h"
#include "LanternShadows.h"
#include "LanternSurfaces.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int iconFrame = 48;
constexpr qreal iconPixels = 22;
constexpr int iconSpacing = 16;
constexpr int buttonsSpacing = 20;
constexpr int buttonGap = 10;

QColor withOpacity(const QColor& color, qreal opacity)
{
    return LanternColors::withOpacity(color, opacity);
}

bool isDark(LanternColorScheme scheme)
{
    return scheme == LanternColorScheme::dark;
}

LanternShadow cardShadow(LanternColorScheme scheme)
{
    return { withOpacity(Qt::black, isDark(scheme) ? 0.48 : 0.2), 28, QPointF(0, 14) };
}

// The alert's symbol on a disc of its tint.
class AlertIcon : public QWidget
{
public:
    AlertIcon(const QString& symbol, AlertOverlay::Tint tint, QWidget* parent)
        : QWidget(parent)
        , m_symbol(symbol)
        , m_tint(tint)
    {
        setFixedSize(iconFrame, iconFrame);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // The title says what the symbol shows.
        LanternAccessibility::markDecorative(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const LanternColorScheme scheme = LanternTheme::colorScheme(this);
        const QColor tint = m_tint(scheme);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(tint, isDark(scheme) ? 0.18 : 0.11));
        painter.drawEllipse(QRectF(rect()));
        const qreal side = LanternIcons::symbolSize(iconPixels);
        LanternIcons::paint(painter, QRectF(QPointF((width() - side) / 2, (height() - side) / 2), QSizeF(side, side)),
                            m_symbol, tint);
    }

private:
    QString m_symbol;
    AlertOverlay::Tint m_tint;
};

// The card: a warm gradient in the alert's rounded shape with a thin rim of the tint. Its whole shape takes clicks,
// so none reaches the scrim behind it; outside the rounded corners clicks pass on to the scrim.
class AlertCard : public QWidget
{
public:
    AlertCard(AlertOverlay::Tint tint, QWidget* parent)
        : QWidget(parent)
        , m_tint(tint)
    {
    }

    bool shapeContains(const QPointF& point) const
    {
        return LanternSurfaces::roundedRect(QRectF(rect()), AlertOverlay::cardCornerRadius).contains(point);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const LanternColorScheme scheme = LanternTheme::colorScheme(this);
        const QRectF shape(rect());
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient fill(shape.topLeft(), shape.bottomRight());
        if (isDark(scheme)) {
            fill.setColorAt(0, QColor::fromRgbF(0.15f, 0.14f, 0.16f));
            fill.setColorAt(1, QColor::fromRgbF(0.095f, 0.09f, 0.105f));
        } else {
            fill.setColorAt(0, QColor::fromRgbF(1.0f, 0.992f, 0.975f));
            fill.setColorAt(1, QColor::fromRgbF(0.975f, 0.955f, 0.93f));
        }
        painter.fillPath(LanternSurfaces::roundedRect(shape, AlertOverlay::cardCornerRadius), fill);
        LanternSurfaces::strokeInside(painter, shape, AlertOverlay::cardCornerRadius, 1,
                                      withOpacity(m_tint(scheme), isDark(scheme) ? 0.34 : 0.2));
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (shapeContains(event->position()))
            event->accept();
        else
            event->ignore();
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (shapeContains(event->position()))
            event->accept();
        else
            event->ignore();
    }

    void mouseDoubleClickEvent(QMouseEvent* event) override { mousePressEvent(event); }

private:
    AlertOverlay::Tint m_tint;
};

} // namespace

AlertOverlay::AlertOverlay(const QString& symbol, Tint tint, QWidget* parent)
    : QWidget(parent)
    , m_card(new AlertCard(tint, this))
    , m_column(new QVBoxLayout(m_card))
    , m_heading(new QLabel(m_card))
    , m_buttonRow(new QHBoxLayout)
{
    setFocusPolicy(Qt::StrongFocus);
    LanternAccessibility::markDialog(this);
    m_card->setObjectName(u"alertCard"_s);
    m_heading->setObjectName(u"alertTitle"_s);

    m_heading->setFont(LanternFonts::rounded(18, QFont::Bold));
    m_heading->setTextFormat(Qt::PlainText);
    m_heading->setAlignment(Qt::AlignCenter);
    // A long title takes a second line rather than widening the card.
    m_heading->setWordWrap(true);
    LanternTheme::bindTextColor(m_heading, &LanternTheme::primaryText);

    m_buttonRow->setSpacing(buttonGap);
    m_column->setContentsMargins(cardMargin, cardMargin, cardMargin, cardMargin);
    m_column->setSpacing(0);
    m_column->addWidget(new AlertIcon(symbol, tint, m_card), 0, Qt::AlignHCenter);
    m_column->addSpacing(iconSpacing);
    m_column->addWidget(m_heading);
    m_nextCardIndex = m_column->count();
    m_column->addSpacing(buttonsSpacing);
    m_column->addLayout(m_buttonRow);
    m_card->setFixedWidth(cardWidth);

    followParent();
    hide();
}

AlertOverlay::~AlertOverlay() = default;

QString AlertOverlay::title() const
{
    return m_heading->text();
}

void AlertOverlay::setTitle(const QString& title)
{
    m_heading->setText(title);
    setAccessibleName(title);
    if (isVisible())
        placeCard();
}

AlertButton* AlertOverlay::addButton(const QString& text, AlertButton::Style style)
{
    auto* button = new AlertButton(text, style, m_card);
    m_buttonRow->addWidget(button, 1);
    m_buttons.append(button);
    connect(button, &QAbstractButton::clicked, this, [this, button] { answer(button); });
    return button;
}

void AlertOverlay::setCancelButton(AlertButton* button)
{
    m_cancelButton = button;
}

void AlertOverlay::setDefaultButton(AlertButton* button)
{
    m_defaultButton = button;
}

void AlertOverlay::addToCard(QWidget* widget, int spacing)
{
    widget->setParent(m_card);
    m_column->insertSpacing(m_nextCardIndex++, spacing);
    m_column->insertWidget(m_nextCardIndex++, widget);
}

void AlertOverlay::present()
{
    if (QWidget* parent = parentWidget())
        setGeometry(parent->rect());
    placeCard();
    QWidget* focused = window()->focusWidget();
    if (focused != this && !isAncestorOf(focused))
        m_focusBefore = focused;
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
}

void AlertOverlay::dismiss()
{
    m_scrimPressed = false;
    QWidget* focused = window()->focusWidget();
    const bool hadFocus = focused == this || isAncestorOf(focused);
    // The focus goes back before the overlay hides: hiding the focused overlay would first hand the focus on to the
    // next widget in the window's chain.
    if (hadFocus && m_focusBefore && m_focusBefore->isVisibleTo(window()) && m_focusBefore->isEnabled())
        m_focusBefore->setFocus(Qt::OtherFocusReason);
    hide();
    m_focusBefore.clear();
}

void AlertOverlay::answer(AlertButton* button)
{
    if (button && button->isEnabled())
        Q_EMIT answered(button);
}

void AlertOverlay::fitCardHeight(int) { }

void AlertOverlay::placeCard()
{
    const int available = std::max(0, height() - 2 * scrimMargin);
    fitCardHeight(available);
    m_card->adjustSize();
    const QSize size(cardWidth, std::min(naturalCardHeight(), available));
    m_card->setGeometry(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
    update();
}

int AlertOverlay::naturalCardHeight() const
{
    return m_card->hasHeightForWidth() ? m_card->heightForWidth(cardWidth) : m_card->sizeHint().height();
}

bool AlertOverlay::scrimContains(const QPointF& point) const
{
    const auto* card = static_cast<const AlertCard*>(m_card);
    return !card->shapeContains(point - QPointF(m_card->pos()));
}

void AlertOverlay::followParent()
{
    if (m_watchedParent)
        m_watchedParent->removeEventFilter(this);
    m_watchedParent = parentWidget();
    if (m_watchedParent)
        m_watchedParent->installEventFilter(this);
}

bool AlertOverlay::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Whatever is typed belongs to the alert: the shortcuts of the screen underneath (its Return and Escape
        // among them) stay silent while it is up.
        event->accept();
        return true;
    case QEvent::ParentChange:
        followParent();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

bool AlertOverlay::eventFilter(QObject* watched, QEvent* event)
{
    // The scrim covers the whole parent, whatever its size.
    if (watched == m_watchedParent && event->type() == QEvent::Resize)
        setGeometry(m_watchedParent->rect());
    return QWidget::eventFilter(watched, event);
}

void AlertOverlay::paintEvent(QPaintEvent*)
{
    const LanternColorScheme scheme = LanternTheme::colorScheme(this);
    QPainter painter(this);
    painter.fillRect(rect(), withOpacity(Qt::black, isDark(scheme) ? 0.56 : 0.30));
    LanternShadows::paintRoundedRectShadow(painter, QRectF(m_card->geometry()), cardCornerRadius, cardShadow(scheme));
}

void AlertOverlay::mousePressEvent(QMouseEvent* event)
{
    // The scrim takes every click over its whole area; a click is a press and a release on it.
    event->accept();
    m_scrimPressed = event->button() == Qt::LeftButton && scrimContains(event->position());
}

void AlertOverlay::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    const bool click = m_scrimPressed && event->button() == Qt::LeftButton && scrimContains(event->position());
    m_scrimPressed = false;
    if (click)
        answer(m_cancelButton);
}

void AlertOverlay::wheelEvent(QWheelEvent* event)
{
    // The screen underneath does not scroll behind the alert.
    event->accept();
}

void AlertOverlay::keyPressEvent(QKeyEvent* event)
{
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    switch (event->key()) {
    case Qt::Key_Escape:
        event->accept();
        answer(m_cancelButton);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (plain) {
            event->accept();
            // Return answers the button that has the focus: someone who moved it to Cancel means Cancel. With no
            // button focused, Return is the default answer.
            auto* focused = qobject_cast<AlertButton*>(window()->focusWidget());
            answer(m_buttons.contains(focused) ? focused : m_defaultButton);
            return;
        }
        break;
    default:
        break;
    }
    // Nothing typed here reaches the screen underneath.
    event->accept();
}

bool AlertOverlay::focusNextPrevChild(bool next)
{
    // Hiding hands the focus on to the window's next widget, out of the alert.
    if (!isVisible() || m_buttons.isEmpty())
        return QWidget::focusNextPrevChild(next);
    // Tab stays inside the alert: it cycles through the buttons.
    const auto count = m_buttons.size();
    const auto index = m_buttons.indexOf(qobject_cast<AlertButton*>(window()->focusWidget()));
    AlertButton* target = nullptr;
    if (index < 0)
        target = next ? m_buttons.first() : m_buttons.last();
    else
        target = m_buttons.at((index + (next ? 1 : count - 1)) % count);
    target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void AlertOverlay::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeCard();
}

void AlertOverlay::changeEvent(QEvent* event)
{
    // The scrim and the card's shadow are drawn in the scheme's colours.
    if (event->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(event);
}
