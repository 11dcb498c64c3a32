// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PromptLookup.h"

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace PromptLookup {

namespace {

// Runs one lookup rule over the whole library rather than stopping at the first hit, since a
// second hit turns the result from found into ambiguous. With no hit the Match keeps its defaults:
// kind none, index -1.
Match matching(const QList<PromptSnippet>& prompts, const std::function<bool(const PromptSnippet&)>& fits)
{
    Match match;
    for (qsizetype i = 0; i < prompts.size(); ++i) {
        if (fits(prompts.at(i)))
            match.candidates.append(i);
    }
    if (match.candidates.size() == 1) {
        match.kind = Match::Kind::found;
        match.index = match.candidates.constFirst();
        // A single hit is reported through `index` alone; `candidates` stays filled only for an
        // ambiguous name.
        match.candidates.clear();
    } else if (match.candidates.size() > 1) {
        match.kind = Match::Kind::ambiguous;
    }
    return match;
}

bool isDigits(const QString& text)
{
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString withoutDashes(QString text)
{
    return text.remove(u'-');
}

// Counts digits after the dashes are gone, so "12-34" passes with four while "1-2-3" fails with
// three. The upper limit of 32 is the number of hex digits in a full UUID.
bool isIdPrefix(const QString& text)
{
    const QString digits = withoutDashes(text);
    return digits.size() >= minimumIdPrefix && digits.size() <= 32
        && std::all_of(digits.cbegin(), digits.cend(), [](QChar c) {
               return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
           });
}

} // namespace

Match find(const QList<PromptSnippet>& prompts, const QString& name)
{
    // Nine digits at most keep the conversion far from overflow. A number outside the library
    // falls through to the later rules: with 5 prompts, "3" gives index 2, while "2024" can still
    // match a title or the start of an id.
    if (isDigits(name) && name.size() <= 9) {
        const qsizetype position = name.toLongLong();
        if (position >= 1 && position <= prompts.size())
            return Match { Match::Kind::found, position - 1, {} };
    }

    const QString nfc = name.normalized(QString::NormalizationForm_C);
    Match match = matching(prompts, [&nfc](const PromptSnippet& prompt) {
        return prompt.title == nfc || prompt.title.normalized(QString::NormalizationForm_C) == nfc;
    });
    // Anything but none ends the search, ambiguity included, so two prompts with the same exact
    // title are never settled by a weaker rule.
    if (match.kind != Match::Kind::none)
        return match;

    match = matching(prompts, [&name](const PromptSnippet& prompt) {
        return prompt.idString().compare(name, Qt::CaseInsensitive) == 0;
    });
    if (match.kind != Match::Kind::none)
        return match;

    match = matching(prompts, [&nfc](const PromptSnippet& prompt) {
        return prompt.title.normalized(QString::NormalizationForm_C).compare(nfc, Qt::CaseInsensitive) == 0;
    });
    // A name that cannot be an id prefix returns here with the result of the last rule, which is
    // none.
    if (match.kind != Match::Kind::none || !isIdPrefix(name))
        return match;

    const QString prefix = withoutDashes(name);
    // Dashes are removed from both sides, so a prefix may cross a group boundary of the id with or
    // without its dash.
    return matching(prompts, [&prefix](const PromptSnippet& prompt) {
        return withoutDashes(prompt.idString()).startsWith(prefix, Qt::CaseInsensitive);
    });
}

} // namespace PromptLookup
