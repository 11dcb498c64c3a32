// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "X11GlobalShortcutService.h"

#include "GlobalShortcutKey.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <array>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

using namespace Qt::StringLiterals;

namespace {

// The lock modifiers a grab must be made with as well: with Caps Lock or Num Lock on, the X server sees the same
// keys with one more modifier, and a grab without them would not match.
constexpr std::array<std::uint16_t, 4> lockVariants {
    0,
    GlobalShortcutKey::lockMask,
    GlobalShortcutKey::numLockMask,
    GlobalShortcutKey::lockMask | GlobalShortcutKey::numLockMask,
};
constexpr std::uint16_t ignoredModifiers = GlobalShortcutKey::lockMask | GlobalShortcutKey::numLockMask;
constexpr std::uint8_t badAccess = 10;

xcb_connection_t* qtConnection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

struct FreeDeleter
{
    void operator()(void* pointer) const { std::free(pointer); }
};

} // namespace

X11GlobalShortcutService::X11GlobalShortcutService(QObject* parent)
    : GlobalShortcutService(parent)
    , m_connection(qtConnection())
{
    if (m_connection) {
        for (xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection)); screens.rem;
             xcb_screen_next(&screens))
            m_roots.append(screens.data->root);
        QCoreApplication::instance()->installNativeEventFilter(this);
    } else {
        m_status = { State::unavailable, QString(), u"Global shortcuts need an X11 session."_s };
    }
}

X11GlobalShortcutService::~X11GlobalShortcutService()
{
    if (m_connection) {
        ungrab();
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
}

bool X11GlobalShortcutService::isSupported()
{
    return qtConnection() != nullptr;
}

void X11GlobalShortcutService::setShortcut(const QKeySequence& keys)
{
    if (!m_connection)
        return;
    ungrab();
    if (keys.isEmpty()) {
        setStatus({});
        return;
    }
    const QString name = keys.toString(QKeySequence::NativeText);
    const std::optional<GlobalShortcutKey> key = GlobalShortcutKey::fromKeySequence(keys);
    if (!key) {
        setStatus({ State::failed, QString(), u"%1 cannot be used as a global shortcut."_s.arg(name) });
        return;
    }

    // Every key that types the symbol: a keyboard may have two (keypad and main block).
    const std::unique_ptr<xcb_key_symbols_t, decltype(&xcb_key_symbols_free)> symbols(
        xcb_key_symbols_alloc(m_connection), &xcb_key_symbols_free);
    const std::unique_ptr<xcb_keycode_t, FreeDeleter> codes(
        symbols ? xcb_key_symbols_get_keycode(symbols.get(), key->keysym()) : nullptr);
    QList<std::uint8_t> keycodes;
    for (const xcb_keycode_t* code = codes.get(); code && *code != XCB_NO_SYMBOL; ++code)
        keycodes.append(*code);
    if (keycodes.isEmpty()) {
        setStatus({ State::failed, QString(), u"%1 cannot be typed on this keyboard."_s.arg(name) });
        return;
    }

    QList<xcb_void_cookie_t> requests;
    for (const std::uint32_t root : std::as_const(m_roots)) {
        for (const std::uint8_t keycode : std::as_const(keycodes)) {
            // owner_events false: the press comes to the root window even when one of our own windows has the
            // focus, where it would otherwise be delivered as an ordinary key press.
            for (const std::uint16_t variant : lockVariants)
                requests.append(xcb_grab_key_checked(m_connection, 0, root, key->modifierMask() | variant, keycode,
                                                     XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        }
    }
    m_keycodes = keycodes;
    m_modifiers = key->modifierMask();
    bool taken = false;
    bool refused = false;
    for (const xcb_void_cookie_t request : std::as_const(requests)) {
        const std::unique_ptr<xcb_generic_error_t, FreeDeleter> error(xcb_request_check(m_connection, request));
        if (error) {
            refused = true;
            taken = taken || error->error_code == badAccess;
        }
    }
    if (refused) {
        // Half a grab would work with Num Lock on and not without it: none at all is clearer.
        ungrab();
        const QString reason = taken ? u"%1 is already used by another program. Choose another shortcut."_s.arg(name)
                                     : u"The X server refused %1."_s.arg(name);
        setStatus({ State::failed, QString(), reason });
        return;
    }
    setStatus({ State::active, key->displayText(), QString() });
}

void X11GlobalShortcutService::ungrab()
{
    for (const std::uint32_t root : std::as_const(m_roots)) {
        for (const std::uint8_t keycode : std::as_const(m_keycodes)) {
            for (const std::uint16_t variant : lockVariants)
                xcb_ungrab_key(m_connection, keycode, root, m_modifiers | variant);
        }
    }
    if (!m_keycodes.isEmpty())
        xcb_flush(m_connection);
    m_keycodes.clear();
    m_modifiers = 0;
    m_held = false;
}

bool X11GlobalShortcutService::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (m_keycodes.isEmpty() || eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const std::uint8_t type = event->response_type & ~0x80;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    // Press and release have the same layout.
    const auto* key = static_cast<const xcb_key_press_event_t*>(message);
    if (!m_roots.contains(key->event) || !m_keycodes.contains(key->detail))
        return false;
    // The release ends the press whatever is held then: the modifiers may have been let go first.
    if (type == XCB_KEY_RELEASE) {
        m_held = false;
        return true;
    }
    if ((key->state & ~ignoredModifiers & 0xff) != m_modifiers)
        return false;
    if (!m_held) {
        m_held = true;
        // Not from inside Qt's event processing: whoever listens may show a window.
        QMetaObject::invokeMethod(this, &GlobalShortcutService::activated, Qt::QueuedConnection);
    }
    return true;
}

void X11GlobalShortcutService::setStatus(Status status)
{
    if (status == m_status)
        return;
    m_status = std::move(status);
    Q_EMIT statusChanged(m_status);
}
