// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QAbstractButton>

// The two buttons of the delete confirmation, in the large control size: a bordered one ("Cancel") and a
// bordered-prominent one filled with a tint ("Delete", red). Both stretch to the width they are given. They take
// focus only by Tab; Return and Escape belong to the dialog, whichever button has focus.
class DeleteDialogButton : public QAbstractButton
{
    Q_OBJECT

public:
    enum class Style
    {
        bordered,
        prominent
    };

    static constexpr int controlHeight = 28;
    static constexpr qreal cornerRadius = 7;

    DeleteDialogButton(const QString& text, Style style, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    Style m_style;
};
