// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "design/LanternCard.h"

class QLabel;
class QVBoxLayout;

// One section of the settings screen: a card tinted with the section's colour, holding a title row (the symbol on
// a small tinted tile, then the title) above the section's content. The card's own tint layer shows only in the
// light scheme; in the dark one the material alone carries it.
class SettingsCard : public LanternCard
{
    Q_OBJECT

public:
    static constexpr qreal cardCornerRadius = 14;
    static constexpr int padding = 13;
    static constexpr int spacing = 11;

    SettingsCard(const QString& title, const QString& symbol, const QColor& tint, QWidget* parent = nullptr);

    QString title() const;
    // Add the section's content here, below the title row.
    QVBoxLayout* contentLayout() const { return m_layout; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void followScheme();

    QLabel* m_title;
    QVBoxLayout* m_layout;
};
