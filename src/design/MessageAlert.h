// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "AlertOverlay.h"

class QTextEdit;

// An in-window alert that says something: a title ("Unable to Save Prompt") and a message below it, with the buttons
// its owner adds (an "OK", or "Cancel" beside a destructive answer). The message is plain text, never markup (errors
// come from the platform and from files), wraps anywhere a long path needs it, can be selected to be copied, and
// scrolls when it would make the card taller than the window. Answered, the alert hides itself, the focus going back
// where it was, and then reports the answer with finished().
class MessageAlert : public AlertOverlay
{
    Q_OBJECT

public:
    enum class Tone
    {
        // Something went wrong (orange).
        warning,
        // A question whose answer loses something (red).
        destructive
    };

    explicit MessageAlert(Tone tone, QWidget* parent = nullptr);
    ~MessageAlert() override;

    QString message() const { return m_message; }
    void setMessage(const QString& message);
    QTextEdit* messageView() const { return m_messageView; }

Q_SIGNALS:
    // After the alert has hidden itself.
    void finished(AlertButton* answer);

protected:
    void fitCardHeight(int availableHeight) override;

private:
    QString m_message;
    QTextEdit* m_messageView;
};
