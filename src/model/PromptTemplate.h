// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// Double-brace placeholders such as {{file}}. One linear scan of the text, whatever the input.
namespace PromptTemplate {

struct Placeholder
{
    qsizetype start = 0; // UTF-16 offset of the first opening brace
    qsizetype length = 0; // through the last closing brace
    QString name; // trimmed; empty names are not placeholders anyone reports or fills
};

// Every placeholder, left to right, non-overlapping.
QList<Placeholder> placeholders(QStringView text);

// Distinct non-empty names in order of first appearance. Canonically equivalent names (NFC) count once.
QStringList variables(QStringView text);

// Replaces each placeholder whose name has a non-empty value; everything else stays as written.
// Keys of `values` are matched as NFC text; of several keys spelling one name, the NFC spelling wins, then the
// smallest key. Values are inserted literally, never scanned again.
QString render(QStringView text, const QHash<QString, QString>& values);

} // namespace PromptTemplate
