// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/WindowVisibilityObserver.h"
#include "support/ChildProcess.h"
#include "support/XvfbServer.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Swallows a window's Hide, Expose and deactivation events while installed, so a test can take the window away
// without the observer seeing it and then drive it with a single notification.
class SilentHiding : public QObject
{
public:
    explicit SilentHiding(QWidget* window)
        : m_window(window)
        , m_handle(window->windowHandle())
    {
        // Filters installed last run first, so this one runs before the observer's.
        m_window->installEventFilter(this);
        if (m_handle)
            m_handle->installEventFilter(this);
    }
    ~SilentHiding() override
    {
        if (m_window)
            m_window->removeEventFilter(this);
        if (m_handle)
            m_handle->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        return event->type() == QEvent::Hide || event->type() == QEvent::Expose
            || event->type() == QEvent::WindowDeactivate;
    }

private:
    QPointer<QWidget> m_window;
    QPointer<QWindow> m_handle;
};

void deactivate(QWidget* window)
{
    QEvent event(QEvent::WindowDeactivate);
    QApplication::sendEvent(window, &event);
}

bool showAndExpose(QWidget* window)
{
    window->show();
    return QTest::qWaitForWindowExposed(window);
}

} // namespace

// Real widgets on the offscreen platform; the activation change is sent by hand where the platform has none. The
// exposure change without a hide (an unmapped window) is checked on a real X server.
class tst_WindowVisibilityObserver : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanupTestCase();

    void deactivatedButStillVisibleIsNotHidden();
    void hidingFiresOnce();
    void closingFiresAtOnce();
    void everyHidingFiresAgain();
    void delayedCheckFindsTheHiddenWindow();
    void secondDeactivationRunsTheFirstCheckAtOnce();
    void attachingTheSameWindowKeepsItsState();
    void attachingNothingKeepsTheWindow();
    void aNewWindowStartsFromItsVisibility_data();
    void aNewWindowStartsFromItsVisibility();
    void aReplacedCallbackIsTheOneCalled();
    void aDestroyedWindowEndsTheWatch();
    void unmappedWindowCountsAsHidden();

private:
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<XvfbServer> m_xvfb;
    int m_calls = 0;
};

void tst_WindowVisibilityObserver::init()
{
    m_calls = 0;
    m_window = std::make_unique<QWidget>();
    m_window->resize(160, 120);
    QVERIFY(showAndExpose(m_window.get()));
}

void tst_WindowVisibilityObserver::cleanupTestCase()
{
    m_window.reset();
    m_xvfb.reset();
}

void tst_WindowVisibilityObserver::deactivatedButStillVisibleIsNotHidden()
{
    WindowVisibilityObserver observer(m_window.get(), [this] { ++m_calls; });
    deactivate(m_window.get());
    QVERIFY(observer.hasPendingCheck());
    QTRY_VERIFY(!observer.hasPendingCheck());
    QCOMPARE(m_calls, 0);
    QVERIFY(!observer.isHidden());
}

void tst_WindowVisibilityObserver::hidingFiresOnce()
{
    WindowVisibilityObserver observer(m_window.get(), [this] { ++m_calls; });
    deactivate(m_window.get());
    m_window->hide();
    QCOMPARE(m_calls, 1); // the hide itself is the exposure change, seen at once
    QVERIFY(observer.isHidden());

    // Everything else that belongs to the same hiding stays quiet: the delayed check, the expose, a close.
    QTRY_VERIFY(!observer.hasPendingCheck());
    m_window->close();
    QCoreApplication::processEvents();
    QCOMPARE(m_calls, 1);
}

void tst_WindowVisibilityObserver::closingFiresAtOnce()
{
    WindowVisibilityObserver observer(m_window.get(), [this] { ++m_calls; });
    bool visibleWhenCalled = false;
    observer.setOnHidden([&] {
        ++m_calls;
        visibleWhenCalled = m_window->isVisible();
    });
    QVERIFY(m_window->close());
    QCOMPARE(m_calls, 1);
    // The close counts before the window has even gone: no visibility test is made for it.
    QVERIFY(visibleWhenCalled);
}

void tst_WindowVisibilityObserver::everyHidingFiresAgain()
{
    WindowVisibilityObserver observer(m_window.get(), [this] { ++m_calls; });
    m_window->hide();
    QCOMPARE(m_calls, 1);
    QVERIFY(showAndExpose(m_window.get()));
    QTRY_VERIFY(!observer.isHidden()); // the expose on showing is a check that sees the window again
    m_window->hide();
    QCOMPARE(m_calls, 2);
}

void tst_WindowVisibilityObserver::delayedCheckFindsTheHiddenWindow()
{
    WindowVisibilityObserver observer(m_window.get(), [this] { ++m_calls; });
    {
        SilentHiding silent(m_window.get());
        m_window->hide();
        QCoreApplication::processEvents();
    }
    QCOMPARE(m_calls, 0);

    deactivate(m_window.get());
    QCOMPARE(m_calls, 0); // not before the delay
    QTRY_COMPARE(m_calls, 1);
    QVERIFY(observer.isHidden());
}

