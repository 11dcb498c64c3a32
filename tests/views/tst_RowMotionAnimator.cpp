// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "views/RowMotionAnimator.h"

#include <QSignalSpy>
#include <QTest>
#include <cmath>

// The row motions on their own, on a clock the test moves: each frame is advance() after setting the time.
namespace {

// Seconds between two simulated frames, as on a 60 Hz screen. The tests choose their waits with
// this in mind: runFor(0.05) covers about three frames.
constexpr qreal frame = 1.0 / 60;

struct Animation
{
    // Declared before the animator so that it is already set when the animator is constructed. The
    // lambda below captures this object, so moving time here is all it takes to move the
    // animator's clock.
    qreal time = 0;
    RowMotionAnimator animator { [this] { return time; } };

    // Frames until the timer stops (at most `limit` seconds); the time it took.
    qreal runUntilSettled(qreal limit = 3)
    {
        // The limit ends the loop for a motion that does not settle. The caller then still finds
        // isAnimating() true, so tests check that flag after the run as well as the returned time.
        const qreal begin = time;
        while (animator.isAnimating() && time - begin < limit) {
            time += frame;
            animator.advance();
        }
        return time - begin;
    }

    void runFor(qreal seconds)
    {
        // Only whole frames are run, so the clock stops at or just short of the requested time.
        // With 0.03 the first frame ends at 0.0167 and the second would end at 0.0333, so one
        // frame runs.
        const qreal end = time + seconds;
        while (time + frame <= end) {
            time += frame;
            animator.advance();
        }
    }
};

// Random ids are enough here, because the tests only need two keys that differ from each other.
const QUuid a = QUuid::createUuid();
const QUuid b = QUuid::createUuid();

} // namespace

