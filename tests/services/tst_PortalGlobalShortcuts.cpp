// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FakeGlobalShortcutsPortal.h"
#include "services/DesktopGlobalShortcutService.h"
#include "services/GlobalShortcutKey.h"
#include "services/PortalGlobalShortcutService.h"
#include "support/ChildProcess.h"
#include "support/PrivateSessionBus.h"

#include <QDBusVirtualObject>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;
using State = GlobalShortcutService::State;

// The key forms, and the portal path against a fake portal speaking the real GlobalShortcuts and Request interfaces
// on a private dbus-daemon (the app and the portal on connections of their own, as two processes would be).
class tst_PortalGlobalShortcuts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void keyForms_data();
    void keyForms();

    void bindsThePreferredTriggerAndReportsWhatTheDesktopBound_data();
    void bindsThePreferredTriggerAndReportsWhatTheDesktopBound();
    void activatedOnOurSessionOnlyIsAPress();
    void refusalIsReported_data();
    void refusalIsReported();
    void newShortcutReplacesTheSession();
    void clearingClosesTheSession();
    void triggerChangedOnTheDesktopIsShown();
    void changeWhileTheDesktopAsksTakesTheNewestOnly();
    void desktopServiceUsesThePortalWhenThereIsOne();
    void desktopServiceWithoutPortalOrX11IsUnavailable();
    void nothingWaitsForAPortalThatDoesNotAnswer();

private:
    // Looks up a connection by name and does not open one. init() opens both names and cleanup()
    // drops them, so this is usable only in between.
    QDBusConnection appBus() const { return QDBusConnection(u"tst-shortcuts-app"_s); }
    QDBusConnection portalBus() const { return QDBusConnection(u"tst-shortcuts-portal"_s); }

    // One daemon serves the whole run, from initTestCase() to cleanupTestCase(), while the fake
    // portal is built anew for each test. Tests that need a bus without the portal reset m_portal
    // themselves.
    std::unique_ptr<PrivateSessionBus> m_bus;
    std::unique_ptr<FakeGlobalShortcutsPortal> m_portal;
};

namespace {

// Shared by nearly all tests. Its portal form is "CTRL+ALT+space", the text the bind tests look
// for.
const QKeySequence ctrlAltSpace(Qt::CTRL | Qt::ALT | Qt::Key_Space);

// Takes every call to the portal's object and never answers, as a portal that hangs.
class SilentPortal : public QDBusVirtualObject
{
public:
    QString introspect(const QString&) const override { return QString(); }
    // Returning true tells Qt that the message has been dealt with. With false, Qt would send an
    // error reply itself, and the caller would see a quick failure instead of a hang.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override
    {
        ++calls;
        held.append(message);
        return true;
    }
    int calls = 0;
    QList<QDBusMessage> held;
};

// Runs the event loop until the state is reached and gives false on timeout. A state that already
// holds returns at once, so a test that expects the same state a second time must first wait for
// something else that marks the new round.
bool waitForState(const GlobalShortcutService& service, State state)
{
    return QTest::qWaitFor([&] { return service.status().state == state; });
}

} // namespace

void tst_PortalGlobalShortcuts::initTestCase()
{
    // A failure here makes QtTest skip every test function, so none of them has to check for the
    // daemon.
    QVERIFY2(ChildProcess::isInstalled(u"dbus-daemon"_s), "dbus-daemon is not installed (package dbus)");
    m_bus = std::make_unique<PrivateSessionBus>();
    QVERIFY2(m_bus->isRunning(), qPrintable(m_bus->errorOutput()));
}

void tst_PortalGlobalShortcuts::cleanupTestCase()
{
    m_bus.reset();
}

// Each test has connections of its own, so no subscription or session outlives it.
void tst_PortalGlobalShortcuts::init()
{
    // Connections are kept by name for the whole process, and connecting again under a known name
    // returns the old one. Both must exist before the fake portal is built, because portalBus()
    // only looks its name up.
    QVERIFY(QDBusConnection::connectToBus(m_bus->address(), u"tst-shortcuts-app"_s).isConnected());
    QVERIFY(QDBusConnection::connectToBus(m_bus->address(), u"tst-shortcuts-portal"_s).isConnected());
    m_portal = std::make_unique<FakeGlobalShortcutsPortal>(portalBus());
    QVERIFY(m_portal->isRegistered());
}

