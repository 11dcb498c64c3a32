// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "StoreErrorAlert.h"

#include "design/AlertAppearance.h"

#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

StoreErrorAlert::StoreErrorAlert(QWidget* parent)
    : QMessageBox(parent)
    , m_ok(addButton(u"OK"_s, QMessageBox::RejectRole))
{
    setObjectName(u"storeErrorAlert"_s);
    m_ok->setObjectName(u"storeErrorAlertOkButton"_s);
    AlertAppearance::apply(*this, title());
    setDefaultButton(qobject_cast<QPushButton*>(m_ok));
    setEscapeButton(m_ok);
    setMessage(std::nullopt);
}

StoreErrorAlert::~StoreErrorAlert() = default;

QString StoreErrorAlert::title(PromptStore::ErrorKind kind)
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
    if (text() != title(kind))
        AlertAppearance::apply(*this, title(kind));
    setInformativeText(error.value_or(u"Unknown error"_s));
    // Error texts come from the platform and from files; never let them be read as markup.
    if (auto* label = findChild<QLabel*>(u"qt_msgbox_informativelabel"_s))
        label->setTextFormat(Qt::PlainText);
}

QString StoreErrorAlert::message() const
{
    return informativeText();
}
