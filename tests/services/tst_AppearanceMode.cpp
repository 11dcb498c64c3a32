// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FakeDesktopPortal.h"
#include "design/LanternTheme.h"
#include "services/AppAppearanceController.h"
#include "services/AppearanceMode.h"
#include "services/DesktopColorSchemeMonitor.h"
#include "support/ChildProcess.h"
#include "support/PrivateSessionBus.h"

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>

using namespace Qt::StringLiterals;

// Reading the stored mode, and applying a mode to real windows on the offscreen platform.
class tst_AppearanceMode : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void readsStoredText_data();
    void readsStoredText();
    void rawValuesRoundTrip();
    void pickerOrderIsSystemLightDark();

    void forcesTheActiveWindowsScheme_data();
    void forcesTheActiveWindowsScheme();
    void systemTakesTheDesktopsScheme();
    void changesNothingWithoutAnActiveWindow();
    void touchesOnlyTheActiveWindow();
    void systemWindowsFollowTheDesktop();

private:
    // A window with a child, shown and made the active window.
    std::unique_ptr<QWidget> showActiveWindow();

    // Owned here, while the controller is only handed a raw pointer; cleanup() has to detach it
    // before the monitor is destroyed.
    std::unique_ptr<DesktopColorSchemeMonitor> m_monitor;
};

void tst_AppearanceMode::init()
{
    // A desktop that prefers dark and has no portal, so "system" differs from the light default palette.
    m_monitor = std::make_unique<DesktopColorSchemeMonitor>(QDBusConnection(u"tst-appearance-no-bus"_s),
                                                            LanternColorScheme::dark);
    AppAppearanceController::setDesktopMonitor(m_monitor.get());
}

// Runs after each test function and data row, also when the test failed, so the controller does
// not carry a monitor into the next one.
void tst_AppearanceMode::cleanup()
{
    // Detach first, destroy second: the other way round the controller would for a moment hold a
    // pointer to a deleted monitor.
    AppAppearanceController::setDesktopMonitor(nullptr);
    m_monitor.reset();
}

// Returns null if the window does not become active in time. QVERIFY cannot be used in a function
// that returns a value, so each caller checks the pointer itself. The caller owns the window,
// which closes when the pointer goes out of scope.
std::unique_ptr<QWidget> tst_AppearanceMode::showActiveWindow()
{
    auto window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window.get());
    // The layout makes the label a child of the window, so the window deletes it and findChild()
    // can find it.
    layout->addWidget(new QLabel(u"Quillbox"_s));
    window->resize(200, 120);
    window->show();
    QApplication::setActiveWindow(window.get());
    // Activation arrives through the event loop. Without this wait, apply() could run while there
    // is still no active window and change nothing.
    if (!QTest::qWaitForWindowActive(window.get()))
        return nullptr;
    return window;
}

void tst_AppearanceMode::readsStoredText_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<AppearanceMode>("expected");

    QTest::newRow("system") << u"system"_s << AppearanceMode::system;
    QTest::newRow("light") << u"light"_s << AppearanceMode::light;
    QTest::newRow("dark") << u"dark"_s << AppearanceMode::dark;
    // This row and the next three show that the text is compared exactly: no case folding, no
    // trimming, and system for anything else.
    QTest::newRow("capitalised is not a match") << u"Dark"_s << AppearanceMode::system;
    QTest::newRow("upper case is not a match") << u"LIGHT"_s << AppearanceMode::system;
    QTest::newRow("surrounding space is not trimmed") << u" dark"_s << AppearanceMode::system;
    QTest::newRow("unknown word") << u"sepia"_s << AppearanceMode::system;
    QTest::newRow("empty text") << QString() << AppearanceMode::system;
}

void tst_AppearanceMode::readsStoredText()
{
    QFETCH(QString, stored);
    QFETCH(AppearanceMode, expected);
    QCOMPARE(appearanceModeFromRawValue(stored), expected);
}

void tst_AppearanceMode::rawValuesRoundTrip()
{
    // Text that is not recognised reads as system, so light or dark would come back as the wrong
    // mode if writing and reading disagreed on a word.
    for (AppearanceMode mode : allCases())
        QCOMPARE(appearanceModeFromRawValue(rawValue(mode)), mode);
}

void tst_AppearanceMode::pickerOrderIsSystemLightDark()
{
    QStringList titles;
    for (AppearanceMode mode : allCases())
        titles << title(mode);
    // The extra parentheses keep the commas of the list from being taken as macro arguments.
    QCOMPARE(titles, (QStringList { u"System"_s, u"Light"_s, u"Dark"_s }));
}

void tst_AppearanceMode::forcesTheActiveWindowsScheme_data()
{
    QTest::addColumn<AppearanceMode>("first");
    QTest::addColumn<AppearanceMode>("second");
    QTest::addColumn<LanternColorScheme>("expected");

    // Applying the same mode twice must leave the same result as applying it once.
    QTest::newRow("dark") << AppearanceMode::dark << AppearanceMode::dark << LanternColorScheme::dark;
    // The second mode replaces the first completely, in either direction.
    QTest::newRow("dark then light") << AppearanceMode::dark << AppearanceMode::light << LanternColorScheme::light;
    QTest::newRow("light then dark") << AppearanceMode::light << AppearanceMode::dark << LanternColorScheme::dark;
}

