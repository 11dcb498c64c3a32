// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "LanternSurfaces.h"

#include <QWidget>
#include <optional>

class LanternSurfaceEffect;
class LanternSurfaceOverlay;

// A widget that puts its children on the card surface: the card's background behind them, its border over
// them (a LanternSurfaceOverlay on top of the children), its shadow around it. The widget's rectangle is the card's
// shape; the shadow is drawn outside it (by a graphics effect, see LanternSurfaceEffect), so the parent must leave room
// for it: LanternShadows::extent(shadow()) on each side, or the shadow is cut off there.
class LanternCard : public QWidget
{
    Q_OBJECT

public:
    explicit LanternCard(QWidget* parent = nullptr);

    qreal cornerRadius() const { return m_style.cornerRadius; }
    void setCornerRadius(qreal radius);
    QColor tint() const { return m_style.tint; }
    void setTint(const QColor& tint);
    std::optional<qreal> tintOpacity() const { return m_style.tintOpacity; }
    void setTintOpacity(std::optional<qreal> opacity);
    bool isElevated() const { return m_style.elevation >= 0.5; }
    void setElevated(bool elevated);
    // 0 resting, 1 elevated; animate this for a smooth change of elevation.
    qreal elevation() const { return m_style.elevation; }
    void setElevation(qreal elevation);

    LanternSurfaces::CardStyle style() const { return m_style; }
    LanternColorScheme colorScheme() const;
    LanternShadow shadow() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void restyle();

    LanternSurfaces::CardStyle m_style;
    LanternSurfaceEffect* m_effect;
    LanternSurfaceOverlay* m_border;
};
