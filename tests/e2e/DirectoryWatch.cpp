// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DirectoryWatch.h"

#include <QFile>
#include <array>
#include <cstring>
#include <sys/inotify.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Turns the inotify queue of one folder into readable lines. The constructor opens the descriptor
// and adds the watch, after which the kernel queues events by itself. takeEvents() then empties
// the queue, with describeMask() naming the bits of each event. An event is handed out once, so
// the next call returns only newer ones.
QString describeMask(quint32 mask)
{
    static const std::array<std::pair<quint32, const char*>, 12> names { {
        { IN_ACCESS, "IN_ACCESS" },
        { IN_MODIFY, "IN_MODIFY" },
        { IN_ATTRIB, "IN_ATTRIB" },
        { IN_CLOSE_WRITE, "IN_CLOSE_WRITE" },
        { IN_CLOSE_NOWRITE, "IN_CLOSE_NOWRITE" },
        { IN_OPEN, "IN_OPEN" },
        { IN_MOVED_FROM, "IN_MOVED_FROM" },
        { IN_MOVED_TO, "IN_MOVED_TO" },
        { IN_CREATE, "IN_CREATE" },
        { IN_DELETE, "IN_DELETE" },
        { IN_DELETE_SELF, "IN_DELETE_SELF" },
        { IN_MOVE_SELF, "IN_MOVE_SELF" },
    } };
    QStringList parts;
    // Bits missing from the table are dropped: IN_OPEN | IN_ISDIR, a subfolder being opened, gives
    // just "IN_OPEN".
    for (const auto& [bit, name] : names) {
        if (mask & bit)
            parts.append(QString::fromLatin1(name));
    }
    return parts.join(u'|');
}

} // namespace

DirectoryWatch::DirectoryWatch(const QString& path)
    : m_descriptor(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    if (m_descriptor >= 0)
        m_watch = ::inotify_add_watch(m_descriptor, QFile::encodeName(path).constData(), IN_ALL_EVENTS);
}

DirectoryWatch::~DirectoryWatch()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

QStringList DirectoryWatch::takeEvents()
{
    QStringList events;
    alignas(inotify_event) std::array<char, 4096> buffer {};
    for (;;) {
        // The descriptor is non-blocking, so an empty queue makes read() return -1 and ends the
        // loop instead of hanging.
        const ssize_t length = ::read(m_descriptor, buffer.data(), buffer.size());
        if (length <= 0)
            break;
        for (ssize_t offset = 0; offset < length;) {
            inotify_event event {};
            std::memcpy(&event, buffer.data() + offset, sizeof event);
            const char* name = buffer.data() + offset + sizeof event;
            events.append(describeMask(event.mask) + u' '
                          + (event.len > 0 ? QFile::decodeName(name) : u"(the folder itself)"_s));
            // len counts the zero bytes that pad the name: "prompts.json" takes 16, so the next
            // event starts 16 + 16 = 32 bytes on.
            offset += static_cast<ssize_t>(sizeof event + event.len);
        }
    }
    return events;
}
