// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Looks at an X server's windows over one xcb connection: cheap enough to poll in QTRY loops, where starting an
// xwininfo or xdotool per look would keep a loaded machine (and the X server) busy.

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

// Connects once, finds the root window of the screen that the display string selects, and then
// answers each call with blocking requests to the server. The window list comes from a recursive
// walk down from that root; the other queries start from a window id the caller passes, or ask for
// the focus. Nothing is cached, so a repeated call sees the server's current state. Replies are
// held by owning pointers, which frees them on early returns too. A missing reply turns into an
// empty or shortened result, not an error, which suits a caller that polls.
class X11Probe
{
public:
    struct Window
    {
        xcb_window_t id = XCB_WINDOW_NONE;
        xcb_window_t parent = XCB_WINDOW_NONE;
        int depth = 0;
        QRect frame; // absolute
        bool viewable = false;
        QString name;
        QString instance;
        QString windowClass;
    };

    explicit X11Probe(const QString& display)
        : m_connection(xcb_connect(display.toLocal8Bit().constData(), &m_screenNumber))
    {
        // xcb_connect returns a connection object even on failure, so the error has to be asked
        // for. Returning here leaves m_root at XCB_WINDOW_NONE.
        if (xcb_connection_has_error(m_connection))
            return;
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
        // Steps to the screen the display string named: ":1.2" gives screen number 2 and so two
        // steps. If the server has fewer screens, rem reaches 0 and m_root stays unset.
        for (int i = 0; i < m_screenNumber && screens.rem; ++i)
            xcb_screen_next(&screens);
        if (screens.rem)
            m_root = screens.data->root;
    }
    // A connection that failed must be released as well, so there is no error check here.
    ~X11Probe() { xcb_disconnect(m_connection); }
    // A copy would disconnect the same connection a second time.
    X11Probe(const X11Probe&) = delete;
    X11Probe& operator=(const X11Probe&) = delete;

    // An xcb connection error is permanent, so this also turns false when the server goes away
    // later.
    bool isConnected() const { return !xcb_connection_has_error(m_connection) && m_root != XCB_WINDOW_NONE; }

    // Every window below the root, parents before their children.
    QList<Window> windows()
    {
        QList<Window> result;
        if (isConnected())
            collect(m_root, 0, result);
        return result;
    }

    // The result is not always a window id: X also reports the special values None and PointerRoot
    // as the focus. None is returned for a missing reply too.
    xcb_window_t focus()
    {
        const auto reply = take(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
        return reply ? reply->focus : xcb_window_t(XCB_WINDOW_NONE);
    }

    // The names of the atoms in an ATOM[] property, such as _NET_WM_WINDOW_TYPE.
    QStringList atomNames(xcb_window_t window, const char* property)
    {
        QStringList names;
        const auto reply = takeProperty(window, property, XCB_ATOM_ATOM);
        if (!reply)
            return names;
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
        // The value length is in bytes: 8 bytes hold two atoms. A property of another type comes
        // back with an empty value, which gives an empty list.
        const int count = xcb_get_property_value_length(reply.get()) / int(sizeof(xcb_atom_t));
        for (int i = 0; i < count; ++i) {
            const auto name
                = take(xcb_get_atom_name_reply(m_connection, xcb_get_atom_name(m_connection, atoms[i]), nullptr));
            // An atom whose name cannot be fetched is skipped, so the list may be shorter than the
            // property.
            if (name)
                names.append(
                    QString::fromLatin1(xcb_get_atom_name_name(name.get()), xcb_get_atom_name_name_length(name.get())));
        }
        return names;
    }

    // A property of 32-bit values of any type, such as _MOTIF_WM_HINTS.
    QList<quint32> values(xcb_window_t window, const char* property)
    {
        QList<quint32> result;
        const auto reply = takeProperty(window, property, XCB_ATOM_ANY);
        // An absent property has format 0. Data of format 8 or 16 would be misread as 32-bit
        // values.
        if (!reply || reply->format != 32)
            return result;
        const auto* data = static_cast<const quint32*>(xcb_get_property_value(reply.get()));
        const int count = xcb_get_property_value_length(reply.get()) / 4;
        for (int i = 0; i < count; ++i)
            result.append(data[i]);
        return result;
    }

private:
    struct FreeDeleter
    {
        // xcb allocates replies with malloc and leaves them to the caller, so they need free() and
        // not delete.
        void operator()(void* pointer) const { std::free(pointer); }
    };
    template <typename Reply> using Owned = std::unique_ptr<Reply, FreeDeleter>;
    template <typename Reply> static Owned<Reply> take(Reply* reply) { return Owned<Reply>(reply); }

    xcb_atom_t atom(const char* name)
    {
        // The 1 means "only if it exists": asking for an unknown name gives XCB_ATOM_NONE and does
        // not create the atom on the server.
        const auto reply = take(xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 1, uint16_t(std::strlen(name)), name), nullptr));
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    Owned<xcb_get_property_reply_t> takeProperty(xcb_window_t window, const char* property, xcb_atom_t type)
    {
        const xcb_atom_t name = atom(property);
        if (name == XCB_ATOM_NONE)
            return nullptr;
        // The length counts 32-bit units, so at most 4096 bytes are read and a longer property is
        // cut. The 0 after the connection keeps the property from being deleted by the read.
        return take(xcb_get_property_reply(m_connection, xcb_get_property(m_connection, 0, window, name, type, 0, 1024),
                                           nullptr));
    }

