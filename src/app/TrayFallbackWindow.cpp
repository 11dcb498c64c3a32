// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TrayFallbackWindow.h"

#include "PopupWindow.h"
#include "TrayController.h"

#include <QCoreApplication>
#include <QEvent>

// Once the tray settles without an icon, the window is shown and a hold begins, with the event
// filter installed for as long as it lasts. User input, hiding the window or a tray turning up
// ends the hold through release(), and only the tray's arrival also hides the window.
TrayFallbackWindow::TrayFallbackWindow(TrayController& tray, PopupWindow& window, std::function<void()> showWindow,
                                       QObject* parent)
    : QObject(parent)
    , m_tray(tray)
    , m_window(window)
    , m_showWindow(std::move(showWindow))
{
    connect(&m_tray, &TrayController::settled, this, &TrayFallbackWindow::traySettled);
    connect(&m_tray, &TrayController::availabilityChanged, this, &TrayFallbackWindow::trayAvailabilityChanged);
    // Closed, or hidden any other way: shown again, it is because someone asked.
    connect(&m_window, &PopupWindow::hidden, this, &TrayFallbackWindow::release);
    // settled() is emitted once, so a tray that settled before this object existed would otherwise
    // go unnoticed.
    if (m_tray.isSettled())
        traySettled();
}

void TrayFallbackWindow::traySettled()
{
    if (m_tray.isAvailable())
        return;
    m_showWindow();
    if (!m_window.isVisible())
        return;
    m_holding = true;
    // Input reaches the window's widgets, not the window: watch it application-wide, only while it matters.
    qApp->installEventFilter(this);
}

void TrayFallbackWindow::trayAvailabilityChanged(bool available)
{
    if (!available || !m_holding)
        return;
    // Released first, so a hidden() signal caused by hiding finds no hold left to end.
    release();
    m_window.hide();
}

void TrayFallbackWindow::release()
{
    if (!m_holding)
        return;
    m_holding = false;
    qApp->removeEventFilter(this);
}

bool TrayFallbackWindow::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
        // Non-widget objects pass through here too, so the type check must precede the cast.
        if (watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == &m_window)
            release();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
