// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "RowMotion.h"

#include <QPointF>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Displacement from the target and velocity of a damped spring released from displacement `x0` with velocity
// `v0`, after `t` seconds (damping ratio `zeta` <= 1).
struct SpringState
{
    // Signed, value minus target: a spring from 10 to 30 starts at -20.
    qreal displacement;
    qreal velocity;
};

// Returns position and speed together, both exact for any `t`, so frames may be skipped or uneven
// without an error building up.
SpringState solveSpring(qreal x0, qreal v0, qreal omega, qreal zeta, qreal t)
{
    // This case needs its own formula: at a ratio of 1 the `wd` below would be 0, and `b` divides
    // by it.
    if (zeta >= 1) {
        // Critically damped: x = (A + B t) e^(-ωt).
        const qreal b = v0 + omega * x0;
        const qreal decay = std::exp(-omega * t);
        return { (x0 + b * t) * decay, (b - omega * (x0 + b * t)) * decay };
    }
    // Under-damped: x = e^(-ζωt) (A cos ω_d t + B sin ω_d t).
    const qreal a = zeta * omega;
    // Damping slows the swing: a ratio of 0.6 gives 0.8 of the natural frequency.
    const qreal wd = omega * std::sqrt(1 - zeta * zeta);
    // Chosen so that the motion starts with velocity `v0`: at t = 0 the velocity below reduces to
    // b * wd - a * x0, which is `v0`.
    const qreal b = (v0 + a * x0) / wd;
    const qreal decay = std::exp(-a * t);
    const qreal c = std::cos(wd * t);
    const qreal s = std::sin(wd * t);
    // The second term is the derivative of the first; a change to one must be carried into the
    // other, or retargeting would jump in speed.
    return { decay * (x0 * c + b * s), decay * ((b * wd - a * x0) * c - (x0 * wd + a * b) * s) };
}

} // namespace

RowMotion::RowMotion(qreal value)
    : m_from(value)
    , m_to(value)
{
}

RowMotion RowMotion::spring(qreal from, qreal to, qreal response, qreal dampingFraction, qreal now,
                            qreal initialVelocity)
{
    RowMotion motion(to);
    motion.m_kind = Kind::spring;
    motion.m_from = from;
    motion.m_start = now;
    motion.m_velocity = initialVelocity;
    // A response of 0.5 s gives about 12.57 rad/s. The lower bound keeps a zero or negative
    // response from breaking the division.
    motion.m_omega = 2 * std::numbers::pi / std::max<qreal>(response, 0.001);
    // solveSpring() has no over-damped form, so ratios above 1 become critical damping. At 0 the
    // spring would swing for ever and not settle.
    motion.m_zeta = std::clamp<qreal>(dampingFraction, 0.01, 1);
    return motion;
}

RowMotion RowMotion::curve(qreal from, qreal to, qreal duration, const QEasingCurve& easing, qreal now)
{
    RowMotion motion(to);
    motion.m_kind = Kind::curve;
    motion.m_from = from;
    motion.m_start = now;
    // value() divides by the duration, so it must stay above zero.
    motion.m_duration = std::max<qreal>(duration, 0.001);
    motion.m_easing = easing;
    return motion;
}

RowMotion RowMotion::retargetedSpring(qreal to, qreal response, qreal dampingFraction, qreal now) const
{
    // Works from any kind of motion: at rest it starts with velocity 0, and a running curve hands
    // over its estimated speed.
    return spring(value(now), to, response, dampingFraction, now, velocity(now));
}

qreal RowMotion::value(qreal now) const
{
    // A time before the start counts as the start, so the motion holds its first value until then.
    const qreal t = std::max<qreal>(0, now - m_start);
    switch (m_kind) {
    case Kind::rest:
        return m_to;
    case Kind::spring:
        return m_to + solveSpring(m_from - m_to, m_velocity, m_omega, m_zeta, t).displacement;
    case Kind::curve:
        // Past the end the target is returned itself, whatever the easing gives at progress 1.
        if (t >= m_duration)
            return m_to;
        return m_from + (m_to - m_from) * m_easing.valueForProgress(t / m_duration);
    }
    return m_to;
}

qreal RowMotion::velocity(qreal now) const
{
    const qreal t = std::max<qreal>(0, now - m_start);
    switch (m_kind) {
    case Kind::rest:
        return 0;
    case Kind::spring:
        return solveSpring(m_from - m_to, m_velocity, m_omega, m_zeta, t).velocity;
    case Kind::curve: {
        if (t >= m_duration)
            return 0;
        constexpr qreal step = 0.001;
        // The easing curve offers no derivative, so the slope is measured over the next
        // millisecond.
        return (value(now + step) - value(now)) / step;
    }
    }
    return 0;
}

bool RowMotion::isFinished(qreal now, qreal tolerance) const
{
    switch (m_kind) {
    case Kind::rest:
        return true;
    case Kind::curve:
        return now - m_start >= m_duration;
    case Kind::spring: {
        // Near the target and nearly still: what is left of the motion would not show on screen.
        const SpringState state
            = solveSpring(m_from - m_to, m_velocity, m_omega, m_zeta, std::max<qreal>(0, now - m_start));
        // Both tests are needed: an under-damped spring crosses its target at speed, where the
        // displacement alone would look finished. A tolerance of 0.1 asks for less than 0.1 away
        // and less than 1 per second.
        return std::abs(state.displacement) < tolerance && std::abs(state.velocity) < tolerance * 10;
    }
    }
    return true;
}

QEasingCurve RowMotion::easeOut()
{
    QEasingCurve easing(QEasingCurve::BezierSpline);
    // The start (0, 0) is implied; the arguments are two control points and the end. The second
    // control point at height 1 flattens the end, while the start stays steep.
    easing.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    return easing;
}

QEasingCurve RowMotion::easeInOut()
{
    QEasingCurve easing(QEasingCurve::BezierSpline);
    // Here the first control point lies at height 0, so the start is flat as well.
    easing.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
    return easing;
}
