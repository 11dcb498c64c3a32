// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "design/LanternTheme.h"

#include <QFont>
#include <QStyledItemDelegate>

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
    // The card and everything on it, with the card's own shadow, at scale 1 and full opacity.
    void paintCard(QPainter& painter, const QRectF& card, const QModelIndex& index, const RowState& state,
                   LanternColorScheme scheme) const;
    void paintHandle(QPainter& painter, const QRectF& card, const RowState& state, LanternColorScheme scheme) const;
    void paintLabel(QPainter& painter, const QRectF& card, const QModelIndex& index, LanternColorScheme scheme) const;
    void paintActions(QPainter& painter, const QRectF& card, const RowState& state, LanternColorScheme scheme) const;
    qreal paintBadge(QPainter& painter, const QPointF& topLeft, qreal rowHeight, int count) const;
    QSizeF badgeSize(int count) const;

    QFont m_titleFont;
    QFont m_previewFont;
    QFont m_badgeFont;
};
