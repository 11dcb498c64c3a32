// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AppAppearanceController.h"

#include "DesktopColorSchemeMonitor.h"

#include <QApplication>
#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace {

// Kept on the window itself, so the mode lives exactly as long as the window does.
constexpr const char* modeProperty = "_quillbox_appearanceMode";

// The QPointer turns null when the monitor is destroyed, so desktopMonitor() then falls back to
// the shared monitor instead of returning a dangling pointer.
QPointer<DesktopColorSchemeMonitor>& monitorInUse()
{
    static QPointer<DesktopColorSchemeMonitor> monitor;
    return monitor;
}

QMetaObject::Connection& followConnection()
{
    static QMetaObject::Connection connection;
    return connection;
}

void setSchemeOn(QWidget* window, LanternColorScheme scheme)
{
    window->setPalette(LanternTheme::palette(scheme));
    window->update();
}

void followDesktop(LanternColorScheme scheme)
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        // appliedMode() also answers system for a window that was never given a mode, so the
        // property check is what keeps such windows untouched here.
        if (window->property(modeProperty).isValid()
            && AppAppearanceController::appliedMode(window) == AppearanceMode::system)
            setSchemeOn(window, scheme);
    }
}

} // namespace

namespace AppAppearanceController {

void apply(AppearanceMode mode)
{
    applyTo(QApplication::activeWindow(), mode);
}

void applyTo(QWidget* window, AppearanceMode mode)
{
    if (!window)
        return;
    // Mode and palette go on the top-level window even when a child is passed, because
    // appliedMode() reads the property there and followDesktop() visits top-level windows only.
    window = window->window();
    window->setProperty(modeProperty, static_cast<int>(mode));
    setSchemeOn(window, resolvedScheme(mode));
}

AppearanceMode appliedMode(const QWidget* window)
{
    const QVariant stored = window ? window->window()->property(modeProperty) : QVariant();
    return stored.isValid() ? static_cast<AppearanceMode>(stored.toInt()) : AppearanceMode::system;
}

LanternColorScheme resolvedScheme(AppearanceMode mode)
{
    switch (mode) {
    case AppearanceMode::light:
        return LanternColorScheme::light;
    case AppearanceMode::dark:
        return LanternColorScheme::dark;
    case AppearanceMode::system:
        break;
    }
    return desktopMonitor()->colorScheme();
}

DesktopColorSchemeMonitor* desktopMonitor()
{
    // The first request for the monitor also connects followDesktop(), so resolving system mode
    // once is enough to start following the desktop.
    if (!monitorInUse())
        setDesktopMonitor(DesktopColorSchemeMonitor::shared());
    return monitorInUse();
}

void setDesktopMonitor(DesktopColorSchemeMonitor* monitor)
{
    // Dropped first, or the former monitor would go on recolouring windows. Switching monitors
    // repaints nothing by itself; windows change at the next signal or applyTo().
    QObject::disconnect(followConnection());
    monitorInUse() = monitor;
    if (monitor)
        followConnection() = QObject::connect(monitor, &DesktopColorSchemeMonitor::colorSchemeChanged, &followDesktop);
}

} // namespace AppAppearanceController