    QString text(xcb_window_t window, xcb_atom_t property)
    {
        const auto reply = take(xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, property, XCB_ATOM_ANY, 0, 1024), nullptr));
        if (!reply || reply->format != 8)
            return QString();
        // Passing the length keeps embedded NUL characters, which the split of WM_CLASS in
        // collect() relies on.
        return QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply.get())),
                                 xcb_get_property_value_length(reply.get()));
    }

    // Depth-first walk: a window is appended before its own children are visited, which gives the
    // order windows() promises. Children of the root have depth 0.
    void collect(xcb_window_t parent, int depth, QList<Window>& result)
    {
        const auto tree = take(xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, parent), nullptr));
        if (!tree)
            return;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        const int count = xcb_query_tree_children_length(tree.get());
        for (int i = 0; i < count; ++i) {
            // Windows may vanish between the calls: a missing reply leaves that window out.
            const xcb_window_t id = children[i];
            const auto geometry
                = take(xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, id), nullptr));
            const auto attributes = take(
                xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, id), nullptr));
            // The geometry reply is relative to the parent, so the window's own point (0, 0) is
            // translated to the root to get an absolute position.
            const auto position = take(xcb_translate_coordinates_reply(
                m_connection, xcb_translate_coordinates(m_connection, id, m_root, 0, 0), nullptr));
            // Skipping a window also skips everything below it.
            if (!geometry || !attributes || !position)
                continue;
            Window window;
            window.id = id;
            window.parent = parent;
            window.depth = depth;
            window.frame = QRect(position->dst_x, position->dst_y, geometry->width, geometry->height);
            // Viewable means that the window and all its ancestors are mapped; a mapped window in
            // an unmapped parent does not count.
            window.viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            window.name = text(id, XCB_ATOM_WM_NAME);
            // WM_CLASS holds two NUL-terminated strings: "a\0B\0" splits into "a", "B" and an
            // empty rest. value() gives an empty string where a part is missing.
            const QStringList wmClass = text(id, XCB_ATOM_WM_CLASS).split(QChar(0));
            window.instance = wmClass.value(0);
            window.windowClass = wmClass.value(1);
            result.append(window);
            collect(id, depth + 1, result);
        }
    }

    // Must stay declared before m_connection: members are initialised in this order, and the 0
    // would otherwise overwrite the screen number that xcb_connect stores here.
    int m_screenNumber = 0;
    xcb_connection_t* m_connection;
    xcb_window_t m_root = XCB_WINDOW_NONE;
};
