// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <optional>

// Where the app stands as a login item. The numbers are fixed: they are the values the settings screen and the
// controller exchange.
enum class LoginItemStatus
{
    notRegistered = 0,
    enabled = 1,
    requiresApproval = 2,
    notFound = 3
};

// The platform's login-item registration of the app. The registration itself is the only truth: implementations
// keep no state of their own and read the status afresh on every call.
class LoginItemService
{
public:
    virtual ~LoginItemService() = default;

    virtual LoginItemStatus status() const = 0;
    // Each returns nothing on success, or the platform's description of what went wrong.
    virtual std::optional<QString> registerItem() = 0;
    virtual std::optional<QString> unregisterItem() = 0;
};
