// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "XWindowObserver.h"

#include <cstdlib>
#include <poll.h>
#include <utility>
#include <xcb/damage.h>
#include <xcb/xtest.h>

// Watches one X display as a separate client, and types and clicks there through XTEST. The
// constructor subscribes to the root window, so new top-level windows are reported and get a
// DAMAGE watch as they are created. handleNextEvent reads one event at a time into shared members
// for the latest map, unmap and drawing, and the wait methods loop over it until those members
// match what they look for. Input methods flush their requests at once; pressKey returns the time
// from which a caller then measures with waitForLastDrawing or waitForWindow. Times are taken when
// an event is read here, not from server timestamps.
XWindowObserver::XWindowObserver(const std::string& display)
{
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(display.c_str(), &screenNumber);
    // xcb_connect returns an object even on failure, and that object still has to be disconnected.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return;
    }
    m_connection = connection;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    // Steps to the screen named in the display string: ":5.1" gives 1, so the iterator advances
    // once.
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    m_screen = screens.data;

    // Told of every top-level window created and mapped.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, m_screen->root, XCB_CW_EVENT_MASK, &mask);

    // Both extensions must be asked for their version before their first use.
    std::free(xcb_damage_query_version_reply(m_connection, xcb_damage_query_version(m_connection, 1, 1), nullptr));
    std::free(xcb_test_get_version_reply(m_connection, xcb_test_get_version(m_connection, 2, 2), nullptr));
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(m_connection, &xcb_damage_id);
    // Extension event codes are assigned by the server, so DAMAGE events are recognised relative
    // to this base. Zero means the extension is absent and drawings go unrecorded.
    m_damageEvent = damage && damage->present ? damage->first_event : 0;
    m_symbols = xcb_key_symbols_alloc(m_connection);
    xcb_flush(m_connection);
}

XWindowObserver::~XWindowObserver()
{
    // The symbol table works through the connection, so it goes first.
    if (m_symbols)
        xcb_key_symbols_free(m_symbols);
    if (m_connection)
        xcb_disconnect(m_connection);
}

void XWindowObserver::watch(xcb_window_t window)
{
    // Raw rectangles report each drawing as its own event, with nothing to subtract or acknowledge
    // between them.
    xcb_damage_create(m_connection, xcb_generate_id(m_connection), window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    xcb_flush(m_connection);
}

// Returns false once the deadline passes or the connection fails. An event already queued is
// handled even after the deadline, because the queue is polled before the time is checked.
bool XWindowObserver::handleNextEvent(Clock::time_point deadline)
{
    xcb_generic_event_t* event = xcb_poll_for_event(m_connection);
    while (!event) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0 || xcb_connection_has_error(m_connection))
            return false;
        // poll can wake without a complete event, so the loop polls the queue again and recomputes
        // the time left.
        pollfd descriptor { xcb_get_file_descriptor(m_connection), POLLIN, 0 };
        ::poll(&descriptor, 1, int(left));
        event = xcb_poll_for_event(m_connection);
    }
    const auto now = Clock::now();
    // The top bit only marks events sent by another client; the rest is the type.
    const uint8_t type = event->response_type & 0x7f;
    if (type == XCB_CREATE_NOTIFY) {
        // Watching from creation, before the map, is what lets the first drawing be seen.
        watch(reinterpret_cast<xcb_create_notify_event_t*>(event)->window);
    } else if (type == XCB_UNMAP_NOTIFY) {
        m_unmappedWindow = reinterpret_cast<xcb_unmap_notify_event_t*>(event)->window;
    } else if (type == XCB_MAP_NOTIFY) {
        m_mappedWindow = reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
        m_mappedAt = now;
    } else if (m_damageEvent && type == m_damageEvent + XCB_DAMAGE_NOTIFY) {
        const auto* damage = reinterpret_cast<xcb_damage_notify_event_t*>(event);
        m_drawnWindow = damage->drawable;
        m_drawnAt = now;
        // Both sides must reach cursorSize, so a tall but thin blinking cursor does not count.
        m_drawnBig = damage->area.width >= cursorSize && damage->area.height >= cursorSize;
        m_drawnArea = { damage->area.x, damage->area.y, damage->area.width, damage->area.height };
    } else {
        // Other events leave the recorded state alone.
        m_drawnWindow = 0;
    }
    std::free(event);
    return true;
}

