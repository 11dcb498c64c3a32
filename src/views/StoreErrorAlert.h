// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/PromptStore.h"

#include <QMessageBox>
#include <QString>
#include <optional>

// The alert that reports the store's last error, with one "OK" button; its title says what went wrong ("Unable to
// Save Prompt", "Unable to Read the Library"). However it is dismissed (OK, Escape, closing it), it finishes the same
// way, so its owner has one place to clear the error. Window-modal to the window of its parent; it takes that
// window's palette, so it follows light and dark.
class StoreErrorAlert : public QMessageBox
{
    Q_OBJECT

public:
    explicit StoreErrorAlert(QWidget* parent);
    ~StoreErrorAlert() override;

    static QString title(PromptStore::ErrorKind kind = PromptStore::ErrorKind::saving);

    // The text shown under the title; an absent error reads "Unknown error".
    void setMessage(const std::optional<QString>& error, PromptStore::ErrorKind kind = PromptStore::ErrorKind::saving);
    QString message() const;
    QAbstractButton* okButton() const { return m_ok; }

private:
    QAbstractButton* m_ok;
};
