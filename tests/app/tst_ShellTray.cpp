// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/PopupWindow.h"
#include "app/QuillboxApp.h"
#include "app/TrayController.h"
#include "storage/PromptRepository.h"
#include "support/ChildProcess.h"
#include "support/HungService.h"
#include "support/PrivateSessionBus.h"
#include "support/StatusNotifierHostStandIn.h"

#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

// The app in-process with a StatusNotifier tray (the test's watcher and host on a private session bus) on two screens
// side by side, the left one primary (the offscreen platform, set up in main()): where a click puts the popup, and
// what a tray that comes up after the app does to the window shown for lack of one.
class tst_ShellTray : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void activateOpensThePopupOnTheScreenOfThePoint_data();
    void activateOpensThePopupOnTheScreenOfThePoint();
    void lateTrayHidesTheUntouchedWindow_data();
    void lateTrayHidesTheUntouchedWindow();
    void silentWatcherDoesNotHoldBackTheWindow();

private:
    QTemporaryDir m_home;
    std::unique_ptr<PrivateSessionBus> m_bus;
};

namespace {

constexpr int timeoutMs = ChildProcess::waitTimeoutMs;

QScreen* screenNamed(const QString& name)
{
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->name() == name)
            return screen;
    }
    return nullptr;
}

} // namespace

void tst_ShellTray::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_home.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(u"config"_s)));
    qputenv("XDG_STATE_HOME", QFile::encodeName(m_home.filePath(u"state"_s)));
    QCOMPARE(QGuiApplication::screens().size(), 2);
    QVERIFY2(ChildProcess::isInstalled(u"dbus-daemon"_s), "dbus-daemon is missing: run scripts/install-deps.sh");
    // The app's session bus: read when the app first connects to it, which nothing in this process did yet.
    m_bus = std::make_unique<PrivateSessionBus>();
    QVERIFY2(m_bus->isRunning(), qPrintable(m_bus->errorOutput()));
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus->address().toUtf8());
}

void tst_ShellTray::cleanupTestCase()
{
    m_bus.reset();
}

void tst_ShellTray::activateOpensThePopupOnTheScreenOfThePoint_data()
{
    QTest::addColumn<QPoint>("click");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<bool>("panelAtTop");
    // left: 0,0 1280x800; right: 1280,0 1024x768.
    QTest::newRow("left screen, top right") << QPoint(1270, 10) << u"left"_s << true;
    QTest::newRow("right screen, just past the seam") << QPoint(1285, 10) << u"right"_s << true;
    QTest::newRow("right screen, bottom") << QPoint(1900, 760) << u"right"_s << false;
}

void tst_ShellTray::activateOpensThePopupOnTheScreenOfThePoint()
{
    QFETCH(QPoint, click);
    QFETCH(QString, screen);
    QFETCH(bool, panelAtTop);
    StatusNotifierHostStandIn tray(m_bus->address());
    QVERIFY(tray.isRunning());
    QTemporaryDir library;
    QuillboxApp app { PromptRepository(library.path()) };
    app.start();
    QTRY_VERIFY_WITH_TIMEOUT(app.tray()->isAvailable(), timeoutMs);
    QVERIFY(!app.window().isVisible());
    // No XEmbed icon beside the item.
    QVERIFY(!app.tray()->icon());
    const QString item = tray.registeredItems().value(0);
    QVERIFY(!item.isEmpty());

    QVERIFY(tray.activate(item, click.x(), click.y()).ok);
    PopupWindow& popup = app.window();
    QTRY_VERIFY_WITH_TIMEOUT(popup.isVisible(), timeoutMs);
    QCOMPARE(popup.presentation(), PopupWindow::Presentation::popup);
    const QRect frame = popup.frameGeometry();
    QScreen* expected = screenNamed(screen);
    QVERIFY(expected);
    QVERIFY2(expected->availableGeometry().contains(frame), qPrintable(u"%1,%2"_s.arg(frame.x()).arg(frame.y())));
    if (panelAtTop)
        QVERIFY(frame.top() > click.y() && frame.top() <= click.y() + 20);
    else
        QVERIFY(frame.bottom() < click.y() && frame.bottom() >= click.y() - 20);

    QVERIFY(tray.activate(item, click.x(), click.y()).ok);
    QTRY_VERIFY_WITH_TIMEOUT(!popup.isVisible(), timeoutMs);
}

