// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// The library file as the suite reads it back from disk: an independent reader (QJsonDocument, not the app's
// codec), so what is checked is what another program would find there.
namespace LibraryFile {

struct Prompt
{
    QString id;
    QString title;
    QString body;
};

struct Document
{
    qint64 schemaVersion = 0;
    QList<Prompt> prompts;

    QStringList titles() const
    {
        QStringList titles;
        for (const Prompt& prompt : prompts)
            titles.append(prompt.title);
        return titles;
    }
    std::optional<Prompt> prompt(const QString& title) const
    {
        for (const Prompt& prompt : prompts) {
            if (prompt.title == title)
                return prompt;
        }
        return std::nullopt;
    }
};

inline QByteArray bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Nothing when the file is missing or is not a library document.
inline std::optional<Document> read(const QString& path)
{
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(bytes(path), &error);
    if (error.error != QJsonParseError::NoError || !json.isObject())
        return std::nullopt;
    const QJsonObject root = json.object();
    if (!root.value(QLatin1String("prompts")).isArray())
        return std::nullopt;
    Document document;
    document.schemaVersion = root.value(QLatin1String("schemaVersion")).toInteger();
    for (const QJsonValue& value : root.value(QLatin1String("prompts")).toArray()) {
        const QJsonObject object = value.toObject();
        document.prompts.append({ object.value(QLatin1String("id")).toString(),
                                  object.value(QLatin1String("title")).toString(),
                                  object.value(QLatin1String("body")).toString() });
    }
    return document;
}

} // namespace LibraryFile
