// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

class QWidget;
class QWindow;

// Calls onHidden once each time the watched top-level window stops being visible, so the root view can return to
// its resting state even though nothing told the screens. Three things may mean the window went away:
//  - it was deactivated (WindowDeactivate): looked at 90 ms later, once the platform has finished hiding it;
//  - its exposure changed (Expose on its QWindow, or Hide): looked at at once;
//  - it was closed (Close): counts as hidden without looking.
// Several of these for one hiding give one call. "Visible" means QWidget::isVisible() and an exposed QWindow.
class WindowVisibilityObserver : public QObject
{
    Q_OBJECT

public:
    WindowVisibilityObserver(QWidget* window, std::function<void()> onHidden, QObject* parent = nullptr);
    ~WindowVisibilityObserver() override;

    // Replaces the callback; the next hiding calls the new one.
    void setOnHidden(std::function<void()> onHidden);

    // Starts watching `window` (its top-level window). nullptr keeps watching the current one, and the window
    // already watched is not registered again. A new window starts out hidden exactly when it is not visible now.
    void attach(QWidget* window);

    QWidget* observedWindow() const;
    // True from the onHidden call for a hiding until a check sees the window visible again.
    bool isHidden() const { return m_isHidden; }
    bool hasPendingCheck() const { return m_visibilityCheck.isActive(); }

    // The three notifications; the event filter calls them, and platform glue may call them directly.
    void windowMayHaveHidden();
    void windowOcclusionChanged();
    void windowClosed();

    static constexpr int resignCheckDelayMs = 90;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void check();
    bool windowIsVisible() const;
    void watchWindowHandle();
    void reportHidden();

    std::function<void()> m_onHidden;
    QPointer<QWidget> m_window;
    QPointer<QWindow> m_windowHandle;
    QTimer m_visibilityCheck;
    bool m_isHidden = false;
};
