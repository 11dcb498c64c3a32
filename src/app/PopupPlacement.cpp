// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PopupPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtMath>
#include <algorithm>

namespace PopupPlacement {

namespace {

// Computes where the popup goes from the icon's rectangle and a list of screens. The functions
// that take the list do the geometry, while the shorter overloads read the running application's
// screens and pass them on. To place the popup, a screen is picked for the icon, then the edge the
// icon sits on, then a position beside that edge, which is clamped into the available area at the
// end. Nothing is kept between calls.
enum class Edge
{
    top,
    bottom,
    left,
    right
};

qsizetype screenIndexFor(const QRect& icon, const QList<Screen>& screens, qsizetype primaryScreen)
{
    const QPoint centre = icon.center();
    for (qsizetype i = 0; i < screens.size(); ++i) {
        if (screens[i].geometry.contains(centre))
            return i;
    }
    // An icon straddling two screens (or reported slightly off-screen) belongs where most of it is.
    qsizetype best = -1;
    qint64 bestArea = 0;
    for (qsizetype i = 0; i < screens.size(); ++i) {
        const QRect overlap = screens[i].geometry.intersected(icon);
        const qint64 area = qint64(overlap.width()) * overlap.height();
        // Strictly greater, so the first of two equal overlaps wins, and an icon that touches no
        // screen leaves `best` at -1 for the primary screen to step in.
        if (area > bestArea) {
            bestArea = area;
            best = i;
        }
    }
    return best >= 0 ? best : primaryScreen;
}

Edge edgeFor(const QRect& icon, const Screen& screen)
{
    const QPoint centre = icon.center();
    const QRect& available = screen.availableGeometry;
    // A panel that reserves its strip tells us directly which edge it is on: the icon lies outside the work area.
    if (centre.y() < available.top())
        return Edge::top;
    if (centre.y() > available.bottom())
        return Edge::bottom;
    if (centre.x() < available.left())
        return Edge::left;
    if (centre.x() > available.right())
        return Edge::right;

    // Here the icon's centre lies inside the available area, as when no work area is published, so
    // distances to the full screen's edges decide.
    const QRect& bounds = screen.geometry;
    // For a 24 by 24 icon in the top right corner of a 1920 by 1080 screen at (0, 0), toTop is 11
    // and toRight is 12.
    const int toTop = centre.y() - bounds.top();
    const int toBottom = bounds.bottom() - centre.y();
    const int toLeft = centre.x() - bounds.left();
    const int toRight = bounds.right() - centre.x();
    // A panel is about as thick as its icons. An icon in a corner touches two edges; horizontal panels are far
    // more common, so the top or bottom edge wins that tie.
    if (std::min(toTop, toBottom) <= icon.height())
        return toTop <= toBottom ? Edge::top : Edge::bottom;
    if (std::min(toLeft, toRight) <= icon.width())
        return toLeft <= toRight ? Edge::left : Edge::right;
    // Reached only when the icon is further from the edges than its own size. Equal distances
    // resolve in the order top, bottom, left, right.
    const int nearest = std::min({ toTop, toBottom, toLeft, toRight });
    if (nearest == toTop)
        return Edge::top;
    if (nearest == toBottom)
        return Edge::bottom;
    return nearest == toLeft ? Edge::left : Edge::right;
}

// Moves `frame` inside `bounds`; when it does not fit, its top-left corner stays visible.
QRect clampedInto(QRect frame, const QRect& bounds)
{
    // The max comes last, so a frame too wide for `bounds` starts at its left edge. With bounds
    // from 0 and 1920 wide, a 400 wide frame at 1700 moves to 1520.
    const int x = std::max(bounds.left(), std::min(frame.left(), bounds.left() + bounds.width() - frame.width()));
    const int y = std::max(bounds.top(), std::min(frame.top(), bounds.top() + bounds.height() - frame.height()));
    frame.moveTopLeft(QPoint(x, y));
    return frame;
}

QList<Screen> applicationScreens(qsizetype* primary)
{
    QList<Screen> screens;
    const QList<QScreen*> all = QGuiApplication::screens();
    *primary = std::max<qsizetype>(0, all.indexOf(QGuiApplication::primaryScreen()));
    for (const QScreen* screen : all)
        screens.append(Screen { screen->geometry(), screen->availableGeometry(), screen->devicePixelRatio() });
    return screens;
}

} // namespace

QRect popupGeometry(const QRect& iconGeometry, const QSize& popupSize, const QList<Screen>& screens,
                    qsizetype primaryScreen)
{
    if (screens.isEmpty())
        return QRect(QPoint(0, 0), popupSize);
    // The index is used to subscript the list below, so one out of range becomes the nearest valid
    // one.
    primaryScreen = std::clamp<qsizetype>(primaryScreen, 0, screens.size() - 1);

    if (iconGeometry.isEmpty()) {
        const QRect& available = screens[primaryScreen].availableGeometry;
        // On an area at (0, 0) and 1920 wide, a 400 wide popup starts at x = 1920 - 8 - 400 = 1512
        // and y = 8.
        const QPoint topRight(available.left() + available.width() - fallbackMargin - popupSize.width(),
                              available.top() + fallbackMargin);
        return clampedInto(QRect(topRight, popupSize), available);
    }

    const Screen& screen = screens[screenIndexFor(iconGeometry, screens, primaryScreen)];
    const QPoint centre = iconGeometry.center();
    const int centredX = centre.x() - popupSize.width() / 2;
    const int centredY = centre.y() - popupSize.height() / 2;
    QPoint topLeft;
    switch (edgeFor(iconGeometry, screen)) {
    case Edge::top:
        // top() + height() is the first row below the icon, since QRect::bottom() is still inside
        // it: an icon at y = 0 and 24 high puts the popup at 28.
        topLeft = QPoint(centredX, iconGeometry.top() + iconGeometry.height() + iconGap);
        break;
    case Edge::bottom:
        topLeft = QPoint(centredX, iconGeometry.top() - iconGap - popupSize.height());
        break;
    case Edge::left:
        topLeft = QPoint(iconGeometry.left() + iconGeometry.width() + iconGap, centredY);
        break;
    case Edge::right:
        topLeft = QPoint(iconGeometry.left() - iconGap - popupSize.width(), centredY);
        break;
    }
    return clampedInto(QRect(topLeft, popupSize), screen.availableGeometry);
}

QRect popupGeometry(const QRect& iconGeometry, const QSize& popupSize)
{
    qsizetype primary = 0;
    const QList<Screen> screens = applicationScreens(&primary);
    return popupGeometry(iconGeometry, popupSize, screens, primary);
}

QRect iconAroundPoint(const QPoint& click)
{
    // A click at (100, 50) gives a square with its top-left corner at (88, 38).
    return QRect(click - QPoint(clickedIconSide / 2, clickedIconSide / 2), QSize(clickedIconSide, clickedIconSide));
}

QPoint fromDevicePixels(const QPoint& point, const QList<Screen>& screens, qsizetype primaryScreen)
{
    if (screens.isEmpty())
        return point;
    const auto deviceGeometry = [](const Screen& screen) {
        return QRect(screen.geometry.topLeft(), QSizeF(screen.geometry.size() * screen.devicePixelRatio).toSize());
    };
    // Scaled rectangles can overlap when a screen's ratio is above 1; the first match in the list
    // is then used.
    const auto found = std::find_if(screens.cbegin(), screens.cend(),
                                    [&](const Screen& screen) { return deviceGeometry(screen).contains(point); });
    const Screen& screen
        = found != screens.cend() ? *found : screens[std::clamp<qsizetype>(primaryScreen, 0, screens.size() - 1)];
    const QPoint origin = screen.geometry.topLeft();
    // On a screen at (1920, 0) with ratio 2, the point (2121, 101) lies (201, 101) from the
    // corner, scales to (100.5, 50.5) and ends at (2020, 50).
    const QPointF scaled = QPointF(point - origin) / screen.devicePixelRatio;
    return origin + QPoint(qFloor(scaled.x()), qFloor(scaled.y()));
}

QPoint fromDevicePixels(const QPoint& point)
{
    qsizetype primary = 0;
    const QList<Screen> screens = applicationScreens(&primary);
    return fromDevicePixels(point, screens, primary);
}

} // namespace PopupPlacement
