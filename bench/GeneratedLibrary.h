// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/PromptSnippet.h"

#include <string>

// A reproducible library of the size the benchmarks measure with: the same prompts every run, with the mix of
// prose a real library has (accents, CJK, emoji, placeholders, line breaks, quotes and paths), bodies of about
// 500 bytes and microsecond times.
PromptDocument generatedLibrary(int promptCount = 10'000);

// Takes "--baseline=<another quillbox binary>" out of the arguments (before Google Benchmark sees them, which refuses
// arguments it does not know) and returns the binary, or an empty string when none was given.
std::string takeBaselineOption(int& argc, char** argv);
