// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QAbstractButton>

// The buttons of the in-window alerts (the delete confirmation and the others AlertOverlay draws), in the large
// control size: a bordered one ("Cancel"), a prominent one filled with the accent colour (an alert's "OK") and a
// destructive one filled with red ("Delete", "Quit Anyway"). All stretch to the width they are given. They take focus
// only by Tab; Return and Escape belong to the alert, whichever button has focus.
class AlertButton : public QAbstractButton
{
    Q_OBJECT

public:
    enum class Style
    {
        bordered,
        prominent,
        destructive
    };

    static constexpr int controlHeight = 28;
    static constexpr qreal cornerRadius = 7;

    AlertButton(const QString& text, Style style, QWidget* parent = nullptr);

    Style style() const { return m_style; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    Style m_style;
};
