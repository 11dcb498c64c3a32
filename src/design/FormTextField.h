// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "LanternCard.h"

class QLineEdit;

// A single-line text field laid on a card: 36 high, the text 11 in from the card's sides, no frame or
// background of its own, so the card shows through.
class FormTextField : public LanternCard
{
    Q_OBJECT

public:
    static constexpr int height = 36;
    static constexpr int horizontalInset = 11;

    explicit FormTextField(const QString& placeholder, QWidget* parent = nullptr);

    QLineEdit* lineEdit() const { return m_lineEdit; }

private:
    QLineEdit* m_lineEdit;
};
