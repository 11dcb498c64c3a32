// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "LanternTheme.h"

#include <QAbstractButton>

class QVariantAnimation;

// An on/off switch in the small control size: a capsule track, accent-filled when on, with a white knob that
// slides across. It only shows a value: a click or Space flips it and emits clicked(newValue), and the owner then
// sets what is really in effect (a login item may refuse to turn on, so the switch springs back). It takes focus
// only by Tab.
class SettingsSwitch : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr qreal trackWidth = 32;
    static constexpr qreal trackHeight = 18;
    static constexpr int slideDurationMs = 150;

    explicit SettingsSwitch(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool hitButton(const QPoint& position) const override;

private:
    void slideTo(bool on);
    QRectF trackRect() const;

    // Where the knob is drawn: 0 off, 1 on, in between while it slides.
    qreal m_knobPosition = 0;
    QVariantAnimation* m_slide;
};
