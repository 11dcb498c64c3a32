// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "LanternTheme.h"

#include <QWidget>

class LanternSurfaceOverlay;

// A widget that puts its children on the glass surface: background behind them, border over them (drawn by
// a LanternSurfaceOverlay on top of the children). The glass surface casts no shadow.
class LanternGlassSurface : public QWidget
{
    Q_OBJECT

public:
    explicit LanternGlassSurface(QWidget* parent = nullptr);

    qreal cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(qreal radius);
    LanternColorScheme colorScheme() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void restyle();

    qreal m_cornerRadius = 12;
    LanternSurfaceOverlay* m_border;
};
