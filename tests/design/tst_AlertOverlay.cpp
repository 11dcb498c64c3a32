// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "design/AlertOverlay.h"
#include "design/FloatingScrollIndicator.h"
#include "design/LanternTheme.h"
#include "design/MessageAlert.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalSpy>
#include <QTextEdit>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestAlertOverlay : public QObject
{
    Q_OBJECT

private slots:
    void answers_data();
    void answers();
    void nothingTypedReachesTheScreenUnderneath();
    void tabStaysWithTheButtonsAndTheFocusGoesBack();
    void coversItsParentWithTheCardInTheMiddle();
    void messageIsPlainText();
    void longMessageScrollsInsideTheWindow();
    void isAModalDialogNamedByItsTitle();
};

namespace {

// A screen-sized window with a field that has the keyboard, its own Return and Escape shortcuts (as the screens
// have), and an alert asking "Replace Everything?" with "Cancel" (the cancel answer) and "Replace".
class Screen : public QWidget
{
public:
    explicit Screen(bool replaceIsDefault = true)
        : field(new QLineEdit(this))
        , alert(new MessageAlert(MessageAlert::Tone::destructive, this))
    {
        setPalette(LanternTheme::palette(LanternColorScheme::light));
        resize(460, 640);
        field->setGeometry(20, 20, 200, 30);
        for (const Qt::Key key : { Qt::Key_Return, Qt::Key_Escape }) {
            auto* shortcut = new QShortcut(QKeySequence(key), this);
            connect(shortcut, &QShortcut::activated, this, [this, key] { shortcutsFired.append(key); });
        }
        alert->setTitle(u"Replace Everything?"_s);
        alert->setMessage(u"The list is replaced by the file's."_s);
        cancel = alert->addButton(u"Cancel"_s, AlertButton::Style::bordered);
        replace = alert->addButton(u"Replace"_s, AlertButton::Style::destructive);
        alert->setCancelButton(cancel);
        alert->setDefaultButton(replaceIsDefault ? replace : cancel);
        QObject::connect(alert, &MessageAlert::finished, alert,
                         [this](AlertButton* button) { answers.append(button ? button->text() : u"none"_s); });
    }

    bool showWithFieldFocused()
    {
        show();
        QApplication::setActiveWindow(this);
        if (!QTest::qWaitForWindowActive(this))
            return false;
        field->setFocus(Qt::OtherFocusReason);
        alert->present();
        return alert->isVisible() && alert->hasFocus();
    }

    QLineEdit* field;
    MessageAlert* alert;
    AlertButton* cancel = nullptr;
    AlertButton* replace = nullptr;
    QStringList answers;
    QList<Qt::Key> shortcutsFired;
    QList<int> keysReachingScreen;

protected:
    void keyPressEvent(QKeyEvent* event) override { keysReachingScreen.append(event->key()); }
};

} // namespace

void TestAlertOverlay::answers_data()
{
    QTest::addColumn<bool>("replaceIsDefault");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("answer");

    // Return is the default answer while no button has the focus, and the focused button's once one has it.
    QTest::newRow("Return, default Replace") << true << u"return"_s << u"Replace"_s;
    QTest::newRow("Return, default Cancel") << false << u"return"_s << u"Cancel"_s;
    QTest::newRow("keypad Enter, default Replace") << true << u"enter"_s << u"Replace"_s;
    QTest::newRow("Return on Cancel (Tab), default Replace") << true << u"tab, return"_s << u"Cancel"_s;
    QTest::newRow("Return on Replace (Tab twice), default Cancel") << false << u"tab, tab, return"_s << u"Replace"_s;
    QTest::newRow("Space on Cancel (Tab)") << true << u"tab, space"_s << u"Cancel"_s;
    // Escape and the scrim always cancel, wherever the focus is.
    QTest::newRow("Escape") << true << u"escape"_s << u"Cancel"_s;
    QTest::newRow("Escape on Replace (Tab twice)") << true << u"tab, tab, escape"_s << u"Cancel"_s;
    QTest::newRow("click on the scrim") << true << u"scrim"_s << u"Cancel"_s;
    QTest::newRow("click on Replace") << false << u"click replace"_s << u"Replace"_s;
    QTest::newRow("click on Cancel") << true << u"click cancel"_s << u"Cancel"_s;
}

void TestAlertOverlay::answers()
{
    QFETCH(bool, replaceIsDefault);
    QFETCH(QString, how);
    QFETCH(QString, answer);
    Screen screen(replaceIsDefault);
    QVERIFY(screen.showWithFieldFocused());

    for (const QString& step : how.split(u", "_s)) {
        QWidget* focused = QApplication::focusWidget();
        if (step == u"return")
            QTest::keyClick(focused, Qt::Key_Return);
        else if (step == u"enter")
            QTest::keyClick(focused, Qt::Key_Enter, Qt::KeypadModifier);
        else if (step == u"tab")
            QTest::keyClick(focused, Qt::Key_Tab);
        else if (step == u"space")
            QTest::keyClick(focused, Qt::Key_Space);
        else if (step == u"escape")
            QTest::keyClick(focused, Qt::Key_Escape);
        else if (step == u"scrim")
            QTest::mouseClick(screen.alert, Qt::LeftButton, {}, QPoint(10, 10));
        else if (step == u"click replace")
            QTest::mouseClick(screen.replace, Qt::LeftButton);
        else if (step == u"click cancel")
            QTest::mouseClick(screen.cancel, Qt::LeftButton);
        else
            QFAIL(qPrintable(step));
    }

    QCOMPARE(screen.answers, QStringList { answer });
    QVERIFY(!screen.alert->isVisible());
    // The keyboard is back in the field it was taken from.
    QCOMPARE(QApplication::focusWidget(), screen.field);
}

