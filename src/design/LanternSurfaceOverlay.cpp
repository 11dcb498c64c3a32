// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "LanternSurfaceOverlay.h"

#include "LanternAccessibility.h"

#include <QChildEvent>
#include <QPainter>

// Keeps a click-through layer the size of its surface and above the surface's other children by
// watching the surface's events. The surface must not be null, and the drawing is left to the
// function given to setPainter.
LanternSurfaceOverlay::LanternSurfaceOverlay(QWidget* surface)
    : QWidget(surface)
{
    LanternAccessibility::markDecorative(this);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(surface->rect());
    surface->installEventFilter(this);
}

void LanternSurfaceOverlay::setPainter(const Painter& painter)
{
    m_painter = painter;
    update();
}

bool LanternSurfaceOverlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent()) {
        switch (event->type()) {
        case QEvent::Resize:
            setGeometry(parentWidget()->rect());
            break;
        case QEvent::ChildAdded:
            if (static_cast<QChildEvent*>(event)->child() != this) {
                // A new child starts at the top of the stack and would cover the layer until it is
                // raised again.
                raise();
            }
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void LanternSurfaceOverlay::paintEvent(QPaintEvent*)
{
    // Calling an empty std::function throws, so nothing is drawn until a painter is set.
    if (m_painter) {
        QPainter painter(this);
        m_painter(painter, rect());
    }
}
