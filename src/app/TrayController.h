// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QRect>
#include <QTimer>
#include <memory>

class QMenu;
class QSystemTrayIcon;

// The icon in the system tray and its menu. A desktop may have no tray at all, or get one later (the panel starts
// after the app at login, or restarts): the controller checks for it now, then polls, and shows or hides the icon
// as the tray comes and goes, announcing each change.
class TrayController : public QObject
{
    Q_OBJECT

public:
    // How often the tray is looked for: quickly during the first minute (a session still starting its panel),
    // then rarely. Each check is one query of the tray selection, cheap enough to keep doing.
    static constexpr int startupPollMilliseconds = 1000;
    static constexpr int startupPolls = 60;
    static constexpr int steadyPollMilliseconds = 15000;

    explicit TrayController(QObject* parent = nullptr);
    ~TrayController() override;

    // Looks for the tray once (showing the icon if there is one) and starts polling.
    void start();

    // The icon is shown in a tray.
    bool isAvailable() const { return m_available; }
    // Where the icon is on screen; empty when the tray does not say (StatusNotifier trays never do).
    QRect iconGeometry() const;

    QSystemTrayIcon* icon() const { return m_icon.get(); }

Q_SIGNALS:
    // A left click on the icon.
    void toggleRequested();
    void openRequested();
    void quitRequested();
    void availabilityChanged(bool available);

private:
    void poll();

    // Declared before the icon, which refers to it: the icon goes first.
    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<QSystemTrayIcon> m_icon;
    QTimer m_pollTimer;
    int m_pollCount = 0;
    bool m_available = false;
};
