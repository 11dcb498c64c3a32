// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "design/MessageAlert.h"
#include "store/PromptStore.h"

#include <QString>
#include <optional>

// The in-window alert that reports the store's last error, with one "OK" button; its title says what went wrong
// ("Unable to Save Prompt", "Unable to Read the Library", "Unsaved Prompts Were Kept"). However it is dismissed (OK,
// Return, Escape, a click on the scrim), it finishes the same way, so its owner has one place to clear the error.
class StoreErrorAlert : public MessageAlert
{
    Q_OBJECT

public:
    explicit StoreErrorAlert(QWidget* parent);
    ~StoreErrorAlert() override;

    // What the alert's title says for an error of `kind`.
    static QString titleFor(PromptStore::ErrorKind kind);

    // The title for `kind` and the text under it; an absent error reads "Unknown error".
    void setMessage(const std::optional<QString>& error, PromptStore::ErrorKind kind = PromptStore::ErrorKind::saving);
    AlertButton* okButton() const { return m_ok; }

private:
    AlertButton* m_ok;
};
