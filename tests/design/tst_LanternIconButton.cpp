// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DesignTestSupport.h"
#include "design/LanternIconButton.h"
#include "design/LanternTheme.h"

#include <QAccessible>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

using namespace DesignTest;
using namespace Qt::StringLiterals;

// Shows a real icon button in a small window and checks its press animation, its clickable area,
// how it treats keyboard focus and keys, and what it reports to accessibility. Each test builds
// its own Host, so no window or focus state passes from one test to the next. The animation test
// grabs pixels at rest, while pressed and after release, and compares them with one another and
// with the scheme's window colour. The click and key tests count signals through a spy that is
// connected before the input is sent.
class TestLanternIconButton : public QObject
{
    Q_OBJECT

private slots:
    void pressShrinksAndDimsThenReturns_data();
    void pressShrinksAndDimsThenReturns();
    void wholeSquareIsClickable_data();
    void wholeSquareIsClickable();
    void clickLeavesKeyboardFocusAlone();
    void focusedButtonAnswersReturnAndSpace_data();
    void focusedButtonAnswersReturnAndSpace();
    void isAnAccessiblePushButton();
};

namespace {

struct Host
{
    // Declared before the button because the constructor's initialiser passes its address as the
    // button's parent. The window owns the button and deletes it, so the pointer below needs no
    // delete.
    QWidget window;
    LanternIconButton* button;

    explicit Host(LanternColorScheme scheme)
        : button(new LanternIconButton(u"gearshape"_s, u"Settings"_s, &window))
    {
        window.setPalette(LanternTheme::palette(scheme));
        window.setAutoFillBackground(true);
        window.resize(70, 70);
        // With the 30 by 30 button at (20, 20) in a 70 by 70 window, 20 points of bare window
        // remain on each side, and button point (x, y) is window point (20 + x, 20 + y).
        button->move(20, 20);
        window.show();
    }

    // A glass pixel away from the symbol, in window coordinates.
    QColor glassPixel() { return pixel(window.grab().toImage(), 20 + 5, 20 + 15); }
    // The button's left edge: glass and border at rest, nearly uncovered once shrunk.
    QColor edgePixel() { return pixel(window.grab().toImage(), 20, 20 + 15); }
};

} // namespace

void TestLanternIconButton::pressShrinksAndDimsThenReturns_data()
{
    QTest::addColumn<LanternColorScheme>("scheme");
    QTest::newRow("light") << LanternColorScheme::light;
    QTest::newRow("dark") << LanternColorScheme::dark;
}

void TestLanternIconButton::pressShrinksAndDimsThenReturns()
{
    QFETCH(LanternColorScheme, scheme);
    Host host(scheme);
    const QColor window = LanternTheme::windowBackground(scheme);
    const QColor restingGlass = host.glassPixel();
    const QColor restingEdge = host.edgePixel();
    QSignalSpy finished(host.button, &LanternIconButton::pressAnimationFinished);

    QTest::mousePress(host.button, Qt::LeftButton, {}, QPoint(15, 15));
    // Runs the event loop until the animation reports its end. Scale, opacity and pixels are read
    // only afterwards, since values taken midway would depend on timing.
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(host.button->currentScale(), 0.94);
    QCOMPARE(host.button->currentOpacity(), 0.82);

    // Drawn at 0.82 over the window: each channel moves 82% of the way from the window to the resting glass.
    const QColor pressedGlass = host.glassPixel();
    // For example, a resting channel of 200 over a window channel of 240 gives 240 + 0.82 * (200 -
    // 240) = 207.2, which rounds to 207.
    const auto dimmed = [&](int rest, int back) { return back + 0.82 * (rest - back); };
    const QColor expected(qRound(dimmed(restingGlass.red(), window.red())),
                          qRound(dimmed(restingGlass.green(), window.green())),
                          qRound(dimmed(restingGlass.blue(), window.blue())));
    QCOMPARE_COLOR(pressedGlass, expected, 3);
    // Shrunk by 0.9 points on each side: the edge column is almost bare window now.
    const QColor pressedEdge = host.edgePixel();
    // At scale 0.94 the 30-point square is 28.2 wide, so about a tenth of the edge column stays
    // covered. Red or blue must come at least 7 levels closer to the window colour; either channel
    // is enough, because glass and window may differ little in the other.
    QVERIFY2(std::abs(pressedEdge.red() - window.red()) + 6 < std::abs(restingEdge.red() - window.red())
                 || std::abs(pressedEdge.blue() - window.blue()) + 6 < std::abs(restingEdge.blue() - window.blue()),
             qPrintable(u"resting %1, pressed %2"_s.arg(describe(restingEdge), describe(pressedEdge))));

    QTest::mouseRelease(host.button, Qt::LeftButton, {}, QPoint(15, 15));
    // The spy keeps counting across both phases: the press accounted for the first signal, and the
    // release must add exactly one more.
    QTRY_COMPARE(finished.count(), 2);
    QCOMPARE(host.button->currentScale(), 1.0);
    QCOMPARE(host.button->currentOpacity(), 1.0);
    QCOMPARE_COLOR(host.glassPixel(), restingGlass, 1);
    QCOMPARE_COLOR(host.edgePixel(), restingEdge, 1);
}

