// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PromptFilling.h"

#include "model/PromptTemplate.h"
#include "model/TextTrimming.h"

#include <QSet>

namespace PromptFilling {

namespace {

// Both sides of a name comparison pass through NFC, so an é typed as one code point and an e
// followed by a combining accent count as the same variable.
QString comparable(const QString& name)
{
    return name.normalized(QString::NormalizationForm_C);
}

} // namespace

Result fill(const QString& body, const QHash<QString, QString>& values, const QStringList& names)
{
    QHash<QString, QString> given;
    QSet<QString> givenNames;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        // A blank value is dropped here, so the variable lands in `missing` as if nothing had been
        // given.
        if (TextTrimming::isBlank(it.value()))
            continue;
        given.insert(it.key(), it.value());
        givenNames.insert(comparable(it.key()));
    }

    Result result;
    QSet<QString> variables;
    for (const QString& variable : PromptTemplate::variables(body)) {
        variables.insert(comparable(variable));
        if (!givenNames.contains(comparable(variable)))
            result.missing.append(variable);
    }
    // Checked against the body's variables rather than the given values, so a variable set to
    // blank is missing but not unused. With the default empty `names`, nothing is reported as
    // unused.
    for (const QString& name : names) {
        if (!variables.contains(comparable(name)))
            result.unused.append(name);
    }
    result.text = PromptTemplate::render(body, given);
    return result;
}

} // namespace PromptFilling