void tst_PortalGlobalShortcuts::cleanup()
{
    // The portal goes while its connection is still there. The services under test are locals of
    // the test functions, so they are gone by now.
    m_portal.reset();
    QDBusConnection::disconnectFromBus(u"tst-shortcuts-app"_s);
    QDBusConnection::disconnectFromBus(u"tst-shortcuts-portal"_s);
}

void tst_PortalGlobalShortcuts::keyForms_data()
{
    // QtTest checks the type of each streamed value against its column, which is why the numbers
    // in the rows carry the u suffix.
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<bool>("acceptable");
    QTest::addColumn<uint>("keysym");
    QTest::addColumn<uint>("modifierMask");
    QTest::addColumn<QString>("portalTrigger");

    // The masks come from GlobalShortcutKey itself, so the rows check which modifiers end up in
    // the mask, not the bit values.
    constexpr uint shift = GlobalShortcutKey::shiftMask;
    constexpr uint control = GlobalShortcutKey::controlMask;
    constexpr uint alt = GlobalShortcutKey::altMask;
    constexpr uint super = GlobalShortcutKey::superMask;
    QTest::newRow("Ctrl+Alt+Space") << ctrlAltSpace << true << 0x20u << (control | alt) << u"CTRL+ALT+space"_s;
    // Qt::Key_K has the code of the capital letter, 0x4b, but the keysym expected is 0x6b, the
    // small k. Shift is carried by the mask alone. The trigger names SHIFT before LOGO although
    // the sequence is written the other way round.
    QTest::newRow("letters are the lower-case keysym")
        << QKeySequence(Qt::META | Qt::SHIFT | Qt::Key_K) << true << 0x6bu << (shift | super) << u"SHIFT+LOGO+k"_s;
    QTest::newRow("digit") << QKeySequence(Qt::CTRL | Qt::Key_1) << true << 0x31u << control << u"CTRL+1"_s;
    // Function keys are accepted without a modifier, so the mask is 0 and the trigger has no "+".
    QTest::newRow("function key alone") << QKeySequence(Qt::Key_F12) << true << 0xffc9u << 0u << u"F12"_s;
    // The trigger uses the keysym's name, which for Page Down is "Next" and differs from Qt's name
    // for the key.
    QTest::newRow("page down") << QKeySequence(Qt::ALT | Qt::Key_PageDown) << true << 0xff56u << alt << u"ALT+Next"_s;
    QTest::newRow("accented letter") << QKeySequence(Qt::CTRL | Qt::Key_Eacute) << true << 0xe9u << control
                                     << u"CTRL+eacute"_s;
    // In the rows that are not acceptable the last three columns are fillers: keyForms() returns
    // before comparing them.
    QTest::newRow("a plain letter would take the key from everyone")
        << QKeySequence(Qt::Key_A) << false << 0u << 0u << QString();
    QTest::newRow("Shift is not enough") << QKeySequence(Qt::SHIFT | Qt::Key_A) << false << 0u << 0u << QString();
    QTest::newRow("nothing") << QKeySequence() << false << 0u << 0u << QString();
}

void tst_PortalGlobalShortcuts::keyForms()
{
    QFETCH(QKeySequence, keys);
    QFETCH(bool, acceptable);
    QFETCH(uint, keysym);
    QFETCH(uint, modifierMask);
    QFETCH(QString, portalTrigger);

    const std::optional<GlobalShortcutKey> key = GlobalShortcutKey::fromKeySequence(keys);
    // Settles both outcomes: past this line a missing key is the expected result, so the early
    // return below counts as a pass.
    QCOMPARE(key.has_value(), acceptable);
    if (!key)
        return;
    QCOMPARE(key->keysym(), keysym);
    // The cast gives both sides the same type, as QCOMPARE requires.
    QCOMPARE(uint(key->modifierMask()), modifierMask);
    QCOMPARE(key->portalTrigger(), portalTrigger);
    // Compared with Qt's own native text and not a literal, since that text depends on the
    // platform and on installed translations.
    QCOMPARE(key->displayText(), keys.toString(QKeySequence::NativeText));
}

