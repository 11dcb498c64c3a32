// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "AppearanceMode.h"
#include "design/LanternTheme.h"

class QWidget;
class DesktopColorSchemeMonitor;

// Pushes an appearance mode onto a window by giving it the design system's light or dark palette; every child
// inherits it. It neither reads nor writes the stored setting: callers store the mode first, then apply it.
namespace AppAppearanceController {

// Acts on the application's active window only; with no active window nothing changes (the root view applies again
// each time it is shown). Applying the same mode twice is harmless.
void apply(AppearanceMode mode);

// The same for a given top-level window, for callers that know their window (on X11 a tray popup is not always
// the active window). nullptr does nothing.
void applyTo(QWidget* window, AppearanceMode mode);

// The mode last applied to `window`; system for a window never given one.
AppearanceMode appliedMode(const QWidget* window);

// The scheme a mode stands for right now: system resolves through the desktop monitor.
LanternColorScheme resolvedScheme(AppearanceMode mode);

// The monitor system mode follows; DesktopColorSchemeMonitor::shared() unless another was set (tests pass one on a
// private bus). While it is in use, every window left in system mode repaints in the new scheme when the desktop's
// preference changes, so neither the root view nor the shell has to connect anything for that.
DesktopColorSchemeMonitor* desktopMonitor();
void setDesktopMonitor(DesktopColorSchemeMonitor* monitor);

} // namespace AppAppearanceController
