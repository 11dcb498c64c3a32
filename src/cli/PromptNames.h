// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/PromptSnippet.h"

#include <QList>
#include <QString>
#include <QStringList>

// The names the MCP server offers prompts under (a client shows them as slash commands): a slug of the title, unique
// within the library, the same for as long as the title is.
//
// The slug: the title in compatibility decomposition (NFKD), so accented letters lose their accents and ligatures and
// full-width forms become plain letters; ASCII letters (lower-cased) and digits are kept, a few Latin letters without
// a decomposition are spelled out (ß ss, æ ae, œ oe, ø o, ł l, đ d, ð d, þ th, ħ h, ı i, ŋ ng), apostrophes vanish,
// combining marks vanish, and every other run of characters becomes one '-'; no '-' at either end, at most
// maximumSlugLength characters. A title with nothing left (all CJK, say) is "prompt-" and the first eight hex digits
// of the SHA-256 of its text (NFC, UTF-8), so such titles keep names of their own.
//
// Repeats: the first prompt in library order with a slug gets it; each later one gets "-2", "-3"... — the smallest
// suffix that is not another prompt's slug, so a title's own slug ("Fix 2" is fix-2) is never taken from it.
namespace PromptNames {

inline constexpr qsizetype maximumSlugLength = 64;

QString slug(const QString& title);

// One name per prompt, in library order.
QStringList names(const QList<PromptSnippet>& prompts);

} // namespace PromptNames
