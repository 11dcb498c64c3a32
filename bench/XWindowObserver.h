// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <chrono>
#include <initializer_list>
#include <optional>
#include <string>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

// A second client of an X server that watches another client's top-level window the way the server sees it: when
// it is created and mapped (SubstructureNotify on the root window), when it is drawn (a DAMAGE object on it, raw
// rectangles), and that sends it keys and clicks through XTEST, as a user's keyboard and mouse would. What it times
// is what reaches the screen, not what the application thinks it did.
class XWindowObserver
{
public:
    using Clock = std::chrono::steady_clock;

    // Damage narrower or lower than this is a text cursor blinking, not the answer to a keystroke.
    static constexpr int cursorSize = 4;

    explicit XWindowObserver(const std::string& display);
    ~XWindowObserver();
    XWindowObserver(const XWindowObserver&) = delete;
    XWindowObserver& operator=(const XWindowObserver&) = delete;

    bool isConnected() const { return m_connection != nullptr; }

    struct Appearance
    {
        xcb_window_t window = 0;
        Clock::time_point mapped;
        Clock::time_point firstDrawn;
    };
    // Waits for a new top-level window of `width` x `height` to be mapped and drawn once.
    std::optional<Appearance> waitForWindow(int width, int height, Clock::duration timeout);

    // Presses and releases the key of `keysym` (XK_ names: 'a', 0xff0d for Return...), with the keys of
    // `modifierKeysyms` held down around it (0xffe3 Control_L, 0xffe9 Alt_L). Returns when the key went down.
    Clock::time_point pressKey(unsigned keysym, std::initializer_list<unsigned> modifierKeysyms = {});
    // Waits until `window` is unmapped.
    bool waitForUnmapped(xcb_window_t window, Clock::duration timeout);
    // A left click at (x, y) inside `window`.
    void click(xcb_window_t window, int x, int y);

    // A part of a window, in the window's coordinates.
    struct Area
    {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };

    // The last drawing of `window` bigger than a cursor after `since`, once nothing more came for `quiet`; nothing
    // when no such drawing came within `timeout`. With `within`, only drawing that reaches into that area counts (an
    // animation elsewhere in the window neither counts nor keeps the wait going).
    std::optional<Clock::time_point> waitForLastDrawing(xcb_window_t window, Clock::time_point since,
                                                        Clock::duration quiet, Clock::duration timeout,
                                                        std::optional<Area> within = std::nullopt);
    // Lets everything the window is still drawing pass.
    void settle(xcb_window_t window, Clock::duration quiet);

private:
    // Handles one event if one arrives before `deadline`; false on timeout.
    bool handleNextEvent(Clock::time_point deadline);
    void watch(xcb_window_t window);

    xcb_connection_t* m_connection = nullptr;
    xcb_screen_t* m_screen = nullptr;
    xcb_key_symbols_t* m_symbols = nullptr;
    uint8_t m_damageEvent = 0;

    // What the events said most recently (one observed window at a time is enough here).
    xcb_window_t m_mappedWindow = 0;
    xcb_window_t m_unmappedWindow = 0;
    Clock::time_point m_mappedAt;
    xcb_window_t m_drawnWindow = 0;
    Clock::time_point m_drawnAt;
    bool m_drawnBig = false;
    Area m_drawnArea;
};
