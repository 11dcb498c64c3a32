// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TrayController.h"

#include "PopupPlacement.h"
#include "design/LanternIcons.h"
#include "services/StatusNotifierItem.h"

#include <QGuiApplication>
#include <QMenu>
#include <QSystemTrayIcon>

using namespace Qt::StringLiterals;

namespace {

// Installed by packaging/ into the hicolor theme.
constexpr auto symbolicIconName = "io.github.quillbox-symbolic"_L1;

} // namespace

TrayController::TrayController(QObject* parent)
    : TrayController(QDBusConnection::sessionBus(), parent)
{
}

TrayController::TrayController(const QDBusConnection& bus, QObject* parent)
    : QObject(parent)
    , m_menu(std::make_unique<QMenu>())
{
    QAction* open = m_menu->addAction(u"Open Quillbox"_s);
    QAction* quit = m_menu->addAction(u"Quit Quillbox"_s);
    connect(open, &QAction::triggered, this, &TrayController::openRequested);
    connect(quit, &QAction::triggered, this, &TrayController::quitRequested);

    const QString id
        = QGuiApplication::desktopFileName().isEmpty() ? u"quillbox"_s : QGuiApplication::desktopFileName();
    auto item = std::make_unique<StatusNotifierItem>(bus, id, m_menu.get());
    // The title is what StatusNotifier hosts read out and show, as XEmbed trays do the tooltip.
    item->setTitle(u"Quillbox"_s);
    item->setIcon(LanternIcons::trayIcon());
    item->setThemeIconName(symbolicIconName);
    m_statusNotifier = std::move(item);
    connect(m_statusNotifier.get(), &TrayItem::hostChanged, this, &TrayController::statusNotifierHostChanged);
    connect(m_statusNotifier.get(), &TrayItem::activated, this, &TrayController::statusNotifierActivated);
    connect(m_statusNotifier.get(), &TrayItem::contextMenuRequested, this,
            [this](const QPoint& devicePosition) { m_menu->popup(PopupPlacement::fromDevicePixels(devicePosition)); });

    m_pollTimer.setInterval(startupPollMilliseconds);
    connect(&m_pollTimer, &QTimer::timeout, this, &TrayController::poll);
    m_settleTimer.setSingleShot(true);
    m_settleTimer.setInterval(settleMilliseconds);
    connect(&m_settleTimer, &QTimer::timeout, this, &TrayController::settle);
}

TrayController::~TrayController() = default;

void TrayController::start()
{
    if (m_settled || m_settleTimer.isActive())
        return;
    m_settleTimer.start();
    // Without a bus this settles at once, before start() returns.
    m_statusNotifier->start();
}

QRect TrayController::iconGeometry() const
{
    if (m_statusNotifier->host() == TrayItem::Host::shown)
        return m_lastActivation ? PopupPlacement::iconAroundPoint(*m_lastActivation) : QRect();
    return m_available && m_icon ? m_icon->geometry() : QRect();
}

void TrayController::statusNotifierHostChanged(TrayItem::Host host)
{
    // A watcher that answered is safe to make Qt's tray icon beside: Qt's own look at it is then quick, and finds no
    // host, so Qt takes the XEmbed tray. One that is still being asked may be one that never answers.
    if (host == TrayItem::Host::none || host == TrayItem::Host::hidden)
        setXEmbedInUse(true);
    else if (host == TrayItem::Host::shown)
        setXEmbedInUse(false);
    updateAvailability();
    if (host != TrayItem::Host::unknown)
        settle();
}

void TrayController::statusNotifierActivated(const QPoint& devicePosition)
{
    m_lastActivation = PopupPlacement::fromDevicePixels(devicePosition);
    Q_EMIT toggleRequested();
}

void TrayController::setXEmbedInUse(bool inUse)
{
    if (inUse == m_xembedInUse)
        return;
    m_xembedInUse = inUse;
    if (!inUse) {
        m_pollTimer.stop();
        m_xembedAvailable = false;
        if (m_icon)
            m_icon->setVisible(false);
        return;
    }
    if (!m_icon) {
        m_icon = std::make_unique<QSystemTrayIcon>();
        m_icon->setIcon(LanternIcons::trayIcon());
        // A tray icon has no accessible name of its own: the tooltip is what XEmbed trays read out and show.
        m_icon->setToolTip(u"Quillbox"_s);
        m_icon->setContextMenu(m_menu.get());
        connect(m_icon.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            // A double click arrives as a Trigger first; toggling on both would close what the first click opened.
            if (reason == QSystemTrayIcon::Trigger)
                Q_EMIT toggleRequested();
        });
    }
    m_pollCount = 0;
    m_pollTimer.setInterval(startupPollMilliseconds);
    m_pollTimer.start();
    poll();
}

void TrayController::poll()
{
    if (++m_pollCount == startupPolls)
        m_pollTimer.setInterval(steadyPollMilliseconds);

    const bool available = QSystemTrayIcon::isSystemTrayAvailable();
    if (available != m_xembedAvailable) {
        m_xembedAvailable = available;
        m_icon->setVisible(available);
    }
    updateAvailability();
}

void TrayController::updateAvailability()
{
    const bool available = m_statusNotifier->host() == TrayItem::Host::shown || (m_xembedInUse && m_xembedAvailable);
    if (available == m_available)
        return;
    m_available = available;
    Q_EMIT availabilityChanged(available);
}

void TrayController::settle()
{
    if (m_settled)
        return;
    m_settled = true;
    m_settleTimer.stop();
    Q_EMIT settled();
}
