// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "LoginItemService.h"

#include <QObject>
#include <QString>
#include <optional>

// The launch-at-login switch of the settings screen. It keeps a copy of the registration's status, taken at
// construction, after every change attempt and on refreshStatus(), and the text of the last failure. It never works
// the status out itself: the platform's registration is the only truth.
class LaunchAtLoginController : public QObject
{
    Q_OBJECT

public:
    // `service` is borrowed: the application keeps one registration service for the whole run, and a settings
    // screen builds a controller over it each time it opens. It must outlive the controller.
    explicit LaunchAtLoginController(LoginItemService* service, QObject* parent = nullptr);
    ~LaunchAtLoginController() override;

    LoginItemStatus status() const { return m_status; }
    // The settings screen sets the status each time it comes into view; see also refreshStatus().
    void setStatus(LoginItemStatus status);
    void refreshStatus();

    std::optional<QString> errorMessage() const { return m_errorMessage; }
    // Only the settings screen clears the error, when its alert is dismissed; a later success leaves it in place.
    void clearErrorMessage();

    // Registers (true) or removes (false) the login item. Afterwards the status is read again whatever happened;
    // a failure also stores the platform's description in errorMessage.
    void setEnabled(bool enabled);

Q_SIGNALS:
    // Emitted on every assignment, like every observable field of the app; views redraw from the value.
    void statusChanged(LoginItemStatus status);
    void errorMessageChanged(const std::optional<QString>& errorMessage);

private:
    void setErrorMessage(std::optional<QString> errorMessage);

    LoginItemService* m_service;
    LoginItemStatus m_status;
    std::optional<QString> m_errorMessage;
};
