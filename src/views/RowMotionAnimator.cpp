// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "RowMotionAnimator.h"

#include <QElapsedTimer>
#include <cmath>

namespace {

// Moves rows by storing a motion for each id and working out its value from the clock whenever it
// is read, so no current position is kept. Methods that begin a motion replace the row's entry and
// call start(), which runs the frame timer and emits changed(). Each timeout runs advance(), which
// settles finished motions, ends a lowered lift and stops the timer once nothing runs. Offsets,
// hover and lift share that timer and the one clock, so every motion has to be made with a time
// from now().
RowMotionAnimator::Clock monotonicClock()
{
    QElapsedTimer timer;
    timer.start();
    return [timer] { return static_cast<qreal>(timer.nsecsElapsed()) / 1e9; };
}

// Finished motions come to rest: at zero they are dropped, elsewhere they hold their target. True while any runs.
bool settle(QHash<QUuid, RowMotion>& motions, qreal t, qreal tolerance)
{
    bool running = false;
    for (auto it = motions.begin(); it != motions.end();) {
        if (!it->isFinished(t, tolerance)) {
            running = true;
            ++it;
        } else if (it->target() == 0) {
            // erase() already returns the next entry, so this branch must not advance the iterator
            // again. A dropped row reads as 0 afterwards, the same as one resting there.
            it = motions.erase(it);
        } else {
            *it = RowMotion(it->target());
            ++it;
        }
    }
    return running;
}

} // namespace

RowMotionAnimator::RowMotionAnimator(QObject* parent)
    : RowMotionAnimator(monotonicClock(), parent)
{
}

RowMotionAnimator::RowMotionAnimator(Clock clock, QObject* parent)
    : QObject(parent)
    , m_clock(std::move(clock))
{
    m_frameTimer.setInterval(frameIntervalMs);
    m_frameTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_frameTimer, &QTimer::timeout, this, &RowMotionAnimator::advance);
}

RowMotionAnimator::~RowMotionAnimator() = default;

void RowMotionAnimator::start()
{
    // Restarting a running timer would begin its interval again, and a quick run of calls could
    // keep putting off the next frame.
    if (!m_frameTimer.isActive())
        m_frameTimer.start();
    Q_EMIT changed();
}

qreal RowMotionAnimator::offset(const QUuid& id) const
{
    const auto it = m_offsets.constFind(id);
    return it == m_offsets.cend() ? 0 : it->value(now());
}

qreal RowMotionAnimator::targetOffset(const QUuid& id) const
{
    const auto it = m_offsets.constFind(id);
    return it == m_offsets.cend() ? 0 : it->target();
}

qreal RowMotionAnimator::offsetVelocity(const QUuid& id) const
{
    const auto it = m_offsets.constFind(id);
    return it == m_offsets.cend() ? 0 : it->velocity(now());
}

bool RowMotionAnimator::stepAside(const QUuid& id, qreal to)
{
    const auto it = m_offsets.constFind(id);
    const RowMotion current = it == m_offsets.cend() ? RowMotion(0) : *it;
    // Compared with the target, not the present place, so repeated calls with the same `to` during
    // a drag do not restart the spring.
    if (current.target() == to)
        return false;
    m_offsets.insert(id, current.retargetedSpring(to, stepResponse, springDamping, now()));
    start();
    return true;
}

void RowMotionAnimator::stepAllBack()
{
    // One time for the whole loop, so the rows set off together.
    const qreal t = now();
    for (auto it = m_offsets.begin(); it != m_offsets.end(); ++it)
        *it = it->retargetedSpring(0, stepResponse, springDamping, t);
    start();
}

void RowMotionAnimator::springIntoPlace(const QUuid& id, qreal from, qreal response, qreal velocity)
{
    // Both must be small: 0.005 away and still drops the entry, while 0.005 away at velocity 3
    // still gets a spring.
    if (std::abs(from) < offsetTolerance && std::abs(velocity) < offsetTolerance) {
        m_offsets.remove(id);
        return;
    }
    m_offsets.insert(id, RowMotion::spring(from, 0, response, springDamping, now(), velocity));
    start();
}

void RowMotionAnimator::easeIntoPlace(const QUuid& id, qreal from)
{
    m_offsets.insert(id, RowMotion::curve(from, 0, reorderDuration, RowMotion::easeInOut(), now()));
    start();
}

void RowMotionAnimator::setHovered(std::optional<QUuid> id)
{
    if (m_hoveredId == id)
        return;
    const qreal t = now();
    const auto fade = [this, t](const QUuid& row, qreal to) {
        // A row entered again while it fades out goes on from its present amount, say from 0.4 up
        // to 1, instead of flashing back to 0.
        const auto it = m_hover.constFind(row);
        const qreal from = it == m_hover.cend() ? 0 : it->value(t);
        m_hover.insert(row, RowMotion::curve(from, to, hoverDuration, RowMotion::easeOut(), t));
    };
    if (m_hoveredId)
        fade(*m_hoveredId, 0);
    if (id)
        fade(*id, 1);
    m_hoveredId = id;
    start();
}

qreal RowMotionAnimator::hoverAmount(const QUuid& id) const
{
    const auto it = m_hover.constFind(id);
    return it == m_hover.cend() ? 0 : it->value(now());
}

qreal RowMotionAnimator::liftAmount(const QUuid& id) const
{
    return m_liftedId && *m_liftedId == id ? m_lift.value(now()) : 0;
}

void RowMotionAnimator::raise(const QUuid& id)
{
    // No animation: the row is up at once and follows the pointer from here on.
    m_liftedId = id;
    m_lift = RowMotion(1);
    m_liftHeld = true;
    Q_EMIT changed();
}

void RowMotionAnimator::lower(qreal response)
{
    m_liftHeld = false;
    if (!m_liftedId)
        return;
    m_lift = m_lift.retargetedSpring(0, response, springDamping, now());
    start();
}

void RowMotionAnimator::advance()
{
    const qreal t = now();
    bool running = settle(m_offsets, t, offsetTolerance);
    // settle() stands left of || so that it runs even while offsets move; the other way round,
    // finished hover entries would be skipped.
    running = settle(m_hover, t, amountTolerance) || running;
    // A held lift rests at 1 and needs no frames, so it does not keep the timer alive.
    if (m_liftedId && !m_liftHeld) {
        if (m_lift.isFinished(t, amountTolerance)) {
            m_liftedId.reset();
            m_lift = RowMotion(0);
        } else {
            running = true;
        }
    }
    if (!running)
        m_frameTimer.stop();
    Q_EMIT changed();
}
