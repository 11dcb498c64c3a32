// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QUuid>

// One prompt of the library. A plain value: copy it, edit the copy, hand it back to the store.
struct PromptSnippet
{
    QUuid id;
    QString title;
    QString body;
    double createdAt = 0; // seconds since 2001-01-01 00:00:00 UTC
    double updatedAt = 0;

    // A new prompt with a fresh random identifier, created and updated now.
    static PromptSnippet make(const QString& title, const QString& body);

    // Identifiers are written as 36 upper-case characters.
    QString idString() const;

    // All five fields; times compare exactly, texts as Unicode strings.
    friend bool operator==(const PromptSnippet&, const PromptSnippet&) = default;
};

size_t qHash(const PromptSnippet& snippet, size_t seed = 0) noexcept;

// The whole library in its stored form.
struct PromptDocument
{
    static constexpr qint64 currentSchemaVersion = 2;

    qint64 schemaVersion = currentSchemaVersion;
    QList<PromptSnippet> prompts;

    friend bool operator==(const PromptDocument&, const PromptDocument&) = default;
};
