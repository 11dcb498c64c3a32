// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "StoreErrorAlert.h"

using namespace Qt::StringLiterals;

// Maps an error kind to a title and an optional error to a text, and hands both to the base alert.
// The constructor passes no error, so a new alert already reads "Unable to Save Prompt" over
// "Unknown error".
StoreErrorAlert::StoreErrorAlert(QWidget* parent)
    : MessageAlert(Tone::warning, parent)
    , m_ok(addButton(tr("OK"), AlertButton::Style::prominent))
{
    setObjectName(u"storeErrorAlert"_s);
    m_ok->setObjectName(u"storeErrorAlertOkButton"_s);
    setDefaultButton(m_ok);
    setCancelButton(m_ok);
    setMessage(std::nullopt);
}

StoreErrorAlert::~StoreErrorAlert() = default;

QString StoreErrorAlert::titleFor(PromptStore::ErrorKind kind)
{
    switch (kind) {
    case PromptStore::ErrorKind::reading:
        return tr("Unable to Read the Library");
    case PromptStore::ErrorKind::recovered:
        return tr("Unsaved Prompts Were Kept");
    case PromptStore::ErrorKind::saving:
        break;
    }
    return tr("Unable to Save Prompt");
}

void StoreErrorAlert::setMessage(const std::optional<QString>& error, PromptStore::ErrorKind kind)
{
    setTitle(titleFor(kind));
    // The base class must be named: a plain setMessage() call would convert the string to an
    // optional and recurse.
    MessageAlert::setMessage(error.value_or(tr("Unknown error")));
}
