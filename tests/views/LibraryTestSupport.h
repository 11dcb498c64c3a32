// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "storage/PromptRepository.h"
#include "store/PromptStore.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// A store on a library file in a fresh temporary folder, started from `seed` (written at once, as on a first run).
struct TemporaryLibrary
{
    QTemporaryDir dir;
    std::unique_ptr<PromptStore> store;

    explicit TemporaryLibrary(const QList<PromptSnippet>& seed)
    {
        QVERIFY(dir.isValid());
        store = std::make_unique<PromptStore>(PromptRepository(dir.filePath(QStringLiteral("Quillbox"))), seed);
    }

    PromptRepository repository() const { return PromptRepository(dir.filePath(QStringLiteral("Quillbox"))); }

    // The library as written on disk (after a flush, what the next start would load).
    QStringList titlesOnDisk() const
    {
        const Expected<PromptDocument> loaded = repository().loadDocument(repository().filePath());
        QStringList titles;
        if (!loaded)
            return { QStringLiteral("<unreadable>") };
        for (const PromptSnippet& snippet : loaded.value().prompts)
            titles.append(snippet.title);
        return titles;
    }
};

inline QList<PromptSnippet> promptsTitled(const QStringList& titles)
{
    QList<PromptSnippet> prompts;
    for (const QString& title : titles)
        prompts.append(PromptSnippet::make(title, QStringLiteral("Body of ") + title));
    return prompts;
}

inline QStringList titlesOf(const QList<PromptSnippet>& prompts)
{
    QStringList titles;
    for (const PromptSnippet& snippet : prompts)
        titles.append(snippet.title);
    return titles;
}
