// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/PromptSnippet.h"

// A reproducible library of the size the benchmarks measure with: the same prompts every run, with the mix of
// prose a real library has (accents, CJK, emoji, placeholders, line breaks, quotes and paths), bodies of about
// 500 bytes and microsecond times.
PromptDocument generatedLibrary(int promptCount = 10'000);
