// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FirstPaintTrace.h"

#include <QEvent>
#include <QMetaObject>
#include <QWidget>
#include <cstdio>

// Filters the window's events until its first paint, then queues one write to stderr and its own
// deletion.
FirstPaintTrace::FirstPaintTrace(QWidget* window, const char* message)
    : QObject(window)
    , m_message(message)
{
    window->installEventFilter(this);
}

bool FirstPaintTrace::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint) {
        // Removed at once, so a second paint before the queued call runs cannot write the line
        // twice.
        watched->removeEventFilter(this);
        QMetaObject::invokeMethod(
            this,
            [this] {
                std::fprintf(stderr, "%s\n", m_message);
                std::fflush(stderr);
                deleteLater();
            },
            Qt::QueuedConnection);
    }
    return false;
}
