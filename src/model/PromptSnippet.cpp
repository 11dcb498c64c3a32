// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PromptSnippet.h"

#include "PromptTime.h"

PromptSnippet PromptSnippet::make(const QString& title, const QString& body)
{
    const double now = PromptTime::now();
    return PromptSnippet { QUuid::createUuid(), title, body, now, now };
}

QString PromptSnippet::idString() const
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

size_t qHash(const PromptSnippet& snippet, size_t seed) noexcept
{
    // Field order, so the hash agrees with equality.
    return qHashMulti(seed, snippet.id, snippet.title, snippet.body, snippet.createdAt, snippet.updatedAt);
}
