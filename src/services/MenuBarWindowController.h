// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QPointer>

class QWidget;

// The one window operation the screens need: hiding the tray popup after a copy when the user asked for that. The
// shell owns one for its popup and hands it to the screens.
class MenuBarWindowController
{
public:
    // Returns at once; one queued call on the main event loop later, the active window is hidden (not closed, so it
    // can be shown again from the tray icon). With no active window the popup is hidden instead if it is showing;
    // with neither, nothing happens. Main thread only.
    void dismiss();

    // The tray popup (its top-level window). On X11 a popup opened from the tray is not always the active window
    // (focus stealing prevention, or a tray that keeps focus), yet it is the window dismiss() is meant to hide.
    void setPopupWindow(QWidget* window);
    QWidget* popupWindow() const { return m_popup; }

private:
    QPointer<QWidget> m_popup;
};
