// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "design/RowMotion.h"

#include <QHash>
#include <QObject>
#include <QTimer>
#include <QUuid>
#include <functional>
#include <optional>

// The list's moving numbers, per prompt id: each row's vertical offset from its resting place (stepping aside
// during a drag, settling after the drop, easing into a new place after a reorder), each row's hover amount and
// the lift of the one raised row. A frame timer runs while anything moves and stops once everything has settled;
// `changed` asks the owner to repaint.
//
// Times come from `Clock` (seconds, monotonic); a test may pass its own and call advance() itself.
class RowMotionAnimator : public QObject
{
    Q_OBJECT

public:
    // Step-aside while dragging, and springing back when a drag is abandoned: the design's interactive spring
    // (response 0.2 s, damping 0.9).
    static constexpr qreal stepResponse = 0.2;
    // Settling after the drop: response 0.22 s, damping 0.9.
    static constexpr qreal settleResponse = 0.22;
    static constexpr qreal springDamping = 0.9;
    static constexpr qreal hoverDuration = 0.16;
    // Order changes outside a drag (a deletion, a move) ease in and out over 0.18 s.
    static constexpr qreal reorderDuration = 0.18;
    // Offsets are settled within a hundredth of a point, hover and lift within a thousandth.
    static constexpr qreal offsetTolerance = 0.01;
    static constexpr qreal amountTolerance = 0.001;
    static constexpr int frameIntervalMs = 16;

    using Clock = std::function<qreal()>;

    // On a monotonic clock started now.
    explicit RowMotionAnimator(QObject* parent = nullptr);
    explicit RowMotionAnimator(Clock clock, QObject* parent = nullptr);
    ~RowMotionAnimator() override;

    qreal now() const { return m_clock(); }
    bool isAnimating() const { return m_frameTimer.isActive(); }

    // --- Offsets (points; 0 is the resting place) ---
    qreal offset(const QUuid& id) const;
    qreal targetOffset(const QUuid& id) const;
    qreal offsetVelocity(const QUuid& id) const;
    // From where the row is now, at its current speed, spring towards `to`. False when it already heads there.
    bool stepAside(const QUuid& id, qreal to);
    // Every row springs from where it is back to its resting place.
    void stepAllBack();
    // The row stands `from` away from its place, moving at `velocity`, and springs into place. Nothing is left
    // to animate when it is already there and still.
    void springIntoPlace(const QUuid& id, qreal from, qreal response, qreal velocity = 0);
    // The row stands `from` away from its new place after a change of order and eases into it.
    void easeIntoPlace(const QUuid& id, qreal from);

    // --- Hover: one row at a time fades in, the one before fades out ---
    std::optional<QUuid> hovered() const { return m_hoveredId; }
    void setHovered(std::optional<QUuid> id);
    qreal hoverAmount(const QUuid& id) const;

    // --- Lift: the dragged row is raised at once and held there until lowered ---
    std::optional<QUuid> liftedRow() const { return m_liftedId; }
    qreal liftAmount(const QUuid& id) const;
    void raise(const QUuid& id);
    // Springs the raised row down; once down, no row is raised.
    void lower(qreal response);

    // One frame: finished motions come to rest, and the timer stops when nothing moves any more.
    void advance();

Q_SIGNALS:
    // Something moved or will start moving: repaint.
    void changed();

private:
    void start();

    Clock m_clock;
    QTimer m_frameTimer;
    QHash<QUuid, RowMotion> m_offsets;
    QHash<QUuid, RowMotion> m_hover;
    std::optional<QUuid> m_hoveredId;
    std::optional<QUuid> m_liftedId;
    RowMotion m_lift;
    bool m_liftHeld = false;
};
