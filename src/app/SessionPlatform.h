// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QProcessEnvironment>

// Which of Qt's platforms the app runs on, chosen before the QApplication exists.
//
// In a Wayland session the app is a native Wayland client, with XWayland only as the fallback when Qt's Wayland
// platform cannot start (the plugin is missing, the compositor refuses the connection). Natively:
// - the clipboard is the compositor's own: a copy reaches every Wayland client at once, without XWayland's bridge
//   (which only hands X11 selections over while an X11 window has the focus);
// - focus and activation are the compositor's: the window is activated when it is mapped, and deactivation (a click
//   elsewhere, another window, Escape) arrives as it happens, which is what hides the popup;
// - the window is drawn at the output's scale instead of being scaled up blurred;
// - the global shortcut goes through the desktop portal or the desktop's own key bindings (`quillbox --toggle`); an
//   X11 key grab through XWayland would only see keys typed into X11 windows.
// What native gives up is placing the window itself: Wayland lets no client choose where its window goes, so the
// compositor places it (sway centres it; on sway the app then asks sway to move it beside the icon, see
// SwayWindowPlacement). XWayland would not win that back on sway either: it centres X11 windows it manages just the
// same, whatever position they ask for.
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
