// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "LaunchAtLoginController.h"

LaunchAtLoginController::LaunchAtLoginController(LoginItemService* service, QObject* parent)
    : QObject(parent)
    , m_service(service)
    , m_status(m_service->status())
{
}

LaunchAtLoginController::~LaunchAtLoginController() = default;

void LaunchAtLoginController::setStatus(LoginItemStatus status)
{
    m_status = status;
    Q_EMIT statusChanged(m_status);
}

void LaunchAtLoginController::refreshStatus()
{
    setStatus(m_service->status());
}

void LaunchAtLoginController::clearErrorMessage()
{
    setErrorMessage(std::nullopt);
}

void LaunchAtLoginController::setEnabled(bool enabled)
{
    const std::optional<QString> error = enabled ? m_service->registerItem() : m_service->unregisterItem();
    // The status first, so a view that reacts to the error already shows the switch as it really is.
    refreshStatus();
    if (error)
        setErrorMessage(error);
}

void LaunchAtLoginController::setErrorMessage(std::optional<QString> errorMessage)
{
    m_errorMessage = std::move(errorMessage);
    Q_EMIT errorMessageChanged(m_errorMessage);
}
