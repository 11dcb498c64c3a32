// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "StoreErrorAlert.h"

using namespace Qt::StringLiterals;

StoreErrorAlert::StoreErrorAlert(QWidget* parent)
    : MessageAlert(Tone::warning, parent)
    , m_ok(addButton(u"OK"_s, AlertButton::Style::prominent))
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
        return u"Unable to Read the Library"_s;
    case PromptStore::ErrorKind::recovered:
        return u"Unsaved Prompts Were Kept"_s;
    case PromptStore::ErrorKind::saving:
        break;
    }
    return u"Unable to Save Prompt"_s;
}

void StoreErrorAlert::setMessage(const std::optional<QString>& error, PromptStore::ErrorKind kind)
{
    setTitle(titleFor(kind));
    MessageAlert::setMessage(error.value_or(u"Unknown error"_s));
}
