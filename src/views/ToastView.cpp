// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ToastView.h"

#include "design/AccessibleRole.h"
#include "design/LanternFonts.h"
#include "design/LanternIcons.h"
#include "design/LanternSurfaces.h"
#include "design/LanternTheme.h"

#include <QAccessible>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QVariantAnimation>
#include <QtMath>

using namespace Qt::StringLiterals;

namespace {

const QString symbol = u"checkmark.circle.fill"_s;
// The gap between the check mark and the message, as in the other labels made of a symbol and a text.
constexpr qreal symbolSpacing = 5;

// The standard ease-out and ease-in timing curves (CSS "ease-out" and "ease-in").
QEasingCurve cubicBezier(QPointF first, QPointF second)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(first, second, QPointF(1, 1));
    return curve;
}

qreal symbolSide()
{
    return LanternIcons::symbolSize(ToastView::fontPixels);
}

} // namespace

ToastView::ToastView(QWidget* parent)
    : QWidget(parent)
    , m_motion(new QVariantAnimation(this))
    , m_fade(new QGraphicsOpacityEffect(this))
{
    setObjectName(u"toast"_s);
    // Screen readers announce a notification as it shows.
    AccessibleRole::assign(this, QAccessible::Notification);
    setFont(LanternFonts::system(fontPixels, QFont::DemiBold));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // Only while fading: at full opacity the toast paints directly, without an offscreen pass.
    m_fade->setEnabled(false);
    setGraphicsEffect(m_fade);

    connect(m_motion, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setPresence(value.toReal()); });
    connect(m_motion, &QVariantAnimation::finished, this, [this] {
        if (!m_presented)
            hide();
    });
    hide();
}

ToastView::~ToastView() = default;

bool ToastView::isAnimating() const
{
    return m_motion->state() == QAbstractAnimation::Running;
}

void ToastView::present(const QString& message)
{
    m_message = message;
    setAccessibleName(message);
    resize(sizeHint());
    update();
    // Hidden, it is announced by show() below; already on screen (in place or leaving), it is shown to assistive
    // technology again, so that every message is announced once.
    if (isVisible()) {
        QAccessibleEvent shown(this, QAccessible::ObjectShow);
        QAccessible::updateAccessibility(&shown);
    }

    const bool wasPresented = m_presented;
    m_presented = true;
    if (wasPresented)
        return; // in place or still entering: the new text is all that changes

    // From wherever it is: above the edge when hidden, part of the way out when leaving.
    setPresence(m_presence);
    show();
    raise();
    animateTo(1, enterDurationMs, true);
}

void ToastView::dismiss()
{
    if (!m_presented)
        return;
    m_presented = false;
    animateTo(0, leaveDurationMs, false);
}

void ToastView::clear()
{
    m_motion->stop();
    m_presented = false;
    setPresence(0);
    hide();
}

void ToastView::animateTo(qreal target, int durationMs, bool easeOut)
{
    m_motion->stop();
    m_motion->setStartValue(m_presence);
    m_motion->setEndValue(target);
    m_motion->setDuration(durationMs);
    m_motion->setEasingCurve(easeOut ? cubicBezier(QPointF(0, 0), QPointF(0.58, 1))
                                     : cubicBezier(QPointF(0.42, 0), QPointF(1, 1)));
    m_motion->start();
}

void ToastView::setPresence(qreal presence)
{
    m_presence = presence;
    m_fade->setOpacity(presence);
    m_fade->setEnabled(presence < 1);
    reposition();
}

void ToastView::reposition()
{
    const int parentWidth = parentWidget() ? parentWidget()->width() : width();
    // Gone means entirely above the top edge; in place means topSpacing below it.
    const qreal hiddenY = -height();
    const qreal y = hiddenY + (topSpacing - hiddenY) * m_presence;
    move((parentWidth - width()) / 2, qRound(y));
}

QSize ToastView::sizeHint() const
{
    const QFontMetricsF metrics(font());
    const qreal contentWidth = symbolSide() + symbolSpacing + metrics.horizontalAdvance(m_message);
    const qreal contentHeight = qMax(symbolSide(), metrics.height());
    return { qCeil(contentWidth + 2 * horizontalPadding), qCeil(contentHeight + 2 * verticalPadding) };
}

void ToastView::paintEvent(QPaintEvent*)
{
    const LanternColorScheme scheme = LanternTheme::colorScheme(this);
    const QColor foreground = LanternTheme::primaryText(scheme);
    const QRectF bounds = rect();

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    LanternSurfaces::paintGlassSurfaceBackground(painter, bounds, scheme, cornerRadius);

    const QRectF content = bounds.adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding);
    const qreal side = symbolSide();
    const QRectF symbolRect(content.left(), content.center().y() - side / 2, side, side);
    LanternIcons::paint(painter, symbolRect, symbol, foreground);

    QRectF textRect = content;
    textRect.setLeft(symbolRect.right() + symbolSpacing);
    painter.setFont(font());
    painter.setPen(foreground);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_message);

    LanternSurfaces::paintGlassSurfaceBorder(painter, bounds, scheme, cornerRadius);
}

void ToastView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(event);
}