// Each test builds its own animator, so no motion leaks from one test into the next. All but the
// last drive it through Animation, which makes the results independent of how fast the machine is.
class RowMotionAnimatorTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void nothingMovesAtFirst()
    {
        // Ids the animator has not been told about read as a row at rest: no offset, no hover and
        // no lift, and both optional rows are empty.
        Animation animation;
        QVERIFY(!animation.animator.isAnimating());
        QCOMPARE(animation.animator.offset(a), 0.0);
        QCOMPARE(animation.animator.targetOffset(a), 0.0);
        QCOMPARE(animation.animator.hoverAmount(a), 0.0);
        QCOMPARE(animation.animator.liftAmount(a), 0.0);
        QVERIFY(!animation.animator.hovered());
        QVERIFY(!animation.animator.liftedRow());
    }

    void stepAsideSettlesOnItsTargetAndStopsTheTimer()
    {
        Animation animation;
        RowMotionAnimator& animator = animation.animator;
        QSignalSpy changed(&animator, &RowMotionAnimator::changed);
        QVERIFY(animator.stepAside(a, -89));
        QVERIFY(animator.isAnimating());
        // The call itself already announces a change, before any frame has been advanced.
        QVERIFY(changed.size() >= 1);
        QCOMPARE(animator.offset(a), 0.0); // starts from where it was
        QCOMPARE(animator.targetOffset(a), -89.0);

        animation.runFor(0.1);
        // The wide range only demands that the row has clearly left 0 and not yet reached -89, so
        // the exact shape of the spring can change without breaking the test.
        const qreal partWay = animator.offset(a);
        QVERIFY2(partWay < -10 && partWay > -89, qPrintable(QString::number(partWay)));
        QVERIFY(animator.isAnimating());

        const qreal took = animation.runUntilSettled();
        QVERIFY(!animator.isAnimating());
        QVERIFY2(took < 1, qPrintable(QString::number(took)));
        // At rest it holds its target exactly, and stays there.
        QCOMPARE(animator.offset(a), -89.0);
        QCOMPARE(animator.targetOffset(a), -89.0);
        QCOMPARE(animator.offsetVelocity(a), 0.0);
        // The clock jumps without an advance(), so a resting offset must not depend on the time at
        // which it is read.
        animation.time += 5;
        QCOMPARE(animator.offset(a), -89.0);
        // Every frame asked for a repaint.
        QVERIFY(changed.size() > 10);
    }

    void stepAsideToTheSameTargetKeepsTheMotion()
    {
        Animation animation;
        RowMotionAnimator& animator = animation.animator;
        animator.stepAside(a, 89);
        animation.runFor(0.05);
        // The clock stands still between these readings and the ones after the second call, so
        // they can be compared exactly. A motion restarted from rest would lose its velocity here.
        const qreal before = animator.offset(a);
        const qreal velocity = animator.offsetVelocity(a);
        QVERIFY(!animator.stepAside(a, 89));
        QCOMPARE(animator.offset(a), before);
        QCOMPARE(animator.offsetVelocity(a), velocity);
        // Already at rest on 0: stepping to 0 starts nothing.
        QVERIFY(!animator.stepAside(b, 0));
    }

    void retargetMidMotionKeepsContinuity()
    {
        Animation animation;
        RowMotionAnimator& animator = animation.animator;
        animator.stepAside(a, -89);
        // Three frames fit into 0.06, so the readings below are taken at about 0.05 seconds.
        animation.runFor(0.06);
        const qreal position = animator.offset(a);
        const qreal velocity = animator.offsetVelocity(a);
        // Without a real speed at this point, the continuity checks below would prove nothing.
        QVERIFY(position < -5 && velocity < -100); // well under way, and fast

        QVERIFY(animator.stepAside(a, 0));
        QCOMPARE(animator.targetOffset(a), 0.0);
        // Same place and same speed at the moment of the change: nothing jumps.
        QVERIFY(std::abs(animator.offset(a) - position) < 1e-9);
        // The small tolerances leave room for rounding when the motion is set up again from its
        // current state.
        QVERIFY(std::abs(animator.offsetVelocity(a) - velocity) < 1e-6);
        // It keeps going the way it went for a moment, then turns back.
        animation.time += 0.001;
        // The target is now 0, which lies above the current offset, so moving further down can
        // only come from the speed that was kept. No advance() is needed, since the offset follows
        // the clock.
        QVERIFY(animator.offset(a) < position);
        QVERIFY(std::abs(animator.offset(a) - position) < 2);

        animation.runUntilSettled();
        QVERIFY(!animator.isAnimating());
        // QCOMPARE compares floating-point numbers relatively, so against 0.0 even a tiny
        // remainder would fail: the motion has to end on zero itself.
        QCOMPARE(animator.offset(a), 0.0);
        QCOMPARE(animator.targetOffset(a), 0.0);
    }

    void stepAllBackRetargetsEveryRowFromWhereItIs()
    {
        Animation animation;
        RowMotionAnimator& animator = animation.animator;
        // The rows move in opposite directions, so a shared start or a mixed-up sign would show in
        // one of them.
        animator.stepAside(a, -89);
        animator.stepAside(b, 89);
        animation.runFor(0.05);
        const qreal aAt = animator.offset(a);
        const qreal bAt = animator.offset(b);
        animator.stepAllBack();
        QCOMPARE(animator.targetOffset(a), 0.0);
        QCOMPARE(animator.targetOffset(b), 0.0);
        QVERIFY(std::abs(animator.offset(a) - aAt) < 1e-9);
        QVERIFY(std::abs(animator.offset(b) - bAt) < 1e-9);
        animation.runUntilSettled();
        QVERIFY(!animator.isAnimating());
        QCOMPARE(animator.offset(a), 0.0);
        QCOMPARE(animator.offset(b), 0.0);
    }

    void springIntoPlaceStartsWhereTheRowStands()
    {
        Animation animation;
        RowMotionAnimator& animator = animation.animator;
        // Dropped 30 points below its place while still moving down.
        animator.springIntoPlace(a, 30, RowMotionAnimator::settleResponse, 400);
        QVERIFY(animator.isAnimating());
        QVERIFY(std::abs(animator.offset(a) - 30) < 1e-9);
        QVERIFY(std::abs(animator.offsetVelocity(a) - 400) < 1e-6);
        // The given offset is where the motion starts, while its target is the row's own place, 0.
        QCOMPARE(animator.targetOffset(a), 0.0);
        animation.time += 0.01;
        // At 400 points per second the row would travel 4 points in 0.01 seconds, from 30 to 34,
        // if nothing pulled it back. Any value above 30 shows that the speed was used.
        QVERIFY(animator.offset(a) > 30); // carried on by its speed first
        animation.runUntilSettled();
        QVERIFY(!animator.isAnimating());
        QCOMPARE(animator.offset(a), 0.0);

        // Already in place and still: nothing to animate.
        animator.springIntoPlace(b, 0.001, RowMotionAnimator::settleResponse);
        QVERIFY(!animator.isAnimating());
        // The tiny start offset is dropped, so the row reads 0 and not 0.001.
        QCOMPARE(animator.offset(b), 0.0);
    }

    void easeIntoPlaceTakesTheReorderDuration()
    {
        Animation animation;
        RowMotionAnimator& animator = animation.animator;
        animator.easeIntoPlace(a, 89);
        QCOMPARE(animator.offset(a), 89.0);
        qreal previous = 89;
        // The loop stops before the frame that would reach the full duration, so the motion must
        // still be running after it.
        while (animation.time + frame < RowMotionAnimator::reorderDuration) {
            animation.time += frame;
            animator.advance();
            const qreal now = animator.offset(a);
            QVERIFY(now < previous && now > 0); // eases down without overshooting
            previous = now;
        }
        QVERIFY(animator.isAnimating());
        // Setting the clock to the exact duration shows that the motion ends then, not a frame
        // later.
        animation.time = RowMotionAnimator::reorderDuration;
        animator.advance();
        QVERIFY(!animator.isAnimating());
        QCOMPARE(animator.offset(a), 0.0);
    }

    void hoverFadesInAndOutWithContinuity()
    {
        Animation animation;
        RowMotionAnimator& animator = animation.animator;
        animator.setHovered(a);
        QCOMPARE(animator.hovered(), std::optional<QUuid>(a));
        QVERIFY(animator.isAnimating());
        QCOMPARE(animator.hoverAmount(a), 0.0);
        // Whole frames can fall up to one frame short of half the duration, which is why the lower
        // bound below is loose.
        animation.runFor(RowMotionAnimator::hoverDuration / 2);
        const qreal halfLit = animator.hoverAmount(a);
        QVERIFY(halfLit > 0.3 && halfLit < 1);

        // The pointer moves on mid-fade: a fades out from where it was, b fades in from nothing.
        animator.setHovered(b);
        QCOMPARE(animator.hovered(), std::optional<QUuid>(b));
        QCOMPARE(animator.hoverAmount(a), halfLit);
        QCOMPARE(animator.hoverAmount(b), 0.0);
        // Hovering the same row again restarts nothing.
        animation.runFor(0.05);
        // The clock does not move between the two readings, so a fade started again from nothing
        // would show as 0.
        const qreal bLit = animator.hoverAmount(b);
        animator.setHovered(b);
        QCOMPARE(animator.hoverAmount(b), bLit);

        animation.runUntilSettled();
        QVERIFY(!animator.isAnimating());
        QCOMPARE(animator.hoverAmount(a), 0.0);
        QCOMPARE(animator.hoverAmount(b), 1.0);

        // No row is hovered from this moment on, but the amount of the last one still has to fade
        // out.
        animator.setHovered(std::nullopt);
        QVERIFY(!animator.hovered());
        animation.runUntilSettled();
        QVERIFY(!animator.isAnimating());
        QCOMPARE(animator.hoverAmount(b), 0.0);
    }

    void liftIsHeldUntilLowered()
    {
        Animation animation;
        RowMotionAnimator& animator = animation.animator;
        animator.raise(a);
        QCOMPARE(animator.liftedRow(), std::optional<QUuid>(a));
        QCOMPARE(animator.liftAmount(a), 1.0); // at once
        QCOMPARE(animator.liftAmount(b), 0.0);

        // Frames for other motions do not drop a held lift.
        animator.stepAside(b, 89);
        animation.runUntilSettled();
        // A held lift is a resting state: it stays at 1 without keeping the timer running.
        QVERIFY(!animator.isAnimating());
        QCOMPARE(animator.liftedRow(), std::optional<QUuid>(a));
        QCOMPARE(animator.liftAmount(a), 1.0);

        animator.lower(RowMotionAnimator::settleResponse);
        QVERIFY(animator.isAnimating());
        animation.runFor(0.05);
        const qreal lowering = animator.liftAmount(a);
        QVERIFY(lowering > 0 && lowering < 1);
        QCOMPARE(animator.liftedRow(), std::optional<QUuid>(a)); // still painted over its neighbours
        animation.runUntilSettled();
        QVERIFY(!animator.isAnimating());
        // The lifted row is given up only when its lowering has ended, not when lower() is called.
        QVERIFY(!animator.liftedRow());
        QCOMPARE(animator.liftAmount(a), 0.0);
    }

    void raisingAnotherRowWhileOneSettles()
    {
        Animation animation;
        RowMotionAnimator& animator = animation.animator;
        animator.raise(a);
        animator.lower(RowMotionAnimator::settleResponse);
        animation.runFor(0.03);
        animator.raise(b);
        QCOMPARE(animator.liftedRow(), std::optional<QUuid>(b));
        QCOMPARE(animator.liftAmount(b), 1.0);
        // One row is lifted at a time, so raising b ends the unfinished lowering of a at once.
        QCOMPARE(animator.liftAmount(a), 0.0);
        animation.runUntilSettled();
        // The end of the abandoned lowering must not clear the row that was raised after it.
        QCOMPARE(animator.liftedRow(), std::optional<QUuid>(b));
    }

    // With its own clock, the frame timer alone brings the rows to rest.
    void frameTimerDrivesTheMotions()
    {
        RowMotionAnimator animator;
        QSignalSpy changed(&animator, &RowMotionAnimator::changed);
        animator.stepAside(a, -89);
        animator.setHovered(a);
        QVERIFY(animator.isAnimating());
        // This macro runs the event loop while it waits, which lets the frame timer fire. The
        // three seconds are an upper bound, and the wait ends as soon as the rows rest.
        QTRY_VERIFY_WITH_TIMEOUT(!animator.isAnimating(), 3000);
        QCOMPARE(animator.offset(a), -89.0);
        QCOMPARE(animator.hoverAmount(a), 1.0);
        QVERIFY(changed.size() > 3);
    }
};

// The guiless main creates a QCoreApplication, which is enough for timers and signals, so no
// display is needed.
QTEST_GUILESS_MAIN(RowMotionAnimatorTest)
#include "tst_RowMotionAnimator.moc"
