// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "LanternTheme.h"

#include <QAbstractButton>

class LanternSurfaceEffect;
class QVariantAnimation;

// The small square icon button of the toolbars: a 30 by 30 glass tile (corner radius 9) with one symbol in
// the middle and a soft shadow. The whole square is clickable. While pressed it shrinks to 0.94 and fades
// to 0.82, easing out over 100 ms each way. It takes keyboard focus only by Tab, so clicking it leaves the
// focus where it was (a search field keeps typing). The shadow is drawn outside the 30 by 30 square.
class LanternIconButton : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int side = 30;
    static constexpr qreal cornerRadius = 9;
    static constexpr qreal symbolFontPixels = 13;
    static constexpr qreal pressedScale = 0.94;
    static constexpr qreal pressedOpacity = 0.82;
    static constexpr int pressDurationMs = 100;

    explicit LanternIconButton(QWidget* parent = nullptr);
    LanternIconButton(const QString& symbol, const QString& accessibleName, QWidget* parent = nullptr);

    QString symbol() const { return m_symbol; }
    void setSymbol(const QString& symbol);

    // The pressed look as currently drawn (animated): 1 and 1 at rest, 0.94 and 0.82 fully pressed.
    qreal currentScale() const;
    qreal currentOpacity() const;

    LanternColorScheme colorScheme() const;
    QSize sizeHint() const override;

signals:
    // The pressed look reached its target (pressed or released).
    void pressAnimationFinished();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // With the focus, Return and Enter press the button as Space does.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void restyle();
    void animatePress(bool down);
    void applyPressProgress(qreal progress);

    QString m_symbol;
    qreal m_pressProgress = 0;
    bool m_animatingDown = false;
    bool m_showFocusRing = false;
    LanternSurfaceEffect* m_effect;
    QVariantAnimation* m_pressAnimation;
};
