// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PromptMerge.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <functional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

using Index = QHash<QUuid, const PromptSnippet*>;

Index indexOf(const QList<PromptSnippet>& prompts)
{
    Index index;
    index.reserve(prompts.size());
    for (const PromptSnippet& snippet : prompts)
        index.insert(snippet.id, &snippet);
    return index;
}

// True when the prompts both lists hold appear in a different order in `changed` than in `original`.
bool reordered(const QList<PromptSnippet>& original, const QList<PromptSnippet>& changed)
{
    const Index inChanged = indexOf(changed);
    const Index inOriginal = indexOf(original);
    QList<QUuid> before;
    for (const PromptSnippet& snippet : original) {
        if (inChanged.contains(snippet.id))
            before.append(snippet.id);
    }
    qsizetype position = 0;
    for (const PromptSnippet& snippet : changed) {
        if (!inOriginal.contains(snippet.id))
            continue;
        if (before.at(position++) != snippet.id)
            return true;
    }
    return false;
}

PromptSnippet changedElsewhereCopy(const PromptSnippet& theirs)
{
    PromptSnippet copy = theirs;
    // Derived from what it holds: the same conflict resolved twice gives the same prompt, not two.
    const QString content
        = u"changed elsewhere\n%1\n%2\n%3"_s.arg(theirs.title, theirs.body).arg(theirs.updatedAt, 0, 'g', 17);
    copy.id = QUuid::createUuidV5(theirs.id, content);
    copy.title = theirs.title + QLatin1String(PromptMerge::changedElsewhereSuffix);
    return copy;
}

// What becomes of one id: the version kept (if any) and a copy of theirs when both sides changed it.
struct Resolution
{
    const PromptSnippet* kept = nullptr;
    std::optional<PromptSnippet> copy;
};

// `taken`: ids either side holds already; a copy made by an earlier merge of the same change is not made again.
Resolution resolve(const PromptSnippet* base, const PromptSnippet* ours, const PromptSnippet* theirs,
                   const std::function<bool(const QUuid&)>& taken)
{
    if (ours && theirs) {
        if (*ours == *theirs)
            return { ours, std::nullopt };
        if (base && *ours == *base)
            return { theirs, std::nullopt };
        if (base && *theirs == *base)
            return { ours, std::nullopt };
        PromptSnippet copy = changedElsewhereCopy(*theirs);
        if (taken(copy.id))
            return { ours, std::nullopt };
        return { ours, std::move(copy) };
    }
    // Deleted on one side: gone when the other side left it as it was, kept when the other side changed it (or, with
    // no base, added it).
    const PromptSnippet* remaining = ours ? ours : theirs;
    if (!remaining || (base && *remaining == *base))
        return {};
    return { remaining, std::nullopt };
}

} // namespace

namespace PromptMerge {

QList<PromptSnippet> threeWay(const std::optional<QList<PromptSnippet>>& base, const QList<PromptSnippet>& ours,
                              const QList<PromptSnippet>& theirs)
{
    const Index inOurs = indexOf(ours);
    const Index inTheirs = indexOf(theirs);
    Index inBase = base ? indexOf(*base) : Index();

    // A library replaced wholesale shares nothing with the base: merging against it would delete all of ours.
    bool hasBase = base.has_value();
    if (hasBase && !base->isEmpty() && !theirs.isEmpty()) {
        hasBase = std::any_of(theirs.cbegin(), theirs.cend(),
                              [&](const PromptSnippet& snippet) { return inBase.contains(snippet.id); });
    }
    if (!hasBase)
        inBase.clear();

    // The order of the side that reordered; theirs when both did or neither did (the file's order stands).
    const bool oursLeads = hasBase && reordered(*base, ours) && !reordered(*base, theirs);
    const QList<PromptSnippet>& leading = oursLeads ? ours : theirs;
    const QList<PromptSnippet>& following = oursLeads ? theirs : ours;
    const Index& inLeading = oursLeads ? inOurs : inTheirs;

    const auto taken = [&](const QUuid& id) { return inOurs.contains(id) || inTheirs.contains(id); };
    QHash<QUuid, Resolution> resolutions;
    resolutions.reserve(ours.size() + theirs.size());
    const auto resolutionOf = [&](const QUuid& id) -> const Resolution& {
        auto it = resolutions.find(id);
        if (it == resolutions.end())
            it = resolutions.insert(id, resolve(inBase.value(id), inOurs.value(id), inTheirs.value(id), taken));
        return *it;
    };

    // Prompts the leading side does not hold go after the prompt they follow on the other side: grouped by that
    // anchor (a null id: before everything, or after everything when there is no base).
    QHash<QUuid, QList<QUuid>> insertedAfter;
    QUuid anchor;
    for (const PromptSnippet& snippet : following) {
        if (inLeading.contains(snippet.id)) {
            if (resolutionOf(snippet.id).kept)
                anchor = snippet.id;
            continue;
        }
        if (!resolutionOf(snippet.id).kept)
            continue;
        // Later ones join the same group, so they keep their order on their side.
        insertedAfter[hasBase ? anchor : QUuid()].append(snippet.id);
    }

    QList<PromptSnippet> merged;
    merged.reserve(ours.size() + theirs.size());
    const auto appendResolved = [&](const QUuid& id) {
        const Resolution& resolution = resolutionOf(id);
        merged.append(*resolution.kept);
        if (resolution.copy)
            merged.append(*resolution.copy);
    };
    const auto emitGroup = [&](const QUuid& after) {
        const auto group = insertedAfter.constFind(after);
        if (group == insertedAfter.cend())
            return;
        for (const QUuid& id : *group)
            appendResolved(id);
    };

    if (hasBase)
        emitGroup(QUuid());
    for (const PromptSnippet& snippet : leading) {
        if (!resolutionOf(snippet.id).kept)
            continue;
        appendResolved(snippet.id);
        emitGroup(snippet.id);
    }
    if (!hasBase)
        emitGroup(QUuid());
    return merged;
}

QList<PromptSnippet> withUniqueIDs(QList<PromptSnippet> prompts)
{
    QSet<QUuid> taken;
    taken.reserve(prompts.size());
    bool repeats = false;
    // Read through a const view: the list is usually shared with the document it came from, and a non-const loop
    // would copy all of it before looking at the first prompt.
    for (const PromptSnippet& snippet : std::as_const(prompts)) {
        if (taken.contains(snippet.id))
            repeats = true;
        taken.insert(snippet.id);
    }
    if (!repeats)
        return prompts;

    QSet<QUuid> seen;
    QHash<QUuid, int> copies;
    for (PromptSnippet& snippet : prompts) {
        if (!seen.contains(snippet.id)) {
            seen.insert(snippet.id);
            continue;
        }
        // The n-th copy of an id gets the id derived from the original and n, skipping any id already in use.
        int& count = copies[snippet.id];
        QUuid fresh;
        do {
            fresh = QUuid::createUuidV5(snippet.id, u"copy %1"_s.arg(++count + 1));
        } while (taken.contains(fresh));
        taken.insert(fresh);
        snippet.id = fresh;
    }
    return prompts;
}

} // namespace PromptMerge
