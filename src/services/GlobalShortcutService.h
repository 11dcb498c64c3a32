// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QKeySequence>
#include <QObject>
#include <QString>

// A key combination that reaches the app from any application: setShortcut() asks the desktop for it, activated()
// reports each press, status() says what came of the request, for Settings. The shell builds one for the run and
// shows or hides the window on activated(); Settings only reads the status.
class GlobalShortcutService : public QObject
{
    Q_OBJECT

public:
    enum class State
    {
        // No shortcut asked for (cleared in Settings).
        off,
        // Asked for; the desktop has not answered yet (it may be asking the user).
        binding,
        // In effect: `boundKeys` is what the desktop bound.
        active,
        // Asked for and refused: taken by another program, or turned down by the user; `message` says which.
        failed,
        // This desktop offers no way for an app to have a global shortcut.
        unavailable,
    };

    struct Status
    {
        State state = State::off;
        // The keys that trigger it as the desktop names them ("Ctrl+Alt+Space"); empty unless active.
        QString boundKeys;
        // Why it failed or is unavailable, for the user; empty otherwise.
        QString message;

        friend bool operator==(const Status&, const Status&) = default;
    };

    using QObject::QObject;

    virtual Status status() const = 0;
    // Replaces the shortcut; an empty sequence removes it. Returns at once: the outcome arrives as statusChanged().
    virtual void setShortcut(const QKeySequence& keys) = 0;

Q_SIGNALS:
    void activated();
    void statusChanged(const GlobalShortcutService::Status& status);
};