void tst_WindowVisibilityObserver::secondDeactivationRunsTheFirstCheckAtOnce()
{
    WindowVisibilityObserver observer(m_window.get(), [this] { ++m_calls; });
    deactivate(m_window.get());
    QVERIFY(observer.hasPendingCheck());
    {
        SilentHiding silent(m_window.get());
        m_window->hide();
        QCoreApplication::processEvents();
    }
    QCOMPARE(m_calls, 0);

    // The pending check is cut short and runs now; it finds the window gone. A fresh check is queued behind it.
    deactivate(m_window.get());
    QCOMPARE(m_calls, 1);
    QVERIFY(observer.hasPendingCheck());
    QTRY_VERIFY(!observer.hasPendingCheck());
    QCOMPARE(m_calls, 1);
}

void tst_WindowVisibilityObserver::attachingTheSameWindowKeepsItsState()
{
    WindowVisibilityObserver observer(m_window.get(), [this] { ++m_calls; });
    {
        SilentHiding silent(m_window.get());
        m_window->hide();
        QCoreApplication::processEvents();
    }
    // Re-attaching would start over from "not visible" and so swallow this hiding.
    observer.attach(m_window.get());
    QVERIFY(!observer.isHidden());
    observer.windowOcclusionChanged();
    QCOMPARE(m_calls, 1);

    // Registered once: one hiding, one notification of each kind, one call.
    QVERIFY(showAndExpose(m_window.get()));
    QTRY_VERIFY(!observer.isHidden());
    observer.attach(m_window.get());
    m_window->hide();
    QCOMPARE(m_calls, 2);
}

void tst_WindowVisibilityObserver::attachingNothingKeepsTheWindow()
{
    WindowVisibilityObserver observer(m_window.get(), [this] { ++m_calls; });
    observer.attach(nullptr);
    QCOMPARE(observer.observedWindow(), m_window.get());
    m_window->hide();
    QCOMPARE(m_calls, 1);
}

void tst_WindowVisibilityObserver::aNewWindowStartsFromItsVisibility_data()
{
    QTest::addColumn<bool>("newWindowShown");
    QTest::newRow("visible window") << true;
    QTest::newRow("window not shown yet") << false;
}

void tst_WindowVisibilityObserver::aNewWindowStartsFromItsVisibility()
{
    QFETCH(bool, newWindowShown);
    WindowVisibilityObserver observer(m_window.get(), [this] { ++m_calls; });
    QWidget other;
    other.resize(100, 80);
    if (newWindowShown)
        QVERIFY(showAndExpose(&other));

    // Attaching a child means its window.
    auto* child = new QWidget(&other);
    observer.attach(child);
    QCOMPARE(observer.observedWindow(), &other);
    QCOMPARE(observer.isHidden(), !newWindowShown);

    // The old window is no longer watched.
    m_window->hide();
    QCOMPARE(m_calls, 0);

    if (!newWindowShown) {
        QVERIFY(showAndExpose(&other));
        QTRY_VERIFY(!observer.isHidden());
    }
    other.hide();
    QCOMPARE(m_calls, 1);
}

void tst_WindowVisibilityObserver::aReplacedCallbackIsTheOneCalled()
{
    int oldCalls = 0;
    WindowVisibilityObserver observer(m_window.get(), [&] { ++oldCalls; });
    observer.setOnHidden([this] { ++m_calls; });
    m_window->hide();
    QCOMPARE(oldCalls, 0);
    QCOMPARE(m_calls, 1);
}

void tst_WindowVisibilityObserver::aDestroyedWindowEndsTheWatch()
{
    WindowVisibilityObserver observer(m_window.get(), [this] { ++m_calls; });
    {
        SilentHiding silent(m_window.get());
        deactivate(m_window.get());
        m_window.reset();
    }
    QCOMPARE(observer.observedWindow(), nullptr);
    // The pending check finds no window and does nothing.
    QTRY_VERIFY(!observer.hasPendingCheck());
    QCOMPARE(m_calls, 0);
}

void tst_WindowVisibilityObserver::unmappedWindowCountsAsHidden()
{
    if (QGuiApplication::platformName() != "xcb"_L1) {
        if (!ChildProcess::isInstalled(u"Xvfb"_s) || !ChildProcess::isInstalled(u"xdotool"_s))
            QSKIP("Xvfb or xdotool is not installed (packages xvfb, xdotool); exposure on X11 is not checked");
        m_xvfb = std::make_unique<XvfbServer>(QSize(800, 600));
        QVERIFY2(m_xvfb->isRunning(), qPrintable(m_xvfb->errorOutput()));
        const auto result = m_xvfb->runTestFunction(u"unmappedWindowCountsAsHidden"_s);
        QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.output));
        return;
    }

    // On X11: the window is unmapped behind the toolkit's back (as a window manager does when it minimises or
    // moves a window to another workspace). The widget still says it is visible; only its exposure changes.
    WindowVisibilityObserver observer(m_window.get(), [this] { ++m_calls; });
    const QString id = QString::number(m_window->winId());
    const auto xdotool = [](const QString& command, const QString& window) {
        return QProcess::execute(u"xdotool"_s, { command, window }) == 0;
    };

    QVERIFY(xdotool(u"windowunmap"_s, id));
    QTRY_COMPARE(m_calls, 1);
    QVERIFY(m_window->isVisible());

    QVERIFY(xdotool(u"windowmap"_s, id));
    QTRY_VERIFY(!observer.isHidden());
    QVERIFY(xdotool(u"windowunmap"_s, id));
    QTRY_COMPARE(m_calls, 2);
}

QTEST_MAIN(tst_WindowVisibilityObserver)
#include "tst_WindowVisibilityObserver.moc"
