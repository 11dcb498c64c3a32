// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QProcessEnvironment>

// Which of Qt's platforms the app runs on, chosen before the QApplication exists.
//
// In a Wayland session (WAYLAND_DISPLAY set) the app is a native Wayland client, with XWayland only as the fallback
// when Qt's Wayland platform cannot start (the plugin is missing, the compositor refuses the connection). Left to
// itself, Qt 6.4 runs natively only where XDG_SESSION_TYPE says "wayland" and the desktop is not GNOME, and through
// XWayland everywhere else (sway started from a console has XDG_SESSION_TYPE=tty). Natively:
// - focus is the compositor's, reported as it changes: a click elsewhere, another window or a focus command takes the
//   keyboard from the popup, which is what hides it;
// - a copy goes straight to the Wayland clipboard, with no XWayland bridge in between;
// - the window is drawn at the output's scale instead of being scaled up blurred;
// - the global shortcut is the desktop's: its portal, or a key the user binds to `quillbox --toggle`. An X11 key grab
//   through XWayland would see only the keys typed into X11 windows.
// What native gives up is placing the window itself: no Wayland client chooses where its window goes. On sway the app
// asks sway to move the popup beside the icon (SwayWindowPlacement); elsewhere the compositor places it. XWayland
// would not win that back on sway, which centres X11 windows just the same, whatever position they ask for.
//
// QT_QPA_PLATFORM and -platform still decide when given (QT_QPA_PLATFORM=xcb runs the app through XWayland).
namespace SessionPlatform {

// The value for QT_QPA_PLATFORM in `environment`: "wayland;xcb" in a Wayland session (WAYLAND_DISPLAY set); empty
// when the environment already names a platform or there is no Wayland display (Qt's own choice, xcb, stands).
QByteArray preferredPlatform(const QProcessEnvironment& environment);

// Sets QT_QPA_PLATFORM to preferredPlatform() of this process's environment, when that is not empty. Call before the
// QApplication is made.
void applyPreferredPlatform();

} // namespace SessionPlatform
