// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/DesktopGlobalShortcutService.h"
#include "services/X11GlobalShortcutService.h"
#include "support/ChildProcess.h"
#include "support/XvfbServer.h"

#include <QDBusConnection>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

using namespace Qt::StringLiterals;
using State = GlobalShortcutService::State;

// The grab on a real X server: each case runs as a child process of this test on an Xvfb of its own (xcb platform),
// pressing keys with xdotool (XTEST, which the X server treats as the keyboard). The parent runs offscreen.
class tst_X11GlobalShortcuts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void onTheXServer_data();
    void onTheXServer();

    // Run in the child, on the X server.
    void x11PressTogglesOncePerPress();
    void x11TakenKeyIsReported();
    void x11ClearingReleasesTheKey();
    void x11DesktopServiceGrabsWithoutPortal();
};

namespace {

const QKeySequence ctrlAltSpace(Qt::CTRL | Qt::ALT | Qt::Key_Space);
constexpr std::uint16_t controlAlt = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;

bool isChild()
{
    return QGuiApplication::platformName() == u"xcb"_s;
}

void xdotool(const QStringList& arguments)
{
    ChildProcess tool(u"xdotool"_s, arguments);
    QVERIFY(tool.waitForExit());
    QCOMPARE(tool.exitCode(), 0);
}

// Another X client, as another program holding or wanting a key.
class OtherClient
{
public:
    OtherClient()
        : m_connection(xcb_connect(nullptr, nullptr))
    {
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    }
    ~OtherClient() { xcb_disconnect(m_connection); }
    OtherClient(const OtherClient&) = delete;
    OtherClient& operator=(const OtherClient&) = delete;

    // Grabs the Space key with `modifiers`; false when the X server refuses (someone has it).
    bool grabSpace(std::uint16_t modifiers)
    {
        xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(m_connection);
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, 0x20);
        const xcb_keycode_t code = codes ? codes[0] : 0;
        std::free(codes);
        xcb_key_symbols_free(symbols);
        xcb_generic_error_t* error = xcb_request_check(
            m_connection,
            xcb_grab_key_checked(m_connection, 1, m_root, modifiers, code, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        const bool granted = error == nullptr;
        std::free(error);
        return granted;
    }

private:
    xcb_connection_t* m_connection;
    xcb_window_t m_root = XCB_WINDOW_NONE;
};

// A window of the app that records the keys it is given, leaving out the modifiers (Ctrl and Alt alone are not
// grabbed, so the focused window sees them go down).
class KeyCounter : public QWidget
{
public:
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() != Qt::Key_Control && event->key() != Qt::Key_Alt)
            keys.append(event->key());
    }
};

} // namespace

void tst_X11GlobalShortcuts::initTestCase()
{
    if (isChild())
        return;
    for (const QString& tool : { u"Xvfb"_s, u"xdotool"_s })
        QVERIFY2(ChildProcess::isInstalled(tool), qPrintable(tool + u" is not installed (scripts/install-deps.sh)"_s));
}

void tst_X11GlobalShortcuts::onTheXServer_data()
{
    QTest::addColumn<QString>("function");
    if (isChild())
        return;
    for (const char* function : { "x11PressTogglesOncePerPress", "x11TakenKeyIsReported", "x11ClearingReleasesTheKey",
                                  "x11DesktopServiceGrabsWithoutPortal" })
        QTest::newRow(function) << QString::fromLatin1(function);
}

void tst_X11GlobalShortcuts::onTheXServer()
{
    if (isChild())
        return;
    QFETCH(QString, function);
    XvfbServer server;
    QVERIFY2(server.isRunning(), qPrintable(server.errorOutput()));
    const XvfbServer::TestFunctionRun run = server.runTestFunction(function);
    QVERIFY2(run.finished, qPrintable(run.output));
    QVERIFY2(run.exitCode == 0, qPrintable(run.output));
}