std::optional<XWindowObserver::Appearance> XWindowObserver::waitForWindow(int width, int height,
                                                                          Clock::duration timeout)
{
    const auto deadline = Clock::now() + timeout;
    Appearance appearance;
    // Only what happens from now on: a map or a drawing seen before (while waiting for the window to hide, say)
    // would date the appearance before it was asked for.
    m_mappedWindow = 0;
    m_drawnWindow = 0;
    while (handleNextEvent(deadline)) {
        if (!appearance.window && m_mappedWindow) {
            // Taking the candidate out of the member means a window of another size is examined
            // once, then the wait goes on.
            const xcb_window_t candidate = std::exchange(m_mappedWindow, 0);
            xcb_get_geometry_reply_t* geometry
                = xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, candidate), nullptr);
            if (geometry && geometry->width == width && geometry->height == height) {
                appearance.window = candidate;
                appearance.mapped = m_mappedAt;
                // The first drawing is one that comes after the map.
                m_drawnWindow = 0;
            }
            std::free(geometry);
        } else if (appearance.window && m_drawnWindow == appearance.window && m_drawnBig) {
            appearance.firstDrawn = m_drawnAt;
            return appearance;
        }
    }
    return std::nullopt;
}

XWindowObserver::Clock::time_point XWindowObserver::pressKey(unsigned keysym,
                                                             std::initializer_list<unsigned> modifierKeysyms)
{
    const auto keycode = [this](unsigned symbol) {
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(m_symbols, symbol);
        // Zero when the keyboard has no key for the symbol.
        const xcb_keycode_t code = codes ? codes[0] : 0;
        std::free(codes);
        return code;
    };
    const auto send = [this](uint8_t type, xcb_keycode_t code) {
        xcb_test_fake_input(m_connection, type, code, XCB_CURRENT_TIME, m_screen->root, 0, 0, 0);
    };
    for (const unsigned modifier : modifierKeysyms)
        send(XCB_KEY_PRESS, keycode(modifier));
    // Modifiers go out before the clock is read, so their cost stays outside the measured time.
    xcb_flush(m_connection);
    const xcb_keycode_t code = keycode(keysym);
    const auto pressed = Clock::now();
    send(XCB_KEY_PRESS, code);
    send(XCB_KEY_RELEASE, code);
    for (const unsigned modifier : modifierKeysyms)
        send(XCB_KEY_RELEASE, keycode(modifier));
    xcb_flush(m_connection);
    return pressed;
}

bool XWindowObserver::waitForUnmapped(xcb_window_t window, Clock::duration timeout)
{
    const auto deadline = Clock::now() + timeout;
    while (handleNextEvent(deadline)) {
        // Unmaps of other windows are consumed and the wait continues.
        if (std::exchange(m_unmappedWindow, 0) == window)
            return true;
    }
    return false;
}

void XWindowObserver::click(xcb_window_t window, int x, int y)
{
    // Fake motion takes root coordinates, so the window's own are translated first; if the window
    // is gone, nothing is clicked.
    xcb_translate_coordinates_reply_t* onRoot = xcb_translate_coordinates_reply(
        m_connection, xcb_translate_coordinates(m_connection, window, m_screen->root, int16_t(x), int16_t(y)), nullptr);
    if (!onRoot)
        return;
    xcb_test_fake_input(m_connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_screen->root, onRoot->dst_x,
                        onRoot->dst_y, 0);
    xcb_test_fake_input(m_connection, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, m_screen->root, 0, 0, 0);
    xcb_test_fake_input(m_connection, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, m_screen->root, 0, 0, 0);
    xcb_flush(m_connection);
    std::free(onRoot);
}

std::optional<XWindowObserver::Clock::time_point>
XWindowObserver::waitForLastDrawing(xcb_window_t window, Clock::time_point since, Clock::duration quiet,
                                    Clock::duration timeout, std::optional<Area> within)
{
    const auto reachesInto = [this](const Area& area) {
        // Strict comparisons, so touching edges do not overlap: for an area starting at y 130, a
        // drawing at y 60 with height 70 stays outside, and height 71 reaches in.
        return m_drawnArea.x < area.x + area.width && area.x < m_drawnArea.x + m_drawnArea.width
            && m_drawnArea.y < area.y + area.height && area.y < m_drawnArea.y + m_drawnArea.height;
    };
    const auto deadline = since + timeout;
    std::optional<Clock::time_point> last;
    for (;;) {
        // Each counted drawing restarts the quiet period. With 120 ms of quiet, drawings at 40 and
        // 90 ms end the wait at 210 ms and return 90 ms, so the quiet is not part of the result.
        // Without a drawing the wait runs to the deadline and returns nothing.
        const auto until = last ? std::min(deadline, *last + quiet) : deadline;
        if (!handleNextEvent(until))
            return last;
        // Events such as a map leave the last drawing recorded, so the time check also keeps one
        // from before the key from counting.
        if (m_drawnWindow == window && m_drawnBig && m_drawnAt >= since && (!within || reachesInto(*within)))
            last = m_drawnAt;
    }
}

void XWindowObserver::settle(xcb_window_t window, Clock::duration quiet)
{
    const auto now = Clock::now();
    // The limit grows with the quiet asked for: 500 ms gives a deadline of 10 s, even if the
    // window keeps drawing.
    waitForLastDrawing(window, now, quiet, quiet * 20);
}
