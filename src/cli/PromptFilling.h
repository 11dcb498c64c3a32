// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// A prompt's body with the values given for its {{variables}}, as the fill form makes it (PromptTemplate::render):
// values go in literally, and a variable without a value, or with a blank one, stays as written. The command line and
// the MCP server render the same way, so their texts for the same values are the same.
namespace PromptFilling {

struct Result
{
    QString text;
    // The body's variables that got no value (blank counts as none), in order of first appearance.
    QStringList missing;
    // Names given a value that are no variable of the body, in the order of `names`.
    QStringList unused;
};

// `names`: the keys of `values` in the order the user gave them, for the report of unused ones.
Result fill(const QString& body, const QHash<QString, QString>& values, const QStringList& names = QStringList());

} // namespace PromptFilling