void tst_ShellTray::lateTrayHidesTheUntouchedWindow_data()
{
    QTest::addColumn<bool>("watcherAtStart");
    QTest::addColumn<QString>("touch");
    QTest::addColumn<bool>("hides");
    QTest::newRow("watcher comes later") << false << QString() << true;
    QTest::newRow("host comes later") << true << QString() << true;
    QTest::newRow("clicked in before") << false << u"click"_s << false;
    QTest::newRow("typed in before") << true << u"key"_s << false;
    QTest::newRow("asked for again before") << false << u"show"_s << false;
}

void tst_ShellTray::lateTrayHidesTheUntouchedWindow()
{
    QFETCH(bool, watcherAtStart);
    QFETCH(QString, touch);
    QFETCH(bool, hides);
    // A watcher without a host is a tray not yet up as much as no watcher at all.
    std::unique_ptr<StatusNotifierHostStandIn> tray;
    if (watcherAtStart)
        tray = std::make_unique<StatusNotifierHostStandIn>(m_bus->address(), false);
    QTemporaryDir library;
    QuillboxApp app { PromptRepository(library.path()) };
    app.start();
    PopupWindow& window = app.window();
    QTRY_VERIFY_WITH_TIMEOUT(app.tray()->isSettled(), timeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(window.isVisible(), timeoutMs);
    QCOMPARE(window.presentation(), PopupWindow::Presentation::window);

    if (touch == u"click")
        QTest::mouseClick(window.content(), Qt::LeftButton, {}, QPoint(5, 5));
    else if (touch == u"key")
        QTest::keyClick(window.content(), Qt::Key_Shift);
    else if (touch == u"show")
        app.showWindow();

    if (tray)
        tray->registerHost();
    else
        tray = std::make_unique<StatusNotifierHostStandIn>(m_bus->address());
    QTRY_VERIFY_WITH_TIMEOUT(app.tray()->isAvailable(), timeoutMs);
    QCOMPARE(window.isVisible(), !hides);
    // Either way, the icon opens the popup from now on.
    QVERIFY(tray->activate(tray->registeredItems().value(0), 600, 10).ok);
    if (hides)
        QTRY_VERIFY_WITH_TIMEOUT(window.isVisible(), timeoutMs);
    else
        QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), timeoutMs);
}

// A watcher that owns its name and never answers: start-up stops waiting for it after a moment, shows the window for
// lack of a tray, and makes no XEmbed icon (Qt's own look at the watcher would block until the call times out).
void tst_ShellTray::silentWatcherDoesNotHoldBackTheWindow()
{
    HungService silent(m_bus->address(), u"org.kde.StatusNotifierWatcher"_s);
    QVERIFY2(silent.isRunning(), qPrintable(silent.errorOutput()));
    QTemporaryDir library;
    QuillboxApp app { PromptRepository(library.path()) };
    app.start();
    QVERIFY(!app.tray()->isSettled());
    QTRY_VERIFY_WITH_TIMEOUT(app.window().isVisible(), timeoutMs);
    QVERIFY(app.tray()->isSettled());
    QCOMPARE(app.tray()->statusNotifierItem()->host(), TrayItem::Host::unknown);
    QVERIFY(!app.tray()->icon());
}

// Two screens on the offscreen platform: "left" (primary) and "right" beside it.
int main(int argc, char* argv[])
{
    QTemporaryDir configuration;
    QFile screens(configuration.filePath(u"screens.json"_s));
    if (!screens.open(QIODevice::WriteOnly))
        return 1;
    screens.write(R"({"synchronousWindowSystemEvents": false, "windowFrameMargins": false, "screens": [
        {"name": "left", "x": 0, "y": 0, "width": 1280, "height": 800, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
        {"name": "right", "x": 1280, "y": 0, "width": 1024, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96,
         "dpr": 1}]})");
    screens.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screens.fileName()));
    QApplication application(argc, argv);
    tst_ShellTray test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ShellTray.moc"