void TestAlertOverlay::nothingTypedReachesTheScreenUnderneath()
{
    Screen screen;
    QVERIFY(screen.showWithFieldFocused());
    QWidget* card = screen.alert->card();

    // A click on the card is no answer.
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() / 2, 12));
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(20, card->height() / 2));
    // Keys the alert has no use for are swallowed too.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ShiftModifier);
    QVERIFY(screen.alert->isVisible());
    QVERIFY(screen.answers.isEmpty());
    QCOMPARE(screen.field->text(), QString());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCOMPARE(screen.answers, QStringList { u"Cancel"_s });
    // The screen's own Return and Escape stayed silent while the alert was up.
    QVERIFY(screen.shortcutsFired.isEmpty());
    QVERIFY(screen.keysReachingScreen.isEmpty());
}

void TestAlertOverlay::tabStaysWithTheButtonsAndTheFocusGoesBack()
{
    Screen screen;
    QVERIFY(screen.showWithFieldFocused());

    const QList<QWidget*> forward { screen.cancel, screen.replace, screen.cancel, screen.replace };
    for (QWidget* expected : forward) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), expected);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), screen.cancel);

    // Hidden by its owner rather than answered: the focus goes back all the same.
    screen.alert->dismiss();
    QVERIFY(!screen.alert->isVisible());
    QCOMPARE(QApplication::focusWidget(), screen.field);
    QVERIFY(screen.answers.isEmpty());
}

void TestAlertOverlay::coversItsParentWithTheCardInTheMiddle()
{
    Screen screen;
    QVERIFY(screen.showWithFieldFocused());
    const auto checkPlacement = [&] {
        QCOMPARE(screen.alert->geometry(), screen.rect());
        const QRect card = screen.alert->card()->geometry();
        QCOMPARE(card.width(), AlertOverlay::cardWidth);
        // Equal room on the left and the right, above and below (to the pixel the halving leaves).
        QVERIFY(qAbs(card.left() - (screen.width() - 1 - card.right())) <= 1);
        QVERIFY(qAbs(card.top() - (screen.height() - 1 - card.bottom())) <= 1);
    };
    checkPlacement();
    screen.resize(520, 500);
    QTRY_COMPARE(screen.alert->size(), screen.size());
    checkPlacement();
}

void TestAlertOverlay::messageIsPlainText()
{
    Screen screen;
    const QString message = u"Cannot write <b>~/.config/autostart</b>: Permission denied & more"_s;
    screen.alert->setMessage(message);
    QVERIFY(screen.showWithFieldFocused());
    QCOMPARE(screen.alert->message(), message);
    // Shown as written, never read as markup.
    QCOMPARE(screen.alert->messageView()->toPlainText(), message);
    QCOMPARE(screen.alert->title(), u"Replace Everything?"_s);
}

void TestAlertOverlay::longMessageScrollsInsideTheWindow()
{
    Screen screen;
    QVERIFY(screen.showWithFieldFocused());
    QTextEdit* text = screen.alert->messageView();
    auto* indicator = text->findChild<FloatingScrollIndicator*>();
    QVERIFY(indicator);
    const int shortCardHeight = screen.alert->card()->height();
    QVERIFY(!indicator->isVisible());

    // Many long paths, each one word: wrapped anywhere, and far taller than the window.
    QStringList lines;
    for (int i = 0; i < 40; ++i)
        lines.append(u"/home/someone/.local/state/Quillbox/unsaved-prompts-2026-03-%1T09-41-07.json"_s.arg(i));
    screen.alert->setMessage(lines.join(u'\n'));

    const QRect card = screen.alert->card()->geometry();
    QVERIFY(card.height() > shortCardHeight);
    QVERIFY2(card.top() >= AlertOverlay::scrimMargin && card.bottom() < screen.height() - AlertOverlay::scrimMargin,
             "the card stays inside the window");
    // The buttons stay on the card, below the message.
    QVERIFY(card.contains(QRect(screen.replace->mapTo(screen.alert, QPoint()), screen.replace->size())));
    QTRY_VERIFY(indicator->isVisible());
    QVERIFY(!text->verticalScrollBar()->isVisible());
    QVERIFY(text->verticalScrollBar()->maximum() > 0);
    // No line runs off the card sideways.
    QCOMPARE(text->horizontalScrollBar()->maximum(), 0);

    // Short again: the whole message shows, with nothing to scroll.
    screen.alert->setMessage(u"Done."_s);
    QCOMPARE(screen.alert->card()->height(), shortCardHeight);
    QTRY_VERIFY(!indicator->isVisible());
}

void TestAlertOverlay::isAModalDialogNamedByItsTitle()
{
    Screen screen;
    QVERIFY(screen.showWithFieldFocused());
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(screen.alert);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::Dialog);
    QVERIFY(accessible->state().modal);
    QCOMPARE(accessible->text(QAccessible::Name), u"Replace Everything?"_s);
}

QTEST_MAIN(TestAlertOverlay)
#include "tst_AlertOverlay.moc"
