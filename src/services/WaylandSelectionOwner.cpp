// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "WaylandSelectionOwner.h"

#include "wlr-data-control-unstable-v1-client-protocol.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <wayland-client.h>

using namespace Qt::StringLiterals;

namespace {

// What programs ask a text clipboard for: Wayland's own name for UTF-8 text, the plain one, and the X11 names that
// programs under XWayland ask for through the compositor.
constexpr const char* offeredTypes[] = { "text/plain;charset=utf-8", "text/plain", "UTF8_STRING", "TEXT" };

} // namespace

WaylandSelectionOwner::WaylandSelectionOwner(QByteArray utf8Text)
    : m_text(std::move(utf8Text))
{
}

WaylandSelectionOwner::~WaylandSelectionOwner()
{
    if (m_source)
        zwlr_data_control_source_v1_destroy(m_source);
    if (m_offer)
        zwlr_data_control_offer_v1_destroy(m_offer);
    if (m_device)
        zwlr_data_control_device_v1_destroy(m_device);
    if (m_manager)
        zwlr_data_control_manager_v1_destroy(m_manager);
    if (m_seat)
        wl_seat_destroy(m_seat);
    if (m_registry)
        wl_registry_destroy(m_registry);
    if (m_display)
        wl_display_disconnect(m_display);
}

WaylandSelectionOwner::Outcome WaylandSelectionOwner::take()
{
    m_display = wl_display_connect(nullptr);
    if (!m_display) {
        m_errorString
            = u"the Wayland display could not be reached (%1)"_s.arg(QString::fromLocal8Bit(std::strerror(errno)));
        return Outcome::unsupported;
    }
    static const wl_registry_listener registryListener
        = { &WaylandSelectionOwner::global, &WaylandSelectionOwner::globalRemoved };
    m_registry = wl_display_get_registry(m_display);
    wl_registry_add_listener(m_registry, &registryListener, this);
    if (wl_display_roundtrip(m_display) < 0)
        return fail(u"the Wayland connection failed"_s);
    if (!m_manager) {
        m_errorString = u"the compositor lets no program without a window of its own take the clipboard (it offers no "
                        u"data control, zwlr_data_control_manager_v1)"_s;
        return Outcome::unsupported;
    }
    if (!m_seat)
        return fail(u"the compositor has no seat, and so no clipboard"_s);

    static const zwlr_data_control_device_v1_listener deviceListener
        = { &WaylandSelectionOwner::dataOffer, &WaylandSelectionOwner::selection, &WaylandSelectionOwner::finished };
    static const zwlr_data_control_source_v1_listener sourceListener
        = { &WaylandSelectionOwner::send, &WaylandSelectionOwner::cancelled };
    m_device = zwlr_data_control_manager_v1_get_data_device(m_manager, m_seat);
    zwlr_data_control_device_v1_add_listener(m_device, &deviceListener, this);
    m_source = zwlr_data_control_manager_v1_create_data_source(m_manager);
    zwlr_data_control_source_v1_add_listener(m_source, &sourceListener, this);
    for (const char* type : offeredTypes)
        zwlr_data_control_source_v1_offer(m_source, type);
    zwlr_data_control_device_v1_set_selection(m_device, m_source);
    // Once the compositor has answered everything asked so far, it has handled the selection: a refusal is a
    // protocol error, which ends the connection.
    if (wl_display_roundtrip(m_display) < 0)
        return fail(u"the compositor refused the clipboard (Wayland error %1)"_s.arg(wl_display_get_error(m_display)));
    if (m_replaced)
        return fail(u"the clipboard went to another program at once"_s);
    return Outcome::owned;
}

bool WaylandSelectionOwner::serve()
{
    while (!m_replaced) {
        if (wl_display_dispatch(m_display) < 0)
            return false;
    }
    return true;
}

WaylandSelectionOwner::Outcome WaylandSelectionOwner::fail(const QString& why)
{
    m_errorString = why;
    return Outcome::failed;
}

void WaylandSelectionOwner::global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t)
{
    auto* self = static_cast<WaylandSelectionOwner*>(data);
    // Version 1 of both is all this needs; the first seat is the one the user types on.
    if (!self->m_seat && std::strcmp(interface, wl_seat_interface.name) == 0) {
        self->m_seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    } else if (!self->m_manager && std::strcmp(interface, zwlr_data_control_manager_v1_interface.name) == 0) {
        self->m_manager = static_cast<zwlr_data_control_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_data_control_manager_v1_interface, 1));
    }
}

void WaylandSelectionOwner::globalRemoved(void*, wl_registry*, uint32_t) { }

void WaylandSelectionOwner::dataOffer(void*, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1*)
{
    // Named again by the selection event that follows; what it offers is of no interest here.
}

void WaylandSelectionOwner::selection(void* data, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer)
{
    auto* self = static_cast<WaylandSelectionOwner*>(data);
    if (self->m_offer && self->m_offer != offer)
        zwlr_data_control_offer_v1_destroy(self->m_offer);
    self->m_offer = offer;
}

void WaylandSelectionOwner::finished(void* data, zwlr_data_control_device_v1*)
{
    // The seat is gone, and its clipboard with it.
    static_cast<WaylandSelectionOwner*>(data)->m_replaced = true;
}

void WaylandSelectionOwner::send(void* data, zwlr_data_control_source_v1*, const char*, int32_t fd)
{
    static_cast<WaylandSelectionOwner*>(data)->writeText(fd);
    ::close(fd);
}

void WaylandSelectionOwner::cancelled(void* data, zwlr_data_control_source_v1*)
{
    static_cast<WaylandSelectionOwner*>(data)->m_replaced = true;
}

void WaylandSelectionOwner::writeText(int fd) const
{
    // The reader's end may come non-blocking; the text goes out whole either way. A reader that stops reading ends the
    // write with EPIPE (the process ignores SIGPIPE), and serving goes on.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0 && (flags & O_NONBLOCK))
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    qsizetype written = 0;
    while (written < m_text.size()) {
        const ssize_t count
            = ::write(fd, m_text.constData() + written, static_cast<std::size_t>(m_text.size() - written));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return;
        written += count;
    }
}
