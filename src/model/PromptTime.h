// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Points in time are seconds since 2001-01-01 00:00:00 UTC held as a double, exactly as the library
// file stores them, so that reading and writing a document keeps every time bit for bit.
namespace PromptTime {

// Seconds between the Unix epoch and 2001-01-01 00:00:00 UTC.
inline constexpr double referenceDateOffset = 978307200.0;

double now();

} // namespace PromptTime
