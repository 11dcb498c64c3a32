// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "LanternTheme.h"

#include <QWidget>
#include <functional>

// One tinted symbol of the design's icon set, sized like a symbol set in a font of `fontPixels`. The tint is
// chosen per colour scheme, so the symbol follows the window between light and dark. Decorative unless given an
// accessible name.
class SymbolView : public QWidget
{
    Q_OBJECT

public:
    using Tint = std::function<QColor(LanternColorScheme)>;

    SymbolView(const QString& symbol, qreal fontPixels, Tint tint, QWidget* parent = nullptr);

    QString symbol() const { return m_symbol; }
    void setSymbol(const QString& symbol);
    void setTint(Tint tint);
    QColor currentTint() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString m_symbol;
    qreal m_side;
    Tint m_tint;
};
