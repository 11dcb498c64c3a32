// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "PromptSnippet.h"

#include <QByteArray>
#include <QByteArrayView>
#include <functional>
#include <optional>

// The JSON form of a library document and of a backup.
namespace PromptDocumentCodec {

// Sorted keys, two-space indent, `"key" : value`, slash unescaped, non-ASCII as UTF-8, control characters
// escaped, times as shortest round-trip doubles, ids in upper case. The same document always gives the
// same bytes. Fails (nullopt) only when a text is not valid Unicode (a lone surrogate) or a time is not a
// finite number (JSON has no NaN or infinity).
std::optional<QByteArray> encode(const PromptDocument& document);

// About how many bytes the streaming encode() hands over at a time.
inline constexpr qsizetype encodedPieceSize = 256 * 1024;

// The same bytes, handed to `write` in pieces of at most encodedPieceSize as they are made, so a large library is
// written out without being in memory whole (nor the fresh pages of a buffer that size touched on every save).
// Returns true once `write` has taken the whole document. Returns false when encode() would fail (after handing over
// only part of the document) or as soon as `write` returns false (nothing more is handed over then).
bool encode(const PromptDocument& document, const std::function<bool(QByteArrayView)>& write);

// Bytes a buffer handed to decode() should have allocated beyond its end: with them, the parser reads the
// document where it lies instead of first copying it into a padded buffer of its own.
inline constexpr qsizetype decodePadding = 64;

// Strict: malformed JSON, invalid UTF-8, a lone surrogate escape, a missing key, a null, a wrong type,
// an id that is not a UUID, an empty input or trailing garbage fail the whole document. Unknown keys
// are ignored; an integer is accepted as a time. The schema version is not checked here.
// Parses in place when `bytes` has at least decodePadding bytes of spare capacity, otherwise from a padded copy.
std::optional<PromptDocument> decode(const QByteArray& bytes);

} // namespace PromptDocumentCodec
