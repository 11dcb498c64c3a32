// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QEasingCurve>

// One animated number of a list row (its vertical offset, its hover or lift amount), driven by the list's frame
// clock: either a damped spring or a timed curve. Times are seconds on the caller's clock.
//
// The spring is the one the design names by response and damping fraction: natural frequency 2π / response,
// damping ratio = the damping fraction. It is solved in closed form from the value and velocity it starts with,
// so retargeting a moving spring keeps its velocity and nothing jumps; that is also why there is no blend
// duration to tune between one motion and the next.
class RowMotion
{
public:
    // At rest on `value`.
    explicit RowMotion(qreal value = 0);

    static RowMotion spring(qreal from, qreal to, qreal response, qreal dampingFraction, qreal now,
                            qreal initialVelocity = 0);
    static RowMotion curve(qreal from, qreal to, qreal duration, const QEasingCurve& easing, qreal now);

    // A spring from wherever this motion is at `now` (value and velocity) to `to`.
    RowMotion retargetedSpring(qreal to, qreal response, qreal dampingFraction, qreal now) const;

    qreal value(qreal now) const;
    qreal velocity(qreal now) const;
    qreal target() const { return m_to; }
    // Close enough to the target (within `tolerance`, and a spring nearly still) to stop animating.
    bool isFinished(qreal now, qreal tolerance) const;

    // CSS's "ease-out" and "ease-in-out" timing curves, as the design's implicit animations use them.
    static QEasingCurve easeOut();
    static QEasingCurve easeInOut();

private:
    enum class Kind
    {
        rest,
        spring,
        curve
    };

    Kind m_kind = Kind::rest;
    qreal m_from = 0;
    qreal m_to = 0;
    qreal m_start = 0;
    qreal m_velocity = 0; // spring: velocity at m_start
    qreal m_omega = 0; // spring: natural angular frequency
    qreal m_zeta = 1; // spring: damping ratio, at most 1
    qreal m_duration = 0; // curve
    QEasingCurve m_easing;
};
