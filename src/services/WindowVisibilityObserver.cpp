// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "WindowVisibilityObserver.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

// Turns window events into one callback per hiding. The event filter sits on both the top-level
// widget and its QWindow: a deactivation goes to a single-shot timer, an exposure change or hide
// straight to check(), and a close straight to reportHidden(). These paths share m_isHidden, so
// the callback runs only on the step from visible to hidden; a later check that finds the window
// visible arms it again.
WindowVisibilityObserver::WindowVisibilityObserver(QWidget* window, std::function<void()> onHidden, QObject* parent)
    : QObject(parent)
    , m_onHidden(std::move(onHidden))
{
    m_visibilityCheck.setSingleShot(true);
    m_visibilityCheck.setInterval(resignCheckDelayMs);
    connect(&m_visibilityCheck, &QTimer::timeout, this, &WindowVisibilityObserver::check);
    attach(window);
}

WindowVisibilityObserver::~WindowVisibilityObserver()
{
    if (m_window)
        m_window->removeEventFilter(this);
    if (m_windowHandle)
        m_windowHandle->removeEventFilter(this);
}

QWidget* WindowVisibilityObserver::observedWindow() const
{
    return m_window;
}

void WindowVisibilityObserver::setOnHidden(std::function<void()> onHidden)
{
    m_onHidden = std::move(onHidden);
}

void WindowVisibilityObserver::attach(QWidget* window)
{
    if (!window)
        return;
    window = window->window();
    if (window == m_window)
        return;

    if (m_window)
        m_window->removeEventFilter(this);
    if (m_windowHandle)
        m_windowHandle->removeEventFilter(this);
    // Cleared so that watchWindowHandle() compares the new window's handle with null and installs
    // the filter on it.
    m_windowHandle = nullptr;

    m_window = window;
    // A window not yet shown starts as hidden, so it causes no callback until a check has seen it
    // visible.
    m_isHidden = !window->isVisible();
    window->installEventFilter(this);
    watchWindowHandle();
}

// Exposure is reported to the QWindow, which exists only once the widget has been created and is replaced when the
// widget is re-created, so the filter follows it.
void WindowVisibilityObserver::watchWindowHandle()
{
    QWindow* handle = m_window ? m_window->windowHandle() : nullptr;
    if (handle == m_windowHandle)
        return;
    if (m_windowHandle)
        m_windowHandle->removeEventFilter(this);
    m_windowHandle = handle;
    if (handle)
        handle->installEventFilter(this);
}

bool WindowVisibilityObserver::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::WindowDeactivate:
            windowMayHaveHidden();
            break;
        case QEvent::Hide:
            windowOcclusionChanged();
            break;
        case QEvent::Close:
            windowClosed();
            break;
        case QEvent::Show:
        case QEvent::WinIdChange:
            // Only moves the filter to the current handle; m_isHidden stays until a check, such as
            // the one on Expose, finds the window visible.
            watchWindowHandle();
            break;
        default:
            break;
        }
    } else if (watched == m_windowHandle && event->type() == QEvent::Expose) {
        // QWindow::isExposed() is already updated when the event is delivered.
        windowOcclusionChanged();
    }
    return QObject::eventFilter(watched, event);
}

void WindowVisibilityObserver::windowMayHaveHidden()
{
    // A check still waiting is not dropped: it runs now, and a fresh one waits the full delay.
    if (m_visibilityCheck.isActive()) {
        // With deactivations at 0 and 50 ms, checks run at 50 and 140 ms.
        m_visibilityCheck.stop();
        const QPointer<WindowVisibilityObserver> alive(this);
        check();
        if (!alive)
            return; // onHidden tore the observer down
    }
    m_visibilityCheck.start();
}

void WindowVisibilityObserver::windowOcclusionChanged()
{
    check();
}

void WindowVisibilityObserver::windowClosed()
{
    // The close event arrives while the widget may still be visible, so check() could miss it.
    if (!m_isHidden)
        reportHidden();
}

bool WindowVisibilityObserver::windowIsVisible() const
{
    return m_window->isVisible() && m_window->windowHandle() && m_window->windowHandle()->isExposed();
}

void WindowVisibilityObserver::check()
{
    // The timer can outlive the widget; windowIsVisible() relies on this test.
    if (!m_window)
        return;
    if (windowIsVisible())
        m_isHidden = false;
    else if (!m_isHidden)
        reportHidden();
}

void WindowVisibilityObserver::reportHidden()
{
    // Set before the callback, so a notification raised from inside onHidden does not report
    // again.
    m_isHidden = true;
    if (m_onHidden)
        m_onHidden();
}
