// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "GlobalShortcutService.h"

#include <QDBusConnection>
#include <QHash>
#include <QKeySequence>
#include <functional>

class PortalSignalReceiver;
class QDBusMessage;

// The shortcut through the XDG desktop portal's GlobalShortcuts interface: a session (CreateSession) holding one
// shortcut (BindShortcuts) with our key as the preferred trigger; the desktop may ask the user to confirm it or
// let them pick another, and reports the trigger it bound, which the status carries. Activated on that session is
// the press. Each portal request answers through the Response signal of its own Request object, which is
// subscribed to before the call is made.
//
// Nothing here waits: every call is asynchronous, and the signals are subscribed to without a sender name (a sender
// name would make Qt look its owner up with a blocking call); instead each signal is checked against the portal's
// unique name, learnt from its replies. A new shortcut closes the session and starts another, since a portal binds
// a session's shortcuts only once.
class PortalGlobalShortcutService : public GlobalShortcutService
{
    Q_OBJECT

public:
    // The id of our one shortcut within the session.
    static constexpr auto shortcutId = "toggle-window";

    explicit PortalGlobalShortcutService(const QDBusConnection& bus, QObject* parent = nullptr);
    ~PortalGlobalShortcutService() override;

    // Asks `bus` whether a portal with the GlobalShortcuts interface runs there; `answer` runs once it is known
    // (never when `context` has gone first). Returns at once.
    static void probe(const QDBusConnection& bus, QObject* context, std::function<void(bool available)> answer);

    Status status() const override { return m_status; }
    void setShortcut(const QKeySequence& keys) override;

private:
    friend class PortalSignalReceiver;
    enum class Step
    {
        createSession,
        bindShortcuts,
    };
    struct PendingRequest
    {
        Step step;
        // The setShortcut() call the request belongs to: answers to an older one are stale.
        int generation;
    };

    void createSession();
    void bindShortcuts();
    void closeSession();
    // Calls `method` with a handle_token in the options (the last argument); `path` is where its Response comes.
    void request(Step step, const QString& method, QList<QVariant> arguments, QVariantMap options);
    void requestReplied(const QString& expectedPath, const QDBusMessage& reply);
    void responded(const QDBusMessage& signal);
    void sessionCreated(uint response, const QVariantMap& results);
    void shortcutsBound(uint response, const QVariantMap& results);
    void portalSignal(const QDBusMessage& signal);
    void showBoundTrigger(const QVariant& shortcuts);
    bool isFromPortal(const QDBusMessage& message) const;
    void setStatus(Status status);

    QDBusConnection m_bus;
    PortalSignalReceiver* m_receiver;
    QKeySequence m_keys;
    QString m_session;
    QString m_portalName;
    int m_generation = 0;
    int m_tokenCount = 0;
    QHash<QString, PendingRequest> m_pending; // by request object path
    Status m_status;
};