void tst_PortalGlobalShortcuts::bindsThePreferredTriggerAndReportsWhatTheDesktopBound_data()
{
    QTest::addColumn<QString>("desktopChoice");
    QTest::addColumn<QString>("expectedBound");

    // An empty choice makes the fake bind the trigger it was asked for.
    QTest::newRow("as asked") << QString() << u"CTRL+ALT+space"_s;
    QTest::newRow("the user picked another") << u"Super+Q"_s << u"Super+Q"_s;
}

void tst_PortalGlobalShortcuts::bindsThePreferredTriggerAndReportsWhatTheDesktopBound()
{
    QFETCH(QString, desktopChoice);
    QFETCH(QString, expectedBound);
    // Set before the service exists, so the fake has it when the bind request comes in.
    m_portal->boundTrigger = desktopChoice;

    PortalGlobalShortcutService service(appBus());
    QSignalSpy statuses(&service, &GlobalShortcutService::statusChanged);
    service.setShortcut(ctrlAltSpace);
    // Checked before the event loop runs again: setShortcut() moves to binding by itself, without
    // an answer from the portal.
    QCOMPARE(service.status().state, State::binding);

    QVERIFY(waitForState(service, State::active));
    QCOMPARE(service.status().boundKeys, expectedBound);
    // Comparing the whole list also proves that there was a single bind request. It holds the
    // app's own wish in both rows, even where the desktop answers "Super+Q".
    QCOMPARE(m_portal->preferredTriggers, QStringList { u"CTRL+ALT+space"_s });
    QCOMPARE(m_portal->descriptions.size(), 1);
    QVERIFY(!m_portal->descriptions.first().isEmpty());
    QCOMPARE(m_portal->openSessions.size(), 1);
    // The last signal must carry what status() returns, so a listener that follows only the signal
    // ends with the right state.
    QCOMPARE(statuses.constLast().at(0).value<GlobalShortcutService::Status>(), service.status());
}

void tst_PortalGlobalShortcuts::activatedOnOurSessionOnlyIsAPress()
{
    PortalGlobalShortcutService service(appBus());
    QSignalSpy presses(&service, &GlobalShortcutService::activated);
    service.setShortcut(ctrlAltSpace);
    QVERIFY(waitForState(service, State::active));

    // Another shortcut id, and another session of the same name's shape: not ours. Signals arrive in order, so
    // once the real press is counted the two before it have been looked at.
    m_portal->press(u"something-else"_s);
    // The right id on a foreign session. Together with the press before it, this shows that id and
    // session must both match.
    m_portal->press(QString::fromLatin1(PortalGlobalShortcutService::shortcutId),
                    u"/org/freedesktop/portal/desktop/session/1_1/other"_s);
    m_portal->press(QString::fromLatin1(PortalGlobalShortcutService::shortcutId));
    QTRY_COMPARE(presses.count(), 1);
    // A further press is counted too, so the subscription outlasts the first one.
    m_portal->press(QString::fromLatin1(PortalGlobalShortcutService::shortcutId));
    QTRY_COMPARE(presses.count(), 2);
}

void tst_PortalGlobalShortcuts::refusalIsReported_data()
{
    QTest::addColumn<uint>("response");
    QTest::addColumn<QString>("reason");

    // These are the response codes of the portal's Request interface, where 0 is success, 1 a
    // cancel by the user and 2 any other end. The reason is a fragment of the English message, so
    // rewording that message means changing it here.
    QTest::newRow("the user cancelled") << 1u << u"not confirmed"_s;
    QTest::newRow("the desktop failed") << 2u << u"could not"_s;
}

