// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/MenuBarWindowController.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QTest>
#include <QWidget>
#include <memory>

namespace {

class CountingWindow : public QWidget
{
public:
    int closeEvents = 0;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        ++closeEvents;
        QWidget::closeEvent(event);
    }
};

// Records, when the event loop gets to it, whether the window was visible then.
void recordVisibilityLater(QWidget* window, std::optional<bool>* seen)
{
    QMetaObject::invokeMethod(
        qApp, [window, seen] { *seen = window->isVisible(); }, Qt::QueuedConnection);
}

} // namespace

// dismiss() with real widgets on the offscreen platform.
class tst_MenuBarWindowController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void hidesTheActiveWindowOneTurnLater();
    void doesNothingWithoutAnActiveWindow();
    void fallsBackToTheRegisteredPopup();
};

void tst_MenuBarWindowController::cleanup()
{
    QApplication::setActiveWindow(nullptr);
}

void tst_MenuBarWindowController::hidesTheActiveWindowOneTurnLater()
{
    QPointer<CountingWindow> window = new CountingWindow;
    window->setAttribute(Qt::WA_DeleteOnClose); // a close would delete it: the test would notice
    window->resize(200, 150);
    window->show();
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));

    std::optional<bool> before;
    std::optional<bool> after;
    MenuBarWindowController controller;
    recordVisibilityLater(window, &before);
    controller.dismiss();
    recordVisibilityLater(window, &after);
    QVERIFY(window->isVisible()); // nothing at once: the caller finishes its work first

    QTRY_VERIFY(after.has_value());
    QCOMPARE(before, std::optional(true));
    QCOMPARE(after, std::optional(false));
    QVERIFY(window);
    QCOMPARE(window->closeEvents, 0);

    // Hidden, not closed: it can be shown again.
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    delete window;
}

void tst_MenuBarWindowController::doesNothingWithoutAnActiveWindow()
{
    QWidget window;
    window.resize(200, 150);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(nullptr);
    QVERIFY(!QApplication::activeWindow());

    std::optional<bool> after;
    MenuBarWindowController controller;
    controller.dismiss();
    recordVisibilityLater(&window, &after);
    QTRY_VERIFY(after.has_value());
    QCOMPARE(after, std::optional(true));
}

void tst_MenuBarWindowController::fallsBackToTheRegisteredPopup()
{
    QWidget popup;
    popup.resize(200, 150);
    popup.show();
    QVERIFY(QTest::qWaitForWindowExposed(&popup));
    QApplication::setActiveWindow(nullptr);
    // Registering a child registers its window.
    auto* content = new QWidget(&popup);
    MenuBarWindowController controller;
    controller.setPopupWindow(content);
    QCOMPARE(controller.popupWindow(), &popup);

    controller.dismiss();
    QTRY_VERIFY(!popup.isVisible());
}

QTEST_MAIN(tst_MenuBarWindowController)
#include "tst_MenuBarWindowController.moc"
