// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SettingsCard.h"

#include "design/LanternAccessibility.h"
#include "design/LanternColors.h"
#include "design/LanternFonts.h"
#include "design/LanternIcons.h"
#include "design/LanternSurfaces.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Builds one settings section as a tinted card with a title row, and keeps its colours matched to
// the light or dark scheme. The tile looks the scheme up at each paint, so a palette change only
// needs a repaint. The card's tint opacity is stored instead, so followScheme() works it out in
// the constructor and again on each palette change.
constexpr int tileSide = 25;
constexpr qreal tileRadius = 7;
constexpr qreal tileSymbolPixels = 10.5;
constexpr int titleSpacing = 8;

// The section's symbol on a rounded tile of its tint: the tint itself draws the symbol in the light scheme, white
// does in the dark one, where the tile is stronger.
class SectionTile : public QWidget
{
public:
    SectionTile(const QString& symbol, const QColor& tint, QWidget* parent = nullptr)
        : QWidget(parent)
        , m_symbol(symbol)
        , m_tint(tint)
    {
        setFixedSize(tileSide, tileSide);
        LanternAccessibility::markDecorative(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const bool dark = LanternTheme::colorScheme(this) == LanternColorScheme::dark;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF tile(rect());
        painter.fillPath(LanternSurfaces::roundedRect(tile, tileRadius),
                         LanternColors::withOpacity(m_tint, dark ? 0.28 : 0.11));
        const qreal side = LanternIcons::symbolSize(tileSymbolPixels);
        // Centred by hand: a side of 11 on the 25-pixel tile starts at 12.5 - 5.5 = 7 in both
        // directions.
        const QRectF symbolRect(tile.center().x() - side / 2, tile.center().y() - side / 2, side, side);
        LanternIcons::paint(painter, symbolRect, m_symbol, dark ? QColor(Qt::white) : m_tint);
    }

    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::PaletteChange)
            update();
        QWidget::changeEvent(event);
    }

private:
    QString m_symbol;
    QColor m_tint;
};

} // namespace

SettingsCard::SettingsCard(const QString& title, const QString& symbol, const QColor& tint, QWidget* parent)
    : LanternCard(parent)
    , m_title(new QLabel(title))
    , m_layout(new QVBoxLayout(this))
{
    setCornerRadius(cardCornerRadius);
    setTint(tint);
    setElevated(false);
    setAccessibleName(title);

    m_layout->setContentsMargins(padding, padding, padding, padding);
    m_layout->setSpacing(spacing);
    auto* titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(titleSpacing);
    titleRow->addWidget(new SectionTile(symbol, tint), 0, Qt::AlignVCenter);
    // QLabel otherwise guesses the format and could read a title as markup.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(LanternFonts::system(11.5, QFont::DemiBold));
    titleRow->addWidget(m_title, 1, Qt::AlignVCenter);
    // The tile and the label were made without a parent. Adding the row to the layout installed on
    // the card makes them the card's children, which then owns them.
    m_layout->addLayout(titleRow);
    followScheme();
}

QString SettingsCard::title() const
{
    return m_title->text();
}

void SettingsCard::changeEvent(QEvent* event)
{
    LanternCard::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        followScheme();
}

void SettingsCard::followScheme()
{
    const bool dark = LanternTheme::colorScheme(this) == LanternColorScheme::dark;
    // The dark scheme gives no value at all, which is a different state from an opacity of 0.
    const std::optional<qreal> opacity = dark ? std::nullopt : std::optional<qreal>(0.035);
    // A palette change that stays within the same scheme leaves the card untouched.
    if (tintOpacity() != opacity)
        setTintOpacity(opacity);
}