void tst_AppearanceMode::forcesTheActiveWindowsScheme()
{
    QFETCH(AppearanceMode, first);
    QFETCH(AppearanceMode, second);
    QFETCH(LanternColorScheme, expected);
    const auto window = showActiveWindow();
    QVERIFY(window);
    auto* label = window->findChild<QLabel*>();

    AppAppearanceController::apply(first);
    AppAppearanceController::apply(second);

    QCOMPARE(LanternTheme::colorScheme(window.get()), expected);
    // Compares the full palette, not just whether it counts as light or dark.
    QCOMPARE(window->palette(), LanternTheme::palette(expected));
    // Children draw from the window's palette.
    QCOMPARE(LanternTheme::colorScheme(label), expected);
    // The window remembers the last mode applied to it, not the first.
    QCOMPARE(AppAppearanceController::appliedMode(window.get()), second);
}

void tst_AppearanceMode::systemTakesTheDesktopsScheme()
{
    const auto window = showActiveWindow();
    QVERIFY(window);

    // Starting from forced light makes the next step telling: both the old state and the default
    // palette are light, so dark can only come from the monitor set in init().
    AppAppearanceController::apply(AppearanceMode::light);
    QCOMPARE(LanternTheme::colorScheme(window.get()), LanternColorScheme::light);
    AppAppearanceController::apply(AppearanceMode::system);
    QCOMPARE(LanternTheme::colorScheme(window.get()), LanternColorScheme::dark);
    // The mode kept is system itself, not the dark it currently resolves to.
    QCOMPARE(AppAppearanceController::appliedMode(window.get()), AppearanceMode::system);
}

void tst_AppearanceMode::changesNothingWithoutAnActiveWindow()
{
    QWidget window;
    window.resize(200, 120);
    // The precondition of this test: windows of earlier tests are gone, and this one has not been
    // shown yet.
    QVERIFY(!QApplication::activeWindow());
    const QPalette before = window.palette();

    AppAppearanceController::apply(AppearanceMode::dark);
    QCOMPARE(window.palette(), before);

    // The next apply once the window is active (the root view applies each time it is shown) takes effect.
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    AppAppearanceController::apply(AppearanceMode::dark);
    QCOMPARE(LanternTheme::colorScheme(&window), LanternColorScheme::dark);
}

void tst_AppearanceMode::touchesOnlyTheActiveWindow()
{
    // Shown but not active once the second window takes over, so it stands for any other open
    // window of the application.
    QWidget other;
    other.resize(100, 100);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    // Taken before apply() runs, as the reference for the comparison below.
    const QPalette otherBefore = other.palette();
    const auto window = showActiveWindow();
    QVERIFY(window);

    AppAppearanceController::apply(AppearanceMode::dark);
    QCOMPARE(LanternTheme::colorScheme(window.get()), LanternColorScheme::dark);
    QCOMPARE(other.palette(), otherBefore);
    // The application palette stays what the platform gave; only the window has its own.
    QCOMPARE(LanternTheme::colorSchemeOf(QApplication::palette()), LanternColorScheme::light);
}

void tst_AppearanceMode::systemWindowsFollowTheDesktop()
{
    // Without the daemon only this function is skipped; the other tests here need no bus.
    if (!ChildProcess::isInstalled(u"dbus-daemon"_s))
        QSKIP("dbus-daemon is not installed (package dbus); following the desktop needs a private session bus");
    // Declared outside the inner block so the daemon outlives the portal, the monitor and the
    // connections that use it.
    PrivateSessionBus bus;
    QVERIFY2(bus.isRunning(), qPrintable(bus.errorOutput()));
    {
        const QDBusConnection portalBus = QDBusConnection::connectToBus(bus.address(), u"tst-appearance-portal"_s);
        // Two separately named connections make the portal and the application two clients that
        // talk through the daemon, as they would on a desktop.
        const QDBusConnection appBus = QDBusConnection::connectToBus(bus.address(), u"tst-appearance-app"_s);
        FakeDesktopPortal portal(portalBus);
        QVERIFY(portal.isRegistered());
        // 2 means "prefer light". It is set before the monitor is built, because the monitor
        // starts reading right away, and it differs from the dark fallback so the two can be told
        // apart.
        portal.colorScheme = 2;
        DesktopColorSchemeMonitor monitor(appBus, LanternColorScheme::dark);
        QSignalSpy finished(&monitor, &DesktopColorSchemeMonitor::readFinished);
        // Until the reply has arrived the monitor still reports the dark fallback, and the check
        // on the following window would fail.
        QTRY_COMPARE(finished.count(), 1);
        // Takes the place of the monitor from init(), which stays alive but is not consulted any
        // more.
        AppAppearanceController::setDesktopMonitor(&monitor);

        const auto forced = showActiveWindow();
        QVERIFY(forced);
        AppAppearanceController::apply(AppearanceMode::light);
        // The new window becomes the active one, so the next apply() reaches it and leaves the
        // first window forced to light.
        const auto following = showActiveWindow();
        QVERIFY(following);
        AppAppearanceController::apply(AppearanceMode::system);
        QCOMPARE(LanternTheme::colorScheme(following.get()), LanternColorScheme::light);

        portal.changeSetting(u"org.freedesktop.appearance"_s, u"color-scheme"_s, 1);
        // The change travels over the bus, so it has to be waited for. Once this window is dark,
        // the forced one can be checked for having stayed light.
        QTRY_COMPARE(LanternTheme::colorScheme(following.get()), LanternColorScheme::dark);
        QCOMPARE(LanternTheme::colorScheme(forced.get()), LanternColorScheme::light);

        // The local monitor is destroyed at the end of this block, before cleanup() runs, so it is
        // detached here.
        AppAppearanceController::setDesktopMonitor(nullptr);
    }
    // The connections are closed only after the block has released the objects and QDBusConnection
    // copies that used them.
    QDBusConnection::disconnectFromBus(u"tst-appearance-portal"_s);
    QDBusConnection::disconnectFromBus(u"tst-appearance-app"_s);
}

// Widgets need a full QApplication.
QTEST_MAIN(tst_AppearanceMode)
#include "tst_AppearanceMode.moc"
