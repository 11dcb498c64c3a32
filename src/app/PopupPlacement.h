// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QRect>
#include <QSize>

// Where the popup window goes, as a pure function of the tray icon's geometry and the screens, so that every
// panel layout can be checked without a desktop. All rectangles are in device-independent global coordinates.
namespace PopupPlacement {

struct Screen
{
    QRect geometry;
    // The part of the screen not reserved by panels (struts); may equal `geometry` when no window manager
    // publishes a work area.
    QRect availableGeometry;
    // Device pixels per device-independent pixel.
    qreal devicePixelRatio = 1;
};

// Gap between the icon and the popup, and between the popup and the screen edge when the icon is unknown.
inline constexpr int iconGap = 4;
inline constexpr int fallbackMargin = 8;

// The popup's frame: beside the screen edge the icon sits on (icon at the top: below it; at the bottom: above it;
// on the left or right: beside it), centred on the icon along that edge and clamped into the available geometry
// of the icon's screen. An empty `iconGeometry` (the tray does not report where the icon is) puts the popup at
// the top right of the primary screen's available geometry.
QRect popupGeometry(const QRect& iconGeometry, const QSize& popupSize, const QList<Screen>& screens,
                    qsizetype primaryScreen = 0);

// The same for the screens of the running application.
QRect popupGeometry(const QRect& iconGeometry, const QSize& popupSize);

// A StatusNotifier host reports where it was clicked, not where the icon is: the popup goes beside a square of this
// side centred on the click, about the size of a panel's icon.
inline constexpr int clickedIconSide = 24;
QRect iconAroundPoint(const QPoint& click);

// A point in the display server's pixels (what a tray host reports) in device-independent coordinates: each screen
// keeps its top-left corner in both and scales what lies beyond it by its ratio. A point on no screen is scaled as on
// the primary one.
QPoint fromDevicePixels(const QPoint& point, const QList<Screen>& screens, qsizetype primaryScreen = 0);
// The same for the screens of the running application.
QPoint fromDevicePixels(const QPoint& point);

} // namespace PopupPlacement
