// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FakeDesktopPortal.h"
#include "services/DesktopColorSchemeMonitor.h"
#include "support/ChildProcess.h"
#include "support/PrivateSessionBus.h"

#include <QDBusConnection>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

// The monitor against a real dbus-daemon (a private one) and a portal registered by the test on it.
class tst_DesktopColorSchemeMonitor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void readsThePortalsScheme_data();
    void readsThePortalsScheme();
    void followsSettingChanged();
    void fallsBackWithoutPortal();
    void fallsBackWhenThePortalLacksTheSetting();
    void startsWithoutWaitingForAHangingPortal();
    void noBusMeansFallback();
    void unwrapsPortalValues_data();
    void unwrapsPortalValues();

private:
    // Looks up the connection that initTestCase() opened under this name; it does not open one.
    QDBusConnection appBus() const { return QDBusConnection(u"tst-monitor-app"_s); }

    // Declared before the portal so that it is destroyed after it.
    std::unique_ptr<PrivateSessionBus> m_bus;
    // Replaced for every test and data row. A test may reset it early to take the portal off the
    // bus.
    std::unique_ptr<FakeDesktopPortal> m_portal;
};

void tst_DesktopColorSchemeMonitor::initTestCase()
{
    // A skip in initTestCase() skips all the test functions of this class.
    if (!ChildProcess::isInstalled(u"dbus-daemon"_s))
        QSKIP("dbus-daemon is not installed (package dbus); the portal tests need a private session bus");
    m_bus = std::make_unique<PrivateSessionBus>();
    QVERIFY2(m_bus->isRunning(), qPrintable(m_bus->errorOutput()));
    // The temporary object goes away at once, but Qt keeps the connection under its name until
    // disconnectFromBus(), which is how appBus() can find it later.
    QVERIFY(QDBusConnection::connectToBus(m_bus->address(), u"tst-monitor-app"_s).isConnected());
}

void tst_DesktopColorSchemeMonitor::cleanupTestCase()
{
    // The client side closes before the daemon is stopped.
    QDBusConnection::disconnectFromBus(u"tst-monitor-app"_s);
    m_bus.reset();
}

// Each test gets a portal on a connection of its own, so no registration or held call outlives the test.
void tst_DesktopColorSchemeMonitor::init()
{
    const QDBusConnection portalBus = QDBusConnection::connectToBus(m_bus->address(), u"tst-monitor-portal"_s);
    QVERIFY(portalBus.isConnected());
    m_portal = std::make_unique<FakeDesktopPortal>(portalBus);
    QVERIFY(m_portal->isRegistered());
}

void tst_DesktopColorSchemeMonitor::cleanup()
{
    // The portal is destroyed while its connection is still open; only then is the connection
    // closed.
    m_portal.reset();
    QDBusConnection::disconnectFromBus(u"tst-monitor-portal"_s);
}

void tst_DesktopColorSchemeMonitor::readsThePortalsScheme_data()
{
    // The values below need the u suffix, since QFETCH expects exactly the type of the column.
    QTest::addColumn<uint>("portalValue");
    QTest::addColumn<LanternColorScheme>("fallback");
    QTest::addColumn<LanternColorScheme>("expected");

    // In each row the fallback is the opposite of the expected scheme, so a monitor that never
    // heard from the portal cannot pass.
    QTest::newRow("prefer dark beats a light palette") << 1u << LanternColorScheme::light << LanternColorScheme::dark;
    QTest::newRow("prefer light beats a dark palette") << 2u << LanternColorScheme::dark << LanternColorScheme::light;
    QTest::newRow("no preference is light") << 0u << LanternColorScheme::dark << LanternColorScheme::light;
}

void tst_DesktopColorSchemeMonitor::readsThePortalsScheme()
{
    QFETCH(uint, portalValue);
    QFETCH(LanternColorScheme, fallback);
    QFETCH(LanternColorScheme, expected);
    // Must come before the monitor is built, because its constructor sends the read.
    m_portal->colorScheme = portalValue;

    DesktopColorSchemeMonitor monitor(appBus(), fallback);
    // Connecting after construction is early enough: the reply is handled by the event loop, which
    // first runs in QTRY_COMPARE below.
    QSignalSpy finished(&monitor, &DesktopColorSchemeMonitor::readFinished);
    QSignalSpy changed(&monitor, &DesktopColorSchemeMonitor::colorSchemeChanged);
    QTRY_COMPARE(finished.count(), 1);

    QCOMPARE(monitor.colorScheme(), expected);
    QVERIFY(monitor.hasPortalValue());
    // A change is reported only if the portal disagrees with the fallback. With fallback light and
    // portal value 1, light becomes dark and one signal is sent.
    QCOMPARE(changed.count(), expected == fallback ? 0 : 1);
}

void tst_DesktopColorSchemeMonitor::followsSettingChanged()
{
    m_portal->colorScheme = 1;
    DesktopColorSchemeMonitor monitor(appBus(), LanternColorScheme::light);
    QSignalSpy finished(&monitor, &DesktopColorSchemeMonitor::readFinished);
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(monitor.colorScheme(), LanternColorScheme::dark);

    // Made after the first read has finished, so the step from the light fallback to dark is not
    // counted.
    QSignalSpy changed(&monitor, &DesktopColorSchemeMonitor::colorSchemeChanged);
    m_portal->changeSetting(u"org.freedesktop.appearance"_s, u"color-scheme"_s, 2);
    QTRY_COMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).value<LanternColorScheme>(), LanternColorScheme::light);
    QCOMPARE(monitor.colorScheme(), LanternColorScheme::light);

    // Other settings travel on the same signal; signals arrive in order, so once the last one is seen the two
    // before it have been looked at and ignored.
    m_portal->changeSetting(u"org.freedesktop.appearance"_s, u"accent-color"_s, 1);
    // Here the key matches but the namespace does not; in the call before it is the reverse. Both
    // parts have to match.
    m_portal->changeSetting(u"org.gnome.desktop.interface"_s, u"color-scheme"_s, 1);
    // The monitor is light at this point, so 1 turns it dark and gives the second signal.
    m_portal->changeSetting(u"org.freedesktop.appearance"_s, u"color-scheme"_s, 1);
    QTRY_COMPARE(changed.count(), 2);
    QCOMPARE(changed.at(1).at(0).value<LanternColorScheme>(), LanternColorScheme::dark);
}

