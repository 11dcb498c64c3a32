// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "LanternTheme.h"

#include <QAbstractButton>

// The text buttons of a form's action bar, painted by the design rather than the desktop style, so they look the
// same on every desktop. Every kind has the same size, bezel and focus ring, so buttons of different kinds line
// up in one bar; they differ in colour only:
// - bordered: a white (dark: translucent white) bezel with the primary text colour;
// - prominent: the screen's main action, filled with the accent colour. Disabled, it looks like a disabled
//   bordered button, so a disabled main action does not still draw the eye;
// - destructive: the bordered bezel with the title in red, for an action that deletes or ends something. Its
//   bezel stays as it is when disabled; only the title fades.
// A button takes focus only by Tab, so clicking it leaves the keyboard in the field being edited. With focus,
// Space presses any kind, Return and Enter press bordered and prominent buttons; a destructive one leaves them to
// the screen (its default action), so a Return meant for the form never ends or deletes anything.
class FormButton : public QAbstractButton
{
    Q_OBJECT

public:
    enum class Kind
    {
        bordered,
        prominent,
        destructive
    };

    FormButton(const QString& text, Kind kind, QWidget* parent = nullptr);

    Kind kind() const { return m_kind; }
    LanternColorScheme colorScheme() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QColor fillColor(LanternColorScheme scheme) const;
    QColor textColor(LanternColorScheme scheme) const;

    Kind m_kind;
};
