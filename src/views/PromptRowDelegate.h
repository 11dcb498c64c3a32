// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "design/LanternTheme.h"

#include <QCache>
#include <QFont>
#include <QImage>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QUuid>
#include <memory>

class QPainter;

// Paints one prompt of the library list as a card: accent bar, drag handle, title with the variable badge,
// a two-line preview of the body, and the edit and delete buttons. No widgets per row: the list view asks the
// delegate where each part lies (for clicks and tooltips) and passes the animated state to paint with.
class PromptRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int rowHeight = 80;
    static constexpr int rowSpacing = 9;
    // Distance between the tops of two neighbouring rows; a drag moves the target by one per slot travelled.
    static constexpr int slot = rowHeight + rowSpacing;
    static constexpr qreal cornerRadius = 14;
    static constexpr qreal hoverScale = 1.004;
    static constexpr qreal liftedScale = 1.018;
    static constexpr qreal liftedOpacity = 0.88;

    enum class Part
    {
        none,
        handle,
        copyArea,
        edit,
        remove
    };

    // How a row is drawn at one moment. Hover and lift are animated amounts between 0 and 1.
    struct RowState
    {
        qreal hover = 0;
        qreal lift = 0; // 1 while the row is being dragged: raised, scaled, translucent, azure shadow
        bool isDragging = false; // the handle shows the active colours
        Part pressedPart = Part::none;
        bool keyboardFocus = false; // the current row of a list navigated by keyboard
    };

    explicit PromptRowDelegate(QObject* parent = nullptr);

    // Geometry inside a row's card rectangle.
    static QRectF handleRect(const QRectF& card);
    static QRectF copyAreaRect(const QRectF& card);
    static QRectF editRect(const QRectF& card);
    static QRectF deleteRect(const QRectF& card);
    static Part partAt(const QRectF& card, const QPointF& point);
    static QString toolTip(Part part, bool reorderingEnabled, int variableCount);

    // The row with its effects (hover scale; while lifted: scale, opacity and the azure shadow).
    void paintRow(QPainter& painter, const QRectF& card, const QModelIndex& index, const RowState& state,
                  LanternColorScheme scheme) const;

    // For generic item views: hover is read from the option's state, nothing is lifted.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    // A resting card's look apart from its label, drawn once per size and scheme: below the label its shadow,
    // background, accent bar, handle and buttons (none of which the label overlaps), over it the border. Every row in
    // view is repainted on every keystroke, and painting those shapes and their gradients again is most of what the
    // rows cost besides their text.
    struct RestingCard
    {
        QSizeF size;
        LanternColorScheme scheme = LanternColorScheme::light;
        qreal ratio = 1;
        QPointF origin; // where the card's top left lies in the images
        QImage below;
        QImage above;
    };

    // The card and everything on it, with the card's own shadow, at scale 1 and full opacity.
    void paintCard(QPainter& painter, const QRectF& card, const QModelIndex& index, const RowState& state,
                   LanternColorScheme scheme) const;
    // Shadow, background, accent bar and handle.
    void paintBelowLabel(QPainter& painter, const QRectF& card, const RowState& state, LanternColorScheme scheme) const;
    // Not hovered, pressed, dragged or lifted, on whole device pixels: the card looks like its RestingCard.
    static bool isResting(const QPainter& painter, const QRectF& card, const RowState& state);
    const RestingCard& restingCard(const QPainter& painter, const QSizeF& size, LanternColorScheme scheme) const;
    void paintHandle(QPainter& painter, const QRectF& card, const RowState& state, LanternColorScheme scheme) const;
    // The title, cut to fit beside the badge, and the two preview lines, laid out once for a row's texts and width:
    // shaping the text is most of what painting a row costs, and a keystroke repaints every row in view.
    struct LabelLayout
    {
        // What the layout was made from.
        QString title;
        QString preview;
        int variables = 0;
        qreal width = 0;

        QString shownTitle;
        qreal titleWidth = 0;
        qreal shownTitleWidth = 0;
        QSizeF badge;
        qreal titleRowHeight = 0;
        std::unique_ptr<QTextLayout> previewLayout;
        int previewLines = 0;
        // The preview goes on beyond its last line, which then shows `cutLastLine`, ending in an ellipsis.
        bool lastLineCut = false;
        QString cutLastLine;
        qreal stackHeight = 0;
    };

    const LabelLayout& labelLayout(const QModelIndex& index, qreal width) const;
    void paintLabel(QPainter& painter, const QRectF& card, const QModelIndex& index, LanternColorScheme scheme) const;
    void paintActions(QPainter& painter, const QRectF& card, const RowState& state, LanternColorScheme scheme) const;
    qreal paintBadge(QPainter& painter, const QPointF& topLeft, qreal rowHeight, int count) const;
    QSizeF badgeSize(int count) const;

    QFont m_titleFont;
    QFont m_previewFont;
    QFont m_badgeFont;
    // By prompt id, for the rows painted lately.
    mutable QCache<QUuid, LabelLayout> m_labels;
    mutable QList<RestingCard> m_restingCards;
};
