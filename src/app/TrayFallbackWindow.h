// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <functional>

class PopupWindow;
class TrayController;

// The window the app shows at start when there is no tray to put its icon in. At login the panel may come up after
// the app: if a tray then shows the icon while that window is still as the app left it (the user has not clicked,
// typed or scrolled in it, asked for it again or closed it), the window goes away, as it would have stayed hidden had
// the tray been first. So the app never leaves a decorated window open at login, and never takes away one the user
// has started to use.
class TrayFallbackWindow : public QObject
{
    Q_OBJECT

public:
    // `showWindow` shows the window the way the app does for lack of a tray. Waits for `tray` to settle.
    TrayFallbackWindow(TrayController& tray, PopupWindow& window, std::function<void()> showWindow,
                       QObject* parent = nullptr);

    // The window was shown for lack of a tray and nobody has touched it since.
    bool isHolding() const { return m_holding; }
    // The window is the user's now: a tray that comes up later leaves it open.
    void release();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void traySettled();
    void trayAvailabilityChanged(bool available);

    TrayController& m_tray;
    PopupWindow& m_window;
    std::function<void()> m_showWindow;
    bool m_holding = false;
};
