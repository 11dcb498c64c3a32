// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "GeneratedLibrary.h"

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <string_view>

namespace {

// Generates a library of prompts that is the same on every run, and takes the --baseline= option
// out of a command line. One generator with a fixed seed supplies ids, titles, bodies and times in
// turn. Adding, dropping or reordering a single draw, or editing the word lists, therefore changes
// the data that follows and makes earlier measurements incomparable.
constexpr std::uint64_t seed = 20240611;

// Prose in the mix a real library has: mostly English, some accented and CJK words, emoji, placeholders,
// line breaks, quotes and paths.
// clang-format off
constexpr std::array words {
    "review", "the", "current", "diff", "and", "explain", "each", "change", "function", "error", "handling",
    "tests", "module", "refactor", "carefully", "performance", "memory", "thread", "queue", "before", "after",
    "should", "verify", "behaviour", "edge", "cases", "commit", "message", "summary", "plan", "steps", "risk",
    "café", "naïve", "résumé", "Größe", "señal", "über", "façade", "déjà vu",
    "変更を確認", "代码审查", "테스트", "関数", "説明してください",
    "🚀", "✅", "🧪", "📝", "🔍", "⚠️",
    "{{file}}", "{{language}}", "{{goal}}", "{{diff}}", "{{symbol}}",
    "src/app/main.cpp", "\"quoted\"", "C:\\path", "x < y && y > z",
};
// clang-format on
constexpr std::array separators { " ", " ", " ", " ", " ", ", ", ". ", "\n", "\n- ", "\n\n", "\t" };

class Random
{
public:
    explicit Random(std::uint64_t value)
        : m_engine(value)
    {
    }
    // The bound must not be zero. The plain remainder gives the same values with every standard
    // library, which the standard distributions do not promise.
    std::size_t below(std::size_t bound) { return static_cast<std::size_t>(m_engine() % bound); }
    std::uint64_t bits() { return m_engine(); }

private:
    std::mt19937_64 m_engine;
};

// Counts UTF-8 bytes, not characters, and adds whole words only, so no character is split. The
// text can exceed the minimum by part of a separator and a word.
std::string sentence(Random& random, std::size_t minimumBytes)
{
    std::string text;
    while (text.size() < minimumBytes) {
        if (!text.empty())
            text += separators[random.below(separators.size())];
        text += words[random.below(words.size())];
    }
    return text;
}

} // namespace

PromptDocument generatedLibrary(int promptCount)
{
    Random random(seed);
    PromptDocument document;
    document.prompts.reserve(promptCount);
    for (int i = 0; i < promptCount; ++i) {
        PromptSnippet snippet;
        // Two separate statements fix the order of the draws; as arguments of one call their order
        // would be unspecified.
        const std::uint64_t high = random.bits();
        const std::uint64_t low = random.bits();
        // The masks set the version 4 and variant bits of a random UUID: low bits 0xABC become
        // 0x4ABC, and a byte 0xFF becomes 0xBF.
        snippet.id = QUuid(static_cast<uint>(high >> 32), static_cast<ushort>(high >> 16),
                           static_cast<ushort>((high & 0x0FFF) | 0x4000),
                           static_cast<uchar>(0x80 | ((low >> 56) & 0x3F)), static_cast<uchar>(low >> 48),
                           static_cast<uchar>(low >> 40), static_cast<uchar>(low >> 32), static_cast<uchar>(low >> 24),
                           static_cast<uchar>(low >> 16), static_cast<uchar>(low >> 8), static_cast<uchar>(low));
        // The minimum is 12 to 35 bytes here and 420 to 579 for the body.
        snippet.title = QString::fromStdString(sentence(random, 12 + random.below(24)));
        snippet.body = QString::fromStdString(sentence(random, 420 + random.below(160)));
        // Microsecond resolution, like the times the application stamps.
        snippet.createdAt = 6.0e8 + static_cast<double>(random.below(190'000'000'000'000)) / 1e6;
        // The added time is zero or more, so an update never precedes the creation.
        snippet.updatedAt = snippet.createdAt + static_cast<double>(random.below(50'000'000'000'000)) / 1e6;
        document.prompts.append(snippet);
    }
    return document;
}

std::string takeBaselineOption(int& argc, char** argv)
{
    std::string baseline;
    const std::string_view baselineOption = "--baseline=";
    // Starts after the program name. If the option is repeated, the last value wins; an absent
    // option and one with no value both give an empty string.
    char** const end = std::remove_if(argv + 1, argv + argc, [&](const char* argument) {
        if (!std::string_view(argument).starts_with(baselineOption))
            return false;
        baseline = std::string_view(argument).substr(baselineOption.size());
        return true;
    });
    // The caller's argc shrinks with the array, so a later parser does not see the option or the
    // leftover slots.
    argc = static_cast<int>(end - argv);
    return baseline;
}
