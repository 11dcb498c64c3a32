// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QStringView>

// The inside of a JSON string (no quotes around it) in UTF-8, written from UTF-16 text: the quote, the backslash and
// the control characters escaped (the short forms where JSON has them, \u00xx for the others), everything else as
// its UTF-8 bytes. A library file is tens of megabytes of this, written on every save.
namespace JsonStringWriter {

// The most any UTF-16 unit becomes: a control character written as \u00XX.
inline constexpr qsizetype maxBytesPerUnit = 6;

// Writes `text` to `out`, which has room for text.size() * maxBytesPerUnit bytes, and returns the end of what it
// wrote; nullptr when `text` holds a lone surrogate (no valid Unicode text does, and writing a replacement character
// instead would silently change the user's text). The fastest of the ways below that this processor runs.
char* write(QStringView text, char* out);

// The ways write() can take, each with the same result. Eight units at a time runs on any processor (printable ASCII
// eight at a time with SSE2, everything else one unit at a time); sixteen at a time needs AVX-512 with VBMI2, where
// the processor compresses each unit's bytes into place, so that only surrogate pairs and the rare \u00XX escapes go
// one at a time.
char* writeEightAtATime(QStringView text, char* out);
bool canWriteSixteenAtATime();
// Only where canWriteSixteenAtATime().
char* writeSixteenAtATime(QStringView text, char* out);

} // namespace JsonStringWriter