void tst_DesktopColorSchemeMonitor::fallsBackWithoutPortal()
{
    m_portal.reset(); // nobody owns the portal's name now

    DesktopColorSchemeMonitor monitor(appBus(), LanternColorScheme::dark);
    QSignalSpy finished(&monitor, &DesktopColorSchemeMonitor::readFinished);
    // Checked before the event loop has run: the fallback holds from construction on, not only
    // once the read has failed.
    QCOMPARE(monitor.colorScheme(), LanternColorScheme::dark);
    // readFinished is also sent when the read fails, so waiting for it ends either way.
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(monitor.colorScheme(), LanternColorScheme::dark);
    // The scheme alone cannot tell a dark fallback from a dark portal; this flag can.
    QVERIFY(!monitor.hasPortalValue());
}

void tst_DesktopColorSchemeMonitor::fallsBackWhenThePortalLacksTheSetting()
{
    // The portal stays on the bus and can be asked, but has no value to give.
    m_portal->colorScheme.reset();
    DesktopColorSchemeMonitor monitor(appBus(), LanternColorScheme::dark);
    QSignalSpy finished(&monitor, &DesktopColorSchemeMonitor::readFinished);
    QTRY_COMPARE(finished.count(), 1);
    // Proves that the portal was reached, unlike in the test without one, and that the monitor did
    // not ask again after the failure.
    QCOMPARE(m_portal->readCount, 1);
    QCOMPARE(monitor.colorScheme(), LanternColorScheme::dark);
    QVERIFY(!monitor.hasPortalValue());
}

void tst_DesktopColorSchemeMonitor::startsWithoutWaitingForAHangingPortal()
{
    // Set before the monitor exists, so its very first read is the one held back.
    m_portal->holdsReplies = true;
    DesktopColorSchemeMonitor monitor(appBus(), LanternColorScheme::light);
    QSignalSpy finished(&monitor, &DesktopColorSchemeMonitor::readFinished);

    // The constructor returned although the portal will not answer: the fallback is in effect meanwhile.
    QCOMPARE(monitor.colorScheme(), LanternColorScheme::light);
    QVERIFY(monitor.isReadPending());
    // The request has to reach the portal before there is a held read to release.
    QTRY_COMPARE(m_portal->readCount, 1);

    // A change signalled while the read is pending is newer than whatever the read brings back later.
    m_portal->changeSetting(u"org.freedesktop.appearance"_s, u"color-scheme"_s, 1);
    // Light becomes dark through the signal alone, while the read is still open.
    QTRY_COMPARE(monitor.colorScheme(), LanternColorScheme::dark);
    // The late answer says 2, prefer light. If it were taken over, the last check would find light
    // instead of dark.
    QVERIFY(m_portal->releaseHeldRead(2));
    // The read still finishes and reports so, although its value is dropped.
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(monitor.colorScheme(), LanternColorScheme::dark);
}

void tst_DesktopColorSchemeMonitor::noBusMeansFallback()
{
    // No connection was ever opened under this name, so the object is a disconnected one.
    DesktopColorSchemeMonitor monitor(QDBusConnection(u"tst-monitor-no-such-connection"_s), LanternColorScheme::dark);
    // No read is started at all, so there is no reply to wait for.
    QVERIFY(!monitor.isReadPending());
    QCOMPARE(monitor.colorScheme(), LanternColorScheme::dark);
}

void tst_DesktopColorSchemeMonitor::unwrapsPortalValues_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<std::optional<LanternColorScheme>>("expected");

    const QVariant dark = QVariant::fromValue(1u);
    QTest::newRow("bare value") << dark << std::optional(LanternColorScheme::dark);
    QTest::newRow("one variant, as signalled")
        << QVariant::fromValue(QDBusVariant(dark)) << std::optional(LanternColorScheme::dark);
    // The reply to a read wraps the value in two variants and the signal in one, so unwrapping has
    // to cope with either depth.
    QTest::newRow("two variants, as read") << QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(dark))))
                                           << std::optional(LanternColorScheme::dark);
    QTest::newRow("prefer light") << QVariant::fromValue(QDBusVariant(2u)) << std::optional(LanternColorScheme::light);
    // Text gives no scheme at all rather than a default, which leaves the choice of the fallback
    // to the caller.
    QTest::newRow("not a number") << QVariant::fromValue(QDBusVariant(u"dark"_s))
                                  << std::optional<LanternColorScheme>();
}

void tst_DesktopColorSchemeMonitor::unwrapsPortalValues()
{
    QFETCH(QVariant, value);
    QFETCH(std::optional<LanternColorScheme>, expected);
    // A static function, tested without building a monitor; the portal that init() sets up is not
    // used here.
    QCOMPARE(DesktopColorSchemeMonitor::schemeFromPortalValue(value), expected);
}

// D-Bus needs an event loop but no display, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(tst_DesktopColorSchemeMonitor)
#include "tst_DesktopColorSchemeMonitor.moc"