void TestLanternIconButton::wholeSquareIsClickable_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::newRow("on the symbol") << QPoint(15, 15);
    QTest::newRow("top-left corner, no ink there") << QPoint(0, 0);
    QTest::newRow("bottom-right corner, no ink there") << QPoint(29, 29);
}

void TestLanternIconButton::wholeSquareIsClickable()
{
    QFETCH(QPoint, point);
    Host host(LanternColorScheme::light);
    // Fixes the size that the data rows rely on: in a 30-point square, 0 and 29 are the first and
    // last clickable coordinates.
    QCOMPARE(host.button->size(), QSize(30, 30));
    QSignalSpy clicked(host.button, &QAbstractButton::clicked);
    QTest::mouseClick(host.button, Qt::LeftButton, {}, point);
    QCOMPARE(clicked.count(), 1);
}

void TestLanternIconButton::clickLeavesKeyboardFocusAlone()
{
    Host host(LanternColorScheme::light);
    auto* field = new QLineEdit(&host.window);
    field->setGeometry(0, 0, 20, 20);
    // Needed because the window is already visible: a child added after its parent was shown stays
    // hidden, and a hidden field cannot take focus.
    field->show();
    host.window.activateWindow();
    // hasFocus() is true only inside the active window, so activation has to finish before the
    // focus checks mean anything.
    QVERIFY(QTest::qWaitForWindowActive(&host.window));
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());

    QTest::mouseClick(host.button, Qt::LeftButton, {}, QPoint(15, 15));
    QVERIFY(field->hasFocus());
    QVERIFY(!host.button->hasFocus());
}

void TestLanternIconButton::focusedButtonAnswersReturnAndSpace_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("presses");
    QTest::newRow("Return") << int(Qt::Key_Return) << true;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << true;
    QTest::newRow("Space") << int(Qt::Key_Space) << true;
    QTest::newRow("a letter") << int(Qt::Key_A) << false;
}

void TestLanternIconButton::focusedButtonAnswersReturnAndSpace()
{
    QFETCH(int, key);
    QFETCH(bool, presses);
    Host host(LanternColorScheme::light);
    host.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&host.window));
    host.button->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(host.button->hasFocus());
    QSignalSpy clicked(host.button, &QAbstractButton::clicked);

    QTest::keyClick(host.button, Qt::Key(key));

    // A click may arrive after keyClick() returns, so the pressing rows wait for it.
    if (presses)
        QTRY_COMPARE(clicked.count(), 1);
    else
        QCOMPARE(clicked.count(), 0);
}

void TestLanternIconButton::isAnAccessiblePushButton()
{
    Host host(LanternColorScheme::light);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(host.button);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::Button);
    // The name has to be the label given as the second constructor argument in Host, not the
    // symbol name.
    QCOMPARE(accessible->text(QAccessible::Name), u"Settings"_s);
}

QTEST_MAIN(TestLanternIconButton)
#include "tst_LanternIconButton.moc"
