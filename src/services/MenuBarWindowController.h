#pragma once

class QWidget;

// The one window operation the screens need: hiding the tray popup after a copy when the user asked for that.
namespace MenuBarWindowController {

// Returns at once; one queued call on the main event loop later, the active window is hidden (not closed, so it
// can be shown again from the tray icon). With no active window the registered popup is hidden instead if it is
// showing; with neither, nothing happens. Main thread only.
void dismiss();

// The shell registers the tray popup here. On X11 a popup opened from the tray is not always the active window
// (focus stealing prevention, or a tray that keeps focus), yet it is the window dismiss() is meant to hide.
void setPopupWindow(QWidget* window);
QWidget* popupWindow();

} // namespace MenuBarWindowController
