// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "LanternTheme.h"

#include <QWidget>

// The background of a screen's header and footer bars, filling the whole widget. Children are laid over it.
class LanternChromeBackground : public QWidget
{
    Q_OBJECT

public:
    explicit LanternChromeBackground(QWidget* parent = nullptr);

    LanternColorScheme colorScheme() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
};