void tst_X11GlobalShortcuts::x11PressTogglesOncePerPress()
{
    if (!isChild())
        return;
    QVERIFY(X11GlobalShortcutService::isSupported());
    X11GlobalShortcutService service;
    QSignalSpy presses(&service, &GlobalShortcutService::activated);
    service.setShortcut(ctrlAltSpace);
    QCOMPARE(service.status().state, State::active);
    QCOMPARE(service.status().boundKeys, ctrlAltSpace.toString(QKeySequence::NativeText));

    xdotool({ u"key"_s, u"ctrl+alt+space"_s });
    QTRY_COMPARE(presses.count(), 1);

    // Other keys, and the key with other modifiers, are not the shortcut: X events arrive in order, so once the
    // next real press is counted they have all been seen.
    xdotool({ u"key"_s, u"space"_s, u"ctrl+space"_s, u"ctrl+alt+shift+space"_s });
    xdotool({ u"key"_s, u"ctrl+alt+space"_s });
    QTRY_COMPARE(presses.count(), 2);

    // With Num Lock and Caps Lock on, the X server adds their modifiers to the press.
    xdotool({ u"key"_s, u"Num_Lock"_s, u"Caps_Lock"_s });
    xdotool({ u"key"_s, u"ctrl+alt+space"_s });
    QTRY_COMPARE(presses.count(), 3);
    xdotool({ u"key"_s, u"Num_Lock"_s, u"Caps_Lock"_s });

    // Held down, the key repeats its press: still one toggle.
    xdotool({ u"keydown"_s, u"ctrl+alt+space"_s });
    xdotool({ u"keydown"_s, u"space"_s });
    xdotool({ u"keyup"_s, u"space"_s });
    xdotool({ u"keyup"_s, u"ctrl+alt"_s });
    xdotool({ u"key"_s, u"ctrl+alt+space"_s });
    QTRY_COMPARE(presses.count(), 5);

    // With a window of our own focused, the press is still the shortcut, not a key typed into that window.
    KeyCounter window;
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    xdotool({ u"key"_s, u"ctrl+alt+space"_s, u"x"_s });
    QTRY_COMPARE(window.keys, QList<int> { Qt::Key_X });
    QCOMPARE(presses.count(), 6);
}

void tst_X11GlobalShortcuts::x11TakenKeyIsReported()
{
    if (!isChild())
        return;
    OtherClient other;
    QVERIFY(other.grabSpace(controlAlt));

    X11GlobalShortcutService service;
    service.setShortcut(ctrlAltSpace);
    QCOMPARE(service.status().state, State::failed);
    QVERIFY2(service.status().message.contains(u"already used by another program"_s),
             qPrintable(service.status().message));
    QVERIFY2(service.status().message.contains(ctrlAltSpace.toString(QKeySequence::NativeText)),
             qPrintable(service.status().message));

    // Another combination is free.
    service.setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_K));
    QCOMPARE(service.status().state, State::active);
}

void tst_X11GlobalShortcuts::x11ClearingReleasesTheKey()
{
    if (!isChild())
        return;
    {
        X11GlobalShortcutService service;
        service.setShortcut(ctrlAltSpace);
        QCOMPARE(service.status().state, State::active);
        OtherClient other;
        QVERIFY(!other.grabSpace(controlAlt));
        // Every lock variant is held too.
        QVERIFY(!other.grabSpace(controlAlt | XCB_MOD_MASK_2));
        QVERIFY(!other.grabSpace(controlAlt | XCB_MOD_MASK_LOCK));

        service.setShortcut(QKeySequence());
        QCOMPARE(service.status().state, State::off);
        QVERIFY(other.grabSpace(controlAlt));
        QVERIFY(other.grabSpace(controlAlt | XCB_MOD_MASK_2 | XCB_MOD_MASK_LOCK));
    }
    // Going away releases it as well.
    {
        auto service = std::make_unique<X11GlobalShortcutService>();
        service->setShortcut(QKeySequence(Qt::META | Qt::Key_Space));
        QCOMPARE(service->status().state, State::active);
        service.reset();
        OtherClient other;
        QVERIFY(other.grabSpace(XCB_MOD_MASK_4));
    }
}

void tst_X11GlobalShortcuts::x11DesktopServiceGrabsWithoutPortal()
{
    if (!isChild())
        return;
    // No bus at all: no portal to ask.
    DesktopGlobalShortcutService service(QDBusConnection(u"no-bus"_s));
    QSignalSpy presses(&service, &GlobalShortcutService::activated);
    service.setShortcut(ctrlAltSpace);
    QTRY_COMPARE(service.status().state, State::active);
    QCOMPARE(service.backend(), DesktopGlobalShortcutService::Backend::x11);
    xdotool({ u"key"_s, u"ctrl+alt+space"_s });
    QTRY_COMPARE(presses.count(), 1);
}

QTEST_MAIN(tst_X11GlobalShortcuts)
#include "tst_X11GlobalShortcuts.moc"
