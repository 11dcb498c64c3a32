// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

struct wl_display;
struct wl_registry;
struct wl_seat;
struct zwlr_data_control_device_v1;
struct zwlr_data_control_manager_v1;
struct zwlr_data_control_offer_v1;
struct zwlr_data_control_source_v1;

// Owns the clipboard of a Wayland session from a program without a window, and serves its text until another program
// takes the clipboard. An ordinary Wayland client may set the clipboard only with the serial of a recent input event
// in one of its own focused windows: a compositor quietly drops any other request (and Qt still reports the text as
// set). The wlroots data control protocol, which clipboard tools and managers use and which wlroots compositors (sway)
// and KDE Plasma offer, sets it with no window, and the compositor says when the text has been replaced. Compositors
// without it (GNOME) let no such program take the clipboard at all.
class WaylandSelectionOwner
{
public:
    enum class Outcome
    {
        owned, // the compositor took the selection; serve() keeps it
        unsupported, // the compositor offers no data control, or cannot be reached
        failed
    };

    // `utf8Text` is what is handed out, as text/plain;charset=utf-8 and the names X11 programs ask for.
    explicit WaylandSelectionOwner(QByteArray utf8Text);
    ~WaylandSelectionOwner();
    WaylandSelectionOwner(const WaylandSelectionOwner&) = delete;
    WaylandSelectionOwner& operator=(const WaylandSelectionOwner&) = delete;

    // Connects to the display WAYLAND_DISPLAY names and sets the clipboard; returns once the compositor has handled
    // the request. errorString() says why when it did not come to `owned`.
    Outcome take();
    QString errorString() const { return m_errorString; }

    // Hands the text to every program that asks for it, until another one takes the clipboard (returns true) or the
    // connection ends (false).
    bool serve();

private:
    static void global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version);
    static void globalRemoved(void* data, wl_registry* registry, uint32_t name);
    static void dataOffer(void* data, zwlr_data_control_device_v1* device, zwlr_data_control_offer_v1* offer);
    static void selection(void* data, zwlr_data_control_device_v1* device, zwlr_data_control_offer_v1* offer);
    static void finished(void* data, zwlr_data_control_device_v1* device);
    static void send(void* data, zwlr_data_control_source_v1* source, const char* mimeType, int32_t fd);
    static void cancelled(void* data, zwlr_data_control_source_v1* source);

    void writeText(int fd) const;
    Outcome fail(const QString& why);

    QByteArray m_text;
    QString m_errorString;
    wl_display* m_display = nullptr;
    wl_registry* m_registry = nullptr;
    wl_seat* m_seat = nullptr;
    zwlr_data_control_manager_v1* m_manager = nullptr;
    zwlr_data_control_device_v1* m_device = nullptr;
    zwlr_data_control_source_v1* m_source = nullptr;
    // The offer the device announced last (the clipboard as it stands; ours once the selection is taken).
    zwlr_data_control_offer_v1* m_offer = nullptr;
    bool m_replaced = false;
};
