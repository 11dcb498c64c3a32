// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QPoint>

// The app's icon in a tray that another process draws (a StatusNotifier host), as the tray controller sees it: whether
// a host shows it, and the clicks the host passes on. The host reports where it was clicked, in the display server's
// pixels; it never says where the icon is.
class TrayItem : public QObject
{
    Q_OBJECT

public:
    enum class Host
    {
        // Still asking the bus (who serves the tray, whether it took the item): nothing is known yet.
        unknown,
        // Nobody serves this kind of tray, or there is no bus: the item cannot be shown this way.
        none,
        // A tray is there but does not show the item: no host draws it, or it refused the item.
        hidden,
        // A host shows the item.
        shown,
    };
    Q_ENUM(Host)

    using QObject::QObject;

    // Puts the item where hosts can find it and starts following the tray. Returns without waiting for any answer.
    virtual void start() = 0;
    virtual Host host() const = 0;

Q_SIGNALS:
    void hostChanged(TrayItem::Host host);
    // The primary click on the icon (a left click, in most hosts).
    void activated(const QPoint& position);
    // The host wants the app to show its own menu at `position` (hosts that do not draw the exported menu themselves).
    void contextMenuRequested(const QPoint& position);
};
