// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "services/FileDialogs.h"
#include "services/FileManagerRevealer.h"
#include "services/GlobalShortcutService.h"
#include "services/LoginItemService.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// A login item whose answers the test sets: the status it reports, what a successful change turns it into, and
// the platform text a change fails with.
class FakeLoginItems : public LoginItemService
{
public:
    LoginItemStatus current = LoginItemStatus::notRegistered;
    LoginItemStatus afterRegister = LoginItemStatus::enabled;
    LoginItemStatus afterUnregister = LoginItemStatus::notRegistered;
    std::optional<QString> registerError;
    std::optional<QString> unregisterError;
    // true for each register, false for each removal, in call order.
    QList<bool> changes;

    LoginItemStatus status() const override { return current; }

    std::optional<QString> registerItem() override
    {
        changes.append(true);
        if (registerError)
            return registerError;
        current = afterRegister;
        return std::nullopt;
    }

    std::optional<QString> unregisterItem() override
    {
        changes.append(false);
        if (unregisterError)
            return unregisterError;
        current = afterUnregister;
        return std::nullopt;
    }
};

// Dialogs that answer at once with what the test put in: a path, or nothing for "cancelled".
class FakeFileDialogs : public FileDialogs
{
public:
    std::optional<QString> importAnswer;
    std::optional<QString> exportAnswer;
    int importRequests = 0;
    int exportRequests = 0;
    QWidget* lastParent = nullptr;

    std::optional<QString> chooseImportFile(QWidget* parent) override
    {
        ++importRequests;
        lastParent = parent;
        return importAnswer;
    }

    std::optional<QString> chooseExportLocation(QWidget* parent) override
    {
        ++exportRequests;
        lastParent = parent;
        return exportAnswer;
    }
};

// Records what it was asked to show; `onReveal` runs at the moment of the call (to look at the disk then).
class FakeRevealer : public FileManagerRevealer
{
public:
    QStringList revealed;
    std::function<void(const QString&)> onReveal;

    void reveal(const QString& filePath) override
    {
        revealed.append(filePath);
        if (onReveal)
            onReveal(filePath);
    }
};

// A global shortcut whose status the test sets; records what it was asked to bind.
class FakeGlobalShortcut : public GlobalShortcutService
{
public:
    QList<QKeySequence> requests;

    Status status() const override { return m_status; }
    void setShortcut(const QKeySequence& keys) override { requests.append(keys); }

    void report(const Status& status)
    {
        m_status = status;
        Q_EMIT statusChanged(m_status);
    }

private:
    Status m_status;
};
