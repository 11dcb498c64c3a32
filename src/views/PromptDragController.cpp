// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PromptDragController.h"

#include "PromptRowDelegate.h"
#include "store/PromptStore.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

constexpr int slot = PromptRowDelegate::slot;

} // namespace

PromptDragController::PromptDragController(PromptStore* store, QObject* parent)
    : QObject(parent)
    , m_store(store)
{
    // The store holds the drag itself; this class keeps the press, the translation and the last
    // stepped range. Listening to the store means a drag ended elsewhere, as when its prompt is
    // deleted, is still announced to the view.
    connect(store, &PromptStore::draggedPromptIDChanged, this, &PromptDragController::onDraggedPromptChanged);
    connect(store, &PromptStore::dragTargetIndexChanged, this, &PromptDragController::onDragTargetChanged);
}

PromptDragController::~PromptDragController() = default;

qint64 PromptDragController::slotsTravelled(qreal translation)
{
    // `translation` is a qreal, so the division keeps its fraction. With slots of 89, -44.5 gives
    // -0.5 and rounds to -1, while 133.5 gives 1.5 and rounds to 2.
    return static_cast<qint64>(std::llround(translation / slot));
}

void PromptDragController::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    // Turning reordering off ends a drag in progress: the handle's gesture is switched off entirely.
    if (!enabled)
        cancel();
}

bool PromptDragController::isDragging() const
{
    return m_store->draggedPromptID().has_value();
}

bool PromptDragController::isDragging(const QUuid& id) const
{
    const std::optional<QUuid> dragged = m_store->draggedPromptID();
    return dragged && *dragged == id;
}

qreal PromptDragController::stepAsideOffset(qint64 storeIndex) const
{
    const std::optional<qint64> origin = m_store->dragOriginIndex();
    const std::optional<qint64> target = m_store->dragTargetIndex();
    if (!origin || !target)
        return 0;
    // Origin 1 and target 3 move rows 2 and 3 up. The strict comparison with the origin leaves the
    // dragged row at 0, since its own offset is the translation.
    if (*origin < storeIndex && storeIndex <= *target)
        return -slot;
    // The mirror case: origin 3 and target 1 move rows 1 and 2 down.
    if (*target <= storeIndex && storeIndex < *origin)
        return slot;
    return 0;
}

void PromptDragController::press(const QUuid& id, const QPointF& globalPosition)
{
    // A press whose release never arrived may still hold a drag; it has to end before its record
    // is overwritten.
    cancel();
    m_press = Press { id, globalPosition, false };
}

void PromptDragController::moveTo(const QPointF& globalPosition)
{
    if (!m_enabled || !m_press)
        return;
    const QPointF travel = globalPosition - m_press->globalStart;
    if (!m_press->recognised) {
        // Distance counts in both directions, so a sideways pull also starts a drag. Once
        // recognised, the press stays so even if the pointer returns to its start.
        if (std::hypot(travel.x(), travel.y()) < recognitionDistance)
            return;
        m_press->recognised = true;
    }
    // A copy, because the store's signals can lead to onDraggedPromptChanged(), which may reset
    // m_press.
    const QUuid id = m_press->id;
    if (!isDragging(id))
        m_store->beginDragging(id);
    if (!isDragging(id))
        return; // the prompt is no longer in the library
    // Set before the target is proposed, so that listeners to targetChanged read the current
    // travel.
    m_translation = travel.y();
    if (const std::optional<qint64> origin = m_store->dragOriginIndex())
        m_store->updateDragTarget(*origin + slotsTravelled(m_translation));
    Q_EMIT translationChanged();
}

void PromptDragController::release()
{
    if (!m_press)
        return;
    const Press press = *m_press;
    m_press.reset();
    if (!press.recognised)
        return; // a click on the handle
    if (isDragging(press.id))
        commit(press.id);
    else
        m_store->finishDragging();
}

void PromptDragController::cancel()
{
    if (!m_press)
        return;
    // Worked out before the reset, which discards the id it depends on.
    const bool wasDragging = m_press->recognised && isDragging(m_press->id);
    m_press.reset();
    if (wasDragging)
        m_store->finishDragging();
}

void PromptDragController::forget()
{
    m_press.reset();
}

void PromptDragController::commit(const QUuid& id)
{
    // Every index the drag has stepped rows aside for: those rows settle into their new places.
    qint64 first = m_store->dragOriginIndex().value_or(0);
    qint64 last = first;
    for (const std::optional<qint64>& bound : { m_store->dragTargetIndex(), m_steppedTarget, m_steppedOrigin }) {
        if (bound) {
            first = std::min(first, *bound);
            last = std::max(last, *bound);
        }
    }
    Q_EMIT aboutToCommit(first, last);

    // Marks the drag's end as a commit, so that onDraggedPromptChanged() does not report it as
    // cancelled.
    m_committing = true;
    m_translation = 0;
    m_store->commitDragging();
    m_committing = false;
    m_steppedOrigin.reset();
    m_steppedTarget.reset();
    Q_EMIT committed(id, first, last);
}

void PromptDragController::onDraggedPromptChanged()
{
    m_steppedOrigin.reset();
    m_steppedTarget.reset();
    if (const std::optional<QUuid> dragged = m_store->draggedPromptID()) {
        Q_EMIT dragStarted(*dragged);
        return;
    }
    if (m_committing)
        return; // commit() announces the end itself
    // Dragging again needs a new press.
    if (m_press && m_press->recognised)
        m_press.reset();
    // Kept aside so that listeners receive the old travel while translation() already returns 0.
    const qreal translation = m_translation;
    m_translation = 0;
    Q_EMIT dragCancelled(translation);
}

void PromptDragController::onDragTargetChanged()
{
    const std::optional<qint64> origin = m_store->dragOriginIndex();
    const std::optional<qint64> target = m_store->dragTargetIndex();
    if (!origin || !target)
        return;
    // The rows stepped aside for the previous target may have to step back.
    qint64 first = std::min(*origin, *target);
    qint64 last = std::max(*origin, *target);
    // With origin 2 and the target going from 5 back to 3, the range is 2..5, not 2..3: rows 4 and
    // 5 must return.
    for (const std::optional<qint64>& bound : { m_steppedOrigin, m_steppedTarget }) {
        if (bound) {
            first = std::min(first, *bound);
            last = std::max(last, *bound);
        }
    }
    m_steppedOrigin = origin;
    m_steppedTarget = target;
    Q_EMIT targetChanged(first, last);
}
