// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TrayController.h"

#include "design/LanternIcons.h"

#include <QMenu>
#include <QSystemTrayIcon>

using namespace Qt::StringLiterals;

TrayController::TrayController(QObject* parent)
    : QObject(parent)
    , m_menu(std::make_unique<QMenu>())
    , m_icon(std::make_unique<QSystemTrayIcon>())
{
    m_icon->setIcon(LanternIcons::trayIcon());
    // A tray icon has no accessible name of its own: the tooltip is what StatusNotifier hosts and XEmbed trays
    // read out and show.
    m_icon->setToolTip(u"Quillbox"_s);

    QAction* open = m_menu->addAction(u"Open Quillbox"_s);
    QAction* quit = m_menu->addAction(u"Quit Quillbox"_s);
    connect(open, &QAction::triggered, this, &TrayController::openRequested);
    connect(quit, &QAction::triggered, this, &TrayController::quitRequested);
    m_icon->setContextMenu(m_menu.get());

    connect(m_icon.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // A double click arrives as a Trigger first; toggling on both would close what the first click opened.
        if (reason == QSystemTrayIcon::Trigger)
            Q_EMIT toggleRequested();
    });

    m_pollTimer.setInterval(startupPollMilliseconds);
    connect(&m_pollTimer, &QTimer::timeout, this, &TrayController::poll);
}

TrayController::~TrayController() = default;

void TrayController::start()
{
    poll();
    m_pollTimer.start();
}

QRect TrayController::iconGeometry() const
{
    return m_available ? m_icon->geometry() : QRect();
}

void TrayController::poll()
{
    if (++m_pollCount == startupPolls)
        m_pollTimer.setInterval(steadyPollMilliseconds);

    const bool available = QSystemTrayIcon::isSystemTrayAvailable();
    if (available == m_available)
        return;
    m_available = available;
    m_icon->setVisible(available);
    Q_EMIT availabilityChanged(available);
}
