// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QPointF>
#include <QUuid>
#include <optional>

class PromptStore;

// Reordering by a row's handle, as a gesture on the store's drag: a press on the handle followed by 2 points of
// movement begins a drag of that prompt; from then on the pointer's vertical travel is the row's translation and
// proposes the target origin + travel / 89 (halves rounded away from zero, clamped by the store). Release commits
// the move; a press that never moved 2 points is a click on the handle and does nothing. While disabled (a search
// filters the list) the handle starts nothing, and disabling ends a drag in progress.
//
// Positions are global (screen) coordinates: the travel is the same whatever the list scrolls or lays out.
class PromptDragController : public QObject
{
    Q_OBJECT

public:
    // Movement on the handle that makes a press a drag, in points.
    static constexpr qreal recognitionDistance = 2;

    explicit PromptDragController(PromptStore* store, QObject* parent = nullptr);
    ~PromptDragController() override;

    // Whole slots travelled by a drag, halves rounded away from zero: 44 points stay, 44.5 move one place.
    static qint64 slotsTravelled(qreal translation);

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    // The gesture: press on the handle of prompt `id`, move with the button held, release.
    void press(const QUuid& id, const QPointF& globalPosition);
    void moveTo(const QPointF& globalPosition);
    void release();
    // The press ended without a release (the pointer was lost): a drag it started ends without moving anything.
    void cancel();
    // The press is forgotten; a drag in progress is left to whoever ends it (the window hid).
    void forget();

    bool hasPress() const { return m_press.has_value(); }
    // The press moved far enough to be a drag.
    bool isRecognised() const { return m_press && m_press->recognised; }

    // Whether the store has a drag in progress (of any prompt, or of `id`).
    bool isDragging() const;
    bool isDragging(const QUuid& id) const;
    // The dragged row's vertical travel from where it was picked up.
    qreal translation() const { return m_translation; }
    // How far the prompt at store index `storeIndex` steps aside for the drag in progress: one slot up when the
    // dragged prompt passed it going down, one slot down when it passed it going up, else 0.
    qreal stepAsideOffset(qint64 storeIndex) const;

Q_SIGNALS:
    // The store began dragging `id`.
    void dragStarted(const QUuid& id);
    // The dragged row followed the pointer.
    void translationChanged();
    // The target moved: the step-aside offsets of store indexes first..last may have changed.
    void targetChanged(qint64 first, qint64 last);
    // About to commit: the prompts at store indexes first..last are about to take their new places (the
    // translation and the store's indexes are still those of the drag).
    void aboutToCommit(qint64 first, qint64 last);
    // The store moved `id` (or left it where it was); first..last are the same store indexes as before.
    void committed(const QUuid& id, qint64 first, qint64 last);
    // The drag ended without a commit (the window hid, the prompt was deleted, reordering was switched off).
    // `translation` is where the dragged row was.
    void dragCancelled(qreal translation);

private:
    struct Press
    {
        QUuid id;
        QPointF globalStart;
        bool recognised = false;
    };

    void commit(const QUuid& id);
    void onDraggedPromptChanged();
    void onDragTargetChanged();

    PromptStore* m_store;
    bool m_enabled = true;
    std::optional<Press> m_press;
    qreal m_translation = 0;
    bool m_committing = false;
    // The origin and target the rows were last stepped aside for.
    std::optional<qint64> m_steppedOrigin;
    std::optional<qint64> m_steppedTarget;
};
