// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "LibraryTestSupport.h"
#include "views/PromptDragController.h"
#include "views/PromptRowDelegate.h"

#include <QSignalSpy>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

// The drag gesture on its own, against a real store on a temporary library: no widget, positions are what the
// window system would report in global coordinates.
namespace {

QList<PromptSnippet> fivePrompts()
{
    return promptsTitled({ u"Prompt 1"_s, u"Prompt 2"_s, u"Prompt 3"_s, u"Prompt 4"_s, u"Prompt 5"_s });
}

const QStringList fiveTitles { u"Prompt 1"_s, u"Prompt 2"_s, u"Prompt 3"_s, u"Prompt 4"_s, u"Prompt 5"_s };

// Where the handle of the dragged row was pressed; any point will do, only the travel from it counts.
const QPointF start(40.5, 300.25);

struct Drag
{
    TemporaryLibrary files { fivePrompts() };
    PromptDragController controller { files.store.get() };

    PromptStore& store() const { return *files.store; }
    QUuid idAt(int index) const { return store().prompts().at(index).id; }
    QStringList titles() const { return titlesOf(store().prompts()); }

    // Press the handle of the prompt at `index` and move by each travel in turn, button held.
    void pressAndMove(int index, std::initializer_list<QPointF> travels)
    {
        controller.press(idAt(index), start);
        for (const QPointF& travel : travels)
            controller.moveTo(start + travel);
    }
};

} // namespace

class PromptDragControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void slotIsTheRowPitch() { QCOMPARE(PromptRowDelegate::slot, 89); }

    void targetIsOriginPlusSlotsTravelled_data()
    {
        QTest::addColumn<int>("origin");
        QTest::addColumn<qreal>("travel");
        QTest::addColumn<qint64>("target");

        QTest::newRow("44 points keep the origin") << 2 << 44.0 << qint64(2);
        QTest::newRow("44.5 points move one place down") << 2 << 44.5 << qint64(3);
        QTest::newRow("44.5 points up move one place up") << 2 << -44.5 << qint64(1);
        QTest::newRow("just under one and a half slots") << 2 << 133.4 << qint64(3);
        QTest::newRow("one and a half slots") << 2 << 133.5 << qint64(4);
        QTest::newRow("far past the end is clamped to the last") << 2 << 2000.0 << qint64(4);
        QTest::newRow("far past the top is clamped to the first") << 2 << -900.0 << qint64(0);
        QTest::newRow("the first row up stays first") << 0 << -89.0 << qint64(0);
        QTest::newRow("the last row down stays last") << 4 << 89.0 << qint64(4);
        QTest::newRow("the first row to the last") << 0 << 356.0 << qint64(4);
    }

    void targetIsOriginPlusSlotsTravelled()
    {
        QFETCH(int, origin);
        QFETCH(qreal, travel);
        QFETCH(qint64, target);
        Drag drag;
        const QUuid dragged = drag.idAt(origin);
        // Sideways travel does not count, only the vertical.
        drag.pressAndMove(origin, { QPointF(0, travel / 2), QPointF(17, travel) });

        QVERIFY(drag.controller.isRecognised());
        QCOMPARE(drag.store().draggedPromptID(), std::optional<QUuid>(dragged));
        QCOMPARE(drag.store().dragOriginIndex(), std::optional<qint64>(origin));
        QCOMPARE(drag.store().dragTargetIndex(), std::optional<qint64>(target));
        QCOMPARE(drag.controller.translation(), travel);
        // Nothing moves in the library until the drop.
        QCOMPARE(drag.titles(), fiveTitles);
    }

    void recognisedAfterTwoPointsOfMovement()
    {
        Drag drag;
        QSignalSpy started(&drag.controller, &PromptDragController::dragStarted);
        drag.pressAndMove(1, { QPointF(1, 1), QPointF(0, -1.99), QPointF(1.2, 1.5) });
        QVERIFY(!drag.controller.isRecognised());
        QVERIFY(!drag.store().draggedPromptID());
        QCOMPARE(started.size(), 0);

        // 1.5 and 1.5 points: more than 2 points away, diagonally.
        drag.controller.moveTo(start + QPointF(1.5, 1.5));
        QVERIFY(drag.controller.isRecognised());
        QCOMPARE(drag.store().draggedPromptID(), std::optional<QUuid>(drag.idAt(1)));
        QCOMPARE(started.size(), 1);
        QCOMPARE(started.at(0).at(0).value<QUuid>(), drag.idAt(1));
        QCOMPARE(drag.store().dragTargetIndex(), std::optional<qint64>(1));
        QCOMPARE(drag.controller.translation(), 1.5);

        // Once recognised, coming back near the start is still a drag.
        drag.controller.moveTo(start);
        QCOMPARE(drag.store().draggedPromptID(), std::optional<QUuid>(drag.idAt(1)));
        QCOMPARE(drag.controller.translation(), 0.0);
    }

    void handleClickThatNeverMovedIsNotADrag()
    {
        Drag drag;
        QSignalSpy storeDrags(&drag.store(), &PromptStore::draggedPromptIDChanged);
        QSignalSpy moved(&drag.store(), &PromptStore::promptMoved);
        QSignalSpy committed(&drag.controller, &PromptDragController::committed);
        QSignalSpy cancelled(&drag.controller, &PromptDragController::dragCancelled);

        drag.controller.press(drag.idAt(2), start);
        QVERIFY(drag.controller.hasPress());
        drag.controller.release();
        QVERIFY(!drag.controller.hasPress());
        // A press that moved less than 2 points is a click as well.
        drag.pressAndMove(2, { QPointF(1, 1) });
        drag.controller.release();

        QCOMPARE(storeDrags.size(), 0);
        QCOMPARE(moved.size(), 0);
        QCOMPARE(committed.size(), 0);
        QCOMPARE(cancelled.size(), 0);
        QCOMPARE(drag.titles(), fiveTitles);
    }

    void noReorderWhileDisabled()
    {
        Drag drag;
        QSignalSpy storeDrags(&drag.store(), &PromptStore::draggedPromptIDChanged);
        QSignalSpy changed(&drag.store(), &PromptStore::promptsChanged);
        drag.controller.setEnabled(false);
        QVERIFY(!drag.controller.isEnabled());

        drag.pressAndMove(1, { QPointF(0, 100), QPointF(0, 200) });
        QVERIFY(!drag.controller.isRecognised());
        QCOMPARE(drag.controller.translation(), 0.0);
        drag.controller.release();

        QCOMPARE(storeDrags.size(), 0);
        QVERIFY(!drag.store().draggedPromptID());
        QCOMPARE(drag.titles(), fiveTitles);
        QCOMPARE(changed.size(), 0);
    }

    void disablingEndsTheDragInProgress()
    {
        Drag drag;
        QSignalSpy cancelled(&drag.controller, &PromptDragController::dragCancelled);
        QSignalSpy committed(&drag.controller, &PromptDragController::committed);
        drag.pressAndMove(0, { QPointF(0, 50), QPointF(0, 100) });
        QCOMPARE(drag.store().dragTargetIndex(), std::optional<qint64>(1));

        drag.controller.setEnabled(false);
        QVERIFY(!drag.store().draggedPromptID());
        QVERIFY(!drag.controller.hasPress());
        QCOMPARE(cancelled.size(), 1);
        QCOMPARE(cancelled.at(0).at(0).toReal(), 100.0); // where the row was, to spring back from
        QCOMPARE(drag.controller.translation(), 0.0);

        // Switched on again, the rest of that press still starts nothing: it takes a new press.
        drag.controller.setEnabled(true);
        drag.controller.moveTo(start + QPointF(0, 200));
        drag.controller.release();
        QVERIFY(!drag.store().draggedPromptID());
        QCOMPARE(committed.size(), 0);
        QCOMPARE(drag.titles(), fiveTitles);
    }

    void releaseCommitsTheMove()
    {
        Drag drag;
        const QUuid dragged = drag.idAt(2);
        QStringList titlesBeforeCommit;
        qreal translationBeforeCommit = -1;
        connect(&drag.controller, &PromptDragController::aboutToCommit, this, [&] {
            titlesBeforeCommit = drag.titles();
            translationBeforeCommit = drag.controller.translation();
        });
        QSignalSpy about(&drag.controller, &PromptDragController::aboutToCommit);
        QSignalSpy committed(&drag.controller, &PromptDragController::committed);
        QSignalSpy cancelled(&drag.controller, &PromptDragController::dragCancelled);

        drag.pressAndMove(2, { QPointF(0, 10), QPointF(0, 60), QPointF(0, 120), QPointF(0, 178) });
        QCOMPARE(drag.store().dragTargetIndex(), std::optional<qint64>(4));
        drag.controller.release();

        const QStringList reordered { u"Prompt 1"_s, u"Prompt 2"_s, u"Prompt 4"_s, u"Prompt 5"_s, u"Prompt 3"_s };
        QCOMPARE(drag.titles(), reordered);
        QCOMPARE(drag.store().index(dragged), std::optional<qint64>(4));
        QVERIFY(!drag.store().draggedPromptID());
        QVERIFY(!drag.store().dragOriginIndex());
        QVERIFY(!drag.store().dragTargetIndex());
        QVERIFY(!drag.controller.hasPress());
        QCOMPARE(drag.controller.translation(), 0.0);

        // Announced before the store moved anything, then after, for the store indexes 2..4 the rows moved in.
        QCOMPARE(titlesBeforeCommit, fiveTitles);
        QCOMPARE(translationBeforeCommit, 178.0);
        QCOMPARE(about.size(), 1);
        QCOMPARE(about.at(0).at(0).toLongLong(), 2);
        QCOMPARE(about.at(0).at(1).toLongLong(), 4);
        QCOMPARE(committed.size(), 1);
        QCOMPARE(committed.at(0).at(0).value<QUuid>(), dragged);
        QCOMPARE(committed.at(0).at(1).toLongLong(), 2);
        QCOMPARE(committed.at(0).at(2).toLongLong(), 4);
        QCOMPARE(cancelled.size(), 0);

        drag.store().flush();
        QCOMPARE(drag.files.titlesOnDisk(), reordered);
    }

    void releaseUpwardsCommitsTheMove()
    {
        Drag drag;
        const QUuid dragged = drag.idAt(3);
        drag.pressAndMove(3, { QPointF(0, -60), QPointF(0, -140) });
        QCOMPARE(drag.store().dragTargetIndex(), std::optional<qint64>(1));
        drag.controller.release();
        QCOMPARE(drag.titles(),
                 (QStringList { u"Prompt 1"_s, u"Prompt 4"_s, u"Prompt 2"_s, u"Prompt 3"_s, u"Prompt 5"_s }));
        QCOMPARE(drag.store().index(dragged), std::optional<qint64>(1));
    }

    void stepAsideOffsetsFollowTheTarget()
    {
        Drag drag;
        // No drag: nothing steps aside.
        for (qint64 index = 0; index < 5; ++index)
            QCOMPARE(drag.controller.stepAsideOffset(index), 0.0);

        drag.pressAndMove(2, { QPointF(0, 178) }); // 2 -> 4: the rows at 3 and 4 step up into the freed slot
        const QList<qreal> down { 0, 0, 0, -89, -89 };
        for (qint64 index = 0; index < 5; ++index)
            QCOMPARE(drag.controller.stepAsideOffset(index), down.at(index));

        drag.controller.moveTo(start + QPointF(0, -178)); // 2 -> 0: the rows at 0 and 1 step down
        const QList<qreal> up { 89, 89, 0, 0, 0 };
        for (qint64 index = 0; index < 5; ++index)
            QCOMPARE(drag.controller.stepAsideOffset(index), up.at(index));
    }

    // Each change of target names the store indexes whose step-aside may have changed, those of the previous
    // target included (their rows step back).
    void targetChangesCoverThePreviousTarget()
    {
        Drag drag;
        QSignalSpy changed(&drag.controller, &PromptDragController::targetChanged);
        const auto span = [&changed](qsizetype i) {
            return std::pair(changed.at(i).at(0).toLongLong(), changed.at(i).at(1).toLongLong());
        };
        drag.pressAndMove(2, { QPointF(0, 178) });
        QCOMPARE(changed.size(), 2);
        QCOMPARE(span(0), std::pair(qint64(2), qint64(2))); // picked up
        QCOMPARE(span(1), std::pair(qint64(2), qint64(4)));

        drag.controller.moveTo(start + QPointF(0, 89)); // back to 3: 4 steps back
        QCOMPARE(changed.size(), 3);
        QCOMPARE(span(2), std::pair(qint64(2), qint64(4)));

        drag.controller.moveTo(start + QPointF(0, 100)); // still 3: the store does not announce it again
        QCOMPARE(changed.size(), 3);

        drag.controller.moveTo(start + QPointF(0, -178)); // up to 0: 3 steps back, 0 and 1 step down
        QCOMPARE(changed.size(), 4);
        QCOMPARE(span(3), std::pair(qint64(0), qint64(3)));
    }

    // What the root view does when the window hides mid-drag: the drag ends, and the rest of that press is no
    // longer a drag.
    void dragEndedElsewhereDropsThePress()
    {
        Drag drag;
        QSignalSpy cancelled(&drag.controller, &PromptDragController::dragCancelled);
        drag.pressAndMove(0, { QPointF(0, 100) });
        QCOMPARE(drag.store().dragTargetIndex(), std::optional<qint64>(1));

        drag.store().finishDragging();
        QCOMPARE(cancelled.size(), 1);
        QCOMPARE(cancelled.at(0).at(0).toReal(), 100.0);
        QVERIFY(!drag.controller.hasPress());
        QCOMPARE(drag.controller.translation(), 0.0);

        drag.controller.moveTo(start + QPointF(0, 200));
        QVERIFY(!drag.store().draggedPromptID());
        drag.controller.release();
        QCOMPARE(drag.titles(), fiveTitles);
    }

    void cancelEndsTheDragWithoutMoving()
    {
        Drag drag;
        QSignalSpy committed(&drag.controller, &PromptDragController::committed);
        drag.pressAndMove(1, { QPointF(0, 200) });
        QVERIFY(drag.store().draggedPromptID());
        drag.controller.cancel();
        QVERIFY(!drag.store().draggedPromptID());
        QVERIFY(!drag.controller.hasPress());
        QCOMPARE(committed.size(), 0);
        QCOMPARE(drag.titles(), fiveTitles);
    }

    // A hidden window gets no release: the press is forgotten, the store's drag is left to whoever hid it.
    void forgetLeavesTheStoreDragAlone()
    {
        Drag drag;
        drag.pressAndMove(1, { QPointF(0, 200) });
        drag.controller.forget();
        QVERIFY(!drag.controller.hasPress());
        QCOMPARE(drag.store().draggedPromptID(), std::optional<QUuid>(drag.idAt(1)));
        drag.controller.release();
        QCOMPARE(drag.titles(), fiveTitles);
        drag.store().finishDragging();
    }

    void deletedPromptIsNotDragged()
    {
        Drag drag;
        const QUuid doomed = drag.idAt(1);
        drag.controller.press(doomed, start);
        drag.store().deletePrompt(doomed);
        drag.controller.moveTo(start + QPointF(0, 100));
        QVERIFY(!drag.store().draggedPromptID());
        QCOMPARE(drag.controller.translation(), 0.0);
        drag.controller.release();
        QCOMPARE(drag.store().prompts().size(), 4);
    }
};

QTEST_GUILESS_MAIN(PromptDragControllerTest)
#include "tst_PromptDragController.moc"
