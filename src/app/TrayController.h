// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "services/TrayItem.h"

#include <QDBusConnection>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QTimer>
#include <memory>
#include <optional>

class QMenu;
class QSystemTrayIcon;

// The icon in the system tray and its menu, in whichever kind of tray the desktop runs:
// - a StatusNotifier host (KDE Plasma, GNOME with the AppIndicator extension, swaybar, waybar, ...), found through the
//   owner of org.kde.StatusNotifierWatcher on the session bus, shows the app's own StatusNotifierItem, whose clicks
//   come with the point that was clicked;
// - an XEmbed tray (trayer, stalonetray, older panels) shows Qt's QSystemTrayIcon, made only once the bus has said
//   that no watcher runs: Qt decides between the two kinds when its first tray icon is made, with a blocking call to
//   the watcher, which would hold the app up for as long as a watcher that does not answer stays silent.
// Nothing waits for the bus: start() asks and returns, and the controller settles (settled()) when the answer comes
// or settleMilliseconds have passed, whichever is first; an answer that comes later still counts. A desktop may have
// no tray at all, or get one later (the panel starts after the app at login, or restarts): the XEmbed tray is polled,
// the watcher followed, and each change of availability announced.
class TrayController : public QObject
{
    Q_OBJECT

public:
    // How often the XEmbed tray is looked for: quickly during the first minute (a session still starting its panel),
    // then rarely. Each check is one query of the tray selection, cheap enough to keep doing.
    static constexpr int startupPollMilliseconds = 1000;
    static constexpr int startupPolls = 60;
    static constexpr int steadyPollMilliseconds = 15000;
    // How long start-up waits to hear which tray there is before the app goes on as if there were none. A running
    // watcher answers within milliseconds; this only bounds the wait for one that is busy or hung.
    static constexpr int settleMilliseconds = 1000;

    // The tray of the session bus.
    explicit TrayController(QObject* parent = nullptr);
    // The tray of `bus`; a disconnected one means that only an XEmbed tray can show the icon.
    explicit TrayController(const QDBusConnection& bus, QObject* parent = nullptr);
    ~TrayController() override;

    // Asks which tray there is and starts following it.
    void start();

    // The icon is shown in a tray.
    bool isAvailable() const { return m_available; }
    // Which tray there is is known, or start-up stopped waiting for it.
    bool isSettled() const { return m_settled; }
    // Where the popup should point: the icon in an XEmbed tray; around the last click a StatusNotifier host reported,
    // in device-independent coordinates. Empty when neither is known.
    QRect iconGeometry() const;

    // The XEmbed tray's icon; null until the bus has said that no StatusNotifier watcher runs.
    QSystemTrayIcon* icon() const { return m_icon.get(); }
    QMenu* menu() const { return m_menu.get(); }
    TrayItem* statusNotifierItem() const { return m_statusNotifier.get(); }

Q_SIGNALS:
    // A left click on the icon.
    void toggleRequested();
    void openRequested();
    void quitRequested();
    void availabilityChanged(bool available);
    void settled();

private:
    void statusNotifierHostChanged(TrayItem::Host host);
    void statusNotifierActivated(const QPoint& devicePosition);
    void setXEmbedInUse(bool inUse);
    void poll();
    void updateAvailability();
    void settle();

    // Declared before the icons, which refer to it: the icons go first.
    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<TrayItem> m_statusNotifier;
    std::unique_ptr<QSystemTrayIcon> m_icon;
    QTimer m_pollTimer;
    QTimer m_settleTimer;
    int m_pollCount = 0;
    bool m_xembedInUse = false;
    bool m_xembedAvailable = false;
    bool m_available = false;
    bool m_settled = false;
    std::optional<QPoint> m_lastActivation;
};