void tst_PortalGlobalShortcuts::refusalIsReported()
{
    QFETCH(uint, response);
    QFETCH(QString, reason);
    m_portal->bindResponse = response;

    PortalGlobalShortcutService service(appBus());
    service.setShortcut(ctrlAltSpace);
    QVERIFY(waitForState(service, State::failed));
    QVERIFY2(service.status().message.contains(reason), qPrintable(service.status().message));
    // After a refusal no key may be reported as bound, whatever was asked for.
    QVERIFY(service.status().boundKeys.isEmpty());
}

void tst_PortalGlobalShortcuts::newShortcutReplacesTheSession()
{
    PortalGlobalShortcutService service(appBus());
    QSignalSpy presses(&service, &GlobalShortcutService::activated);
    service.setShortcut(ctrlAltSpace);
    QVERIFY(waitForState(service, State::active));
    // A copy, because the fake's list changes once the session is replaced.
    const QString first = m_portal->openSessions.constFirst();

    service.setShortcut(QKeySequence(Qt::META | Qt::Key_P));
    // The wait for the second bind request comes first, so that the active state left from the
    // first shortcut cannot satisfy the next wait.
    QTRY_COMPARE(m_portal->preferredTriggers.size(), 2);
    QVERIFY(waitForState(service, State::active));
    QCOMPARE(m_portal->preferredTriggers.constLast(), u"LOGO+p"_s);
    QCOMPARE(service.status().boundKeys, u"LOGO+p"_s);
    // The replaced session is closed on the portal's side, not just forgotten by the service.
    // Otherwise the old key would stay bound beside the new one.
    QCOMPARE(m_portal->closedSessions, QStringList { first });
    QCOMPARE(m_portal->openSessions.size(), 1);

    // A press still arriving for the closed session is not one of ours any more.
    m_portal->press(QString::fromLatin1(PortalGlobalShortcutService::shortcutId), first);
    // Sent without a session, the press belongs to the open one. It follows the stale press, and
    // only this one may count.
    m_portal->press(QString::fromLatin1(PortalGlobalShortcutService::shortcutId));
    QTRY_COMPARE(presses.count(), 1);
}

void tst_PortalGlobalShortcuts::clearingClosesTheSession()
{
    PortalGlobalShortcutService service(appBus());
    service.setShortcut(ctrlAltSpace);
    QVERIFY(waitForState(service, State::active));

    // An empty sequence switches the shortcut off at once. The close request still has to cross
    // the bus, so the fake's list is polled while the state is compared directly.
    service.setShortcut(QKeySequence());
    QCOMPARE(service.status().state, State::off);
    QTRY_COMPARE(m_portal->closedSessions.size(), 1);
    QVERIFY(m_portal->openSessions.isEmpty());
}

void tst_PortalGlobalShortcuts::triggerChangedOnTheDesktopIsShown()
{
    PortalGlobalShortcutService service(appBus());
    service.setShortcut(ctrlAltSpace);
    QVERIFY(waitForState(service, State::active));

    m_portal->changeTrigger(QString::fromLatin1(PortalGlobalShortcutService::shortcutId), u"Ctrl+Shift+Y"_s);
    // The desktop's text is shown as it came, here "Ctrl+Shift+Y", and is not turned into the
    // portal's trigger form. The shortcut stays active throughout.
    QTRY_COMPARE(service.status().boundKeys, u"Ctrl+Shift+Y"_s);
    QCOMPARE(service.status().state, State::active);
}

