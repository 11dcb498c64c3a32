// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "LanternIconButton.h"

#include "LanternColors.h"
#include "LanternFonts.h"
#include "LanternIcons.h"
#include "LanternSurfaceEffect.h"
#include "LanternSurfaces.h"

#include <QEasingCurve>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QVariantAnimation>

using namespace Qt::StringLiterals;

namespace {

// The press easing: a cubic Bézier with control points (0, 0) and (0.58, 1), fast at first and settling gently,
// so the button answers a press at once. None of Qt's predefined curves has this shape.
QEasingCurve easeOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // A segment takes two control points and an end point. The end has to be (1, 1) for the
    // animation to arrive at its full value.
    curve.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}

} // namespace

// The effect and the animation are created before the body runs because restyle() and the
// connections use them. The animation is a child of the button, and setGraphicsEffect() hands the
// effect to it as well.
LanternIconButton::LanternIconButton(QWidget* parent)
    : QAbstractButton(parent)
    , m_effect(new LanternSurfaceEffect(this))
    , m_pressAnimation(new QVariantAnimation(this))
{
    setFixedSize(side, side);
    setFocusPolicy(Qt::TabFocus);
    setGraphicsEffect(m_effect);

    m_pressAnimation->setDuration(pressDurationMs);
    m_pressAnimation->setEasingCurve(easeOut());
    connect(m_pressAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { applyPressProgress(value.toReal()); });
    connect(m_pressAnimation, &QVariantAnimation::finished, this, &LanternIconButton::pressAnimationFinished);
    // Mouse, Space and animateClick() all emit these two signals, so every kind of press gets the
    // same animation.
    connect(this, &QAbstractButton::pressed, this, [this] { animatePress(true); });
    connect(this, &QAbstractButton::released, this, [this] { animatePress(false); });
    restyle();
}

LanternIconButton::LanternIconButton(const QString& symbol, const QString& accessibleName, QWidget* parent)
    : LanternIconButton(parent)
{
    setSymbol(symbol);
    setAccessibleName(accessibleName);
}

void LanternIconButton::setSymbol(const QString& symbol)
{
    if (m_symbol == symbol) {
        return;
    }
    m_symbol = symbol;
    update();
}

// Interpolates from 1 to pressedScale: half-way through, 1 + (0.94 - 1) * 0.5 = 0.97.
qreal LanternIconButton::currentScale() const
{
    return 1 + (pressedScale - 1) * m_pressProgress;
}

qreal LanternIconButton::currentOpacity() const
{
    return 1 + (pressedOpacity - 1) * m_pressProgress;
}

LanternColorScheme LanternIconButton::colorScheme() const
{
    return LanternTheme::colorScheme(this);
}

QSize LanternIconButton::sizeHint() const
{
    return { side, side };
}

void LanternIconButton::animatePress(bool down)
{
    // A run already heading the same way is left alone; restarting it would stretch the movement.
    if (down == m_animatingDown && m_pressAnimation->state() == QAbstractAnimation::Running) {
        return;
    }
    m_animatingDown = down;
    // A change of mind half-way starts from the look on screen, as an interrupted animation does.
    m_pressAnimation->stop();
    // Released at progress 0.4, the button runs from 0.4 back to 0, still over the full duration.
    m_pressAnimation->setStartValue(m_pressProgress);
    m_pressAnimation->setEndValue(down ? 1.0 : 0.0);
    m_pressAnimation->start();
}

// The progress is stored first because currentScale() and currentOpacity() are computed from it.
void LanternIconButton::applyPressProgress(qreal progress)
{
    m_pressProgress = progress;
    m_effect->setScale(currentScale());
    m_effect->setOpacity(currentOpacity());
}

// The effect keeps a shadow built for one scheme, so this has to run again when the scheme
// changes. paintEvent() reads the scheme itself and needs only the update().
void LanternIconButton::restyle()
{
    const LanternColorScheme scheme = colorScheme();
    // Both shadows have radius 5 and sit 2 px lower. By LanternShadows::extent() they reach ceil(3
    // * 2.5) + 1 = 9 px at the sides, 7 above and 11 below.
    const LanternShadow shadow = scheme == LanternColorScheme::dark
        ? LanternShadow { LanternColors::withOpacity(LanternColors::azure(), 0.08), 5, QPointF(0, 2) }
        : LanternShadow { LanternColors::withOpacity(LanternColors::ink(), 0.07), 5, QPointF(0, 2) };
    // The scheme is captured by value because the effect holds on to this function after restyle()
    // returns.
    const auto shape = [scheme](QPainter& painter, const QRectF& rect) {
        LanternSurfaces::paintGlassSurface(painter, rect, scheme, cornerRadius);
    };
    // The shape differs between schemes, so each needs a key of its own.
    const QString key = scheme == LanternColorScheme::dark ? u"icon-button|dark"_s : u"icon-button|light"_s;
    m_effect->setShadows({ { shadow, shape, key } });
    update();
}

// Painted from back to front: background, symbol, border, then the focus ring over everything.
void LanternIconButton::paintEvent(QPaintEvent*)
{
    const LanternColorScheme scheme = colorScheme();
    const QRectF bounds = rect();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    LanternSurfaces::paintGlassSurfaceBackground(painter, bounds, scheme, cornerRadius);

    QColor ink = scheme == LanternColorScheme::dark ? LanternTheme::primaryText(scheme) : LanternColors::ink();
    if (!isEnabled()) {
        // Only the symbol dims when disabled; the tile is painted the same.
        ink = LanternColors::withOpacity(ink, 0.35);
    }
    // 13 * 1.2 = 15.6, so in the 30 px square the box runs from 7.2 to 22.8. LanternIcons::paint()
    // then snaps it to whole device pixels, 16 at ratio 1.
    const qreal box = LanternIcons::symbolSize(symbolFontPixels);
    LanternIcons::paint(painter, QRectF(bounds.center() - QPointF(box / 2, box / 2), QSizeF(box, box)), m_symbol, ink);

    LanternSurfaces::paintGlassSurfaceBorder(painter, bounds, scheme, cornerRadius);
    if (m_showFocusRing && hasFocus()) {
        // Only for focus that came from the keyboard; a window activation that hands the button focus shows none.
        LanternSurfaces::strokeInside(painter, bounds, cornerRadius, 2,
                                      LanternColors::withOpacity(LanternTheme::systemBlue(scheme), 0.6));
    }
}

void LanternIconButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange) {
        restyle();
    } else if (event->type() == QEvent::EnabledChange) {
        update();
    }
    QAbstractButton::changeEvent(event);
}

// The flag is set before the base handler, which requests the repaint that shows the ring.
void LanternIconButton::focusInEvent(QFocusEvent* event)
{
    const Qt::FocusReason reason = event->reason();
    m_showFocusRing
        = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
    QAbstractButton::focusInEvent(event);
}

void LanternIconButton::focusOutEvent(QFocusEvent* event)
{
    m_showFocusRing = false;
    QAbstractButton::focusOutEvent(event);
}

void LanternIconButton::keyPressEvent(QKeyEvent* event)
{
    // Enter on the numeric keypad carries KeypadModifier, so that one is ignored. With Ctrl, Shift
    // or another modifier the key goes to the base class instead.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        event->accept();
        // animateClick() presses now and releases shortly afterwards, so the pressed look is seen
        // and clicked() is emitted on release, after this handler has returned.
        animateClick();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}
