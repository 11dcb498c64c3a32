// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// The one trimming rule of the app: leading and trailing characters of the general categories
// Zs, Zl and Zp, U+0009 to U+000D and U+0085 are removed; nothing inside the text is touched.
namespace TextTrimming {

bool isTrimmable(char32_t codePoint);
QString trimmed(QStringView text);
// True when nothing is left after trimming.
bool isBlank(QStringView text);

} // namespace TextTrimming