void tst_PortalGlobalShortcuts::changeWhileTheDesktopAsksTakesTheNewestOnly()
{
    m_portal->holdsBind = true;
    PortalGlobalShortcutService service(appBus());
    service.setShortcut(ctrlAltSpace);
    // The first request must have reached the fake before holdsBind is cleared below, or it would
    // be answered like the second.
    QTRY_COMPARE(m_portal->preferredTriggers.size(), 1);

    // The user changes the key while the desktop's dialog for the first one is still open.
    m_portal->holdsBind = false;
    service.setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_K));
    QVERIFY(waitForState(service, State::active));
    QCOMPARE(service.status().boundKeys, u"CTRL+ALT+k"_s);

    // The first dialog's late answer changes nothing.
    m_portal->releaseBind();
    // Sent after the late answer, so it also arrives after it. Once the spy has seen this press,
    // the late answer has been handled and the checks below are conclusive.
    m_portal->press(QString::fromLatin1(PortalGlobalShortcutService::shortcutId));
    QSignalSpy presses(&service, &GlobalShortcutService::activated);
    QVERIFY(presses.wait());
    QCOMPARE(service.status().boundKeys, u"CTRL+ALT+k"_s);
    // Only the session of the newer shortcut is left.
    QCOMPARE(m_portal->openSessions.size(), 1);
}

void tst_PortalGlobalShortcuts::desktopServiceUsesThePortalWhenThereIsOne()
{
    DesktopGlobalShortcutService service(appBus());
    QSignalSpy presses(&service, &GlobalShortcutService::activated);
    // Set before the portal has answered whether it is there: applied once it has.
    service.setShortcut(ctrlAltSpace);
    // The state is already binding while the backend is still being chosen, so a caller sees no
    // gap between setting a key and the portal being found.
    QCOMPARE(service.status().state, State::binding);
    QVERIFY(waitForState(service, State::active));
    QCOMPARE(service.backend(), DesktopGlobalShortcutService::Backend::portal);
    QCOMPARE(service.status().boundKeys, u"CTRL+ALT+space"_s);

    // The press has to pass through the outer service, since the spy listens to that one and not
    // to the portal service.
    m_portal->press(QString::fromLatin1(PortalGlobalShortcutService::shortcutId));
    QTRY_COMPARE(presses.count(), 1);
}

void tst_PortalGlobalShortcuts::desktopServiceWithoutPortalOrX11IsUnavailable()
{
    // This test runs offscreen: no X server to grab keys on.
    m_portal.reset();
    DesktopGlobalShortcutService service(appBus());
    service.setShortcut(ctrlAltSpace);
    // Reaching this state takes a wait, because the bus must first answer that nobody owns the
    // portal's name.
    QVERIFY(waitForState(service, State::unavailable));
    QCOMPARE(service.backend(), DesktopGlobalShortcutService::Backend::none);
    // The message must name the command that a user can bind in the desktop's own settings
    // instead.
    QVERIFY2(service.status().message.contains(u"quillbox --toggle"_s), qPrintable(service.status().message));
}

void tst_PortalGlobalShortcuts::nothingWaitsForAPortalThatDoesNotAnswer()
{
    m_portal.reset();
    // Declared before the service, so it is destroyed after it.
    SilentPortal silent;
    // The object comes before the name: as soon as the name is owned, calls may arrive and must
    // find the object there.
    QVERIFY(portalBus().registerVirtualObject(QString::fromLatin1(FakeGlobalShortcutsPortal::path), &silent));
    QVERIFY(portalBus().registerService(QString::fromLatin1(FakeGlobalShortcutsPortal::service)));

    // Built and set up without an answer: the window is never held up by the portal.
    DesktopGlobalShortcutService service(appBus());
    service.setShortcut(ctrlAltSpace);
    QCOMPARE(service.status().state, State::binding);
    // One call goes out and nothing follows it: no bind is sent while the first question is open,
    // and the backend stays undecided.
    QTRY_COMPARE(silent.calls, 1);
    QCOMPARE(service.backend(), DesktopGlobalShortcutService::Backend::undecided);
    QCOMPARE(service.status().state, State::binding);

    // Undone in reverse order, and before the silent object goes out of scope.
    portalBus().unregisterService(QString::fromLatin1(FakeGlobalShortcutsPortal::service));
    portalBus().unregisterObject(QString::fromLatin1(FakeGlobalShortcutsPortal::path));
}

// Runs under a QCoreApplication, which provides the event loop that the waits and D-Bus delivery
// need, but no GUI platform.
QTEST_GUILESS_MAIN(tst_PortalGlobalShortcuts)
#include "tst_PortalGlobalShortcuts.moc"
