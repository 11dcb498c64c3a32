// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringView>
#include <array>

// Finds a query in a text as it is stored, both case-folded, with the result folded(text).indexOf(folded(query))
// would give, but without a folded copy of the text: the library search keeps no second copy of every prompt.
//
// Folding is QChar::toCaseFolded() on every code point, as QString::toCaseFolded() does it for valid text; a lone
// surrogate (which no library file can hold) stays as it is, as in a case-insensitive QString comparison. Each code
// point folds to one of the same UTF-16 length (simple case folding, never from one plane to another:
// tst_FoldedTextFinder checks every code point), so the folded text's unit at position i depends only on the code
// point at i, and a match in the folded text is a match at the same position here.
//
// The scan looks at two of the query's units at once for eight positions: a position is worth comparing in full only
// where both hold a unit that folds to the query's (at most four units fold to any one character).
class FoldedTextFinder
{
public:
    // Finds nothing but the empty query (at every position).
    FoldedTextFinder() = default;
    explicit FoldedTextFinder(QStringView query);

    const QString& foldedQuery() const { return m_query; }
    bool isEmpty() const { return m_query.isEmpty(); }

    // The first position from `from` on where the folded query lies in `text` once folded; -1 when it lies nowhere.
    qsizetype indexIn(QStringView text, qsizetype from = 0) const;

    // `text` folded.
    static QString folded(QStringView text);
    // The unit at `position` of `text` once folded.
    static char16_t foldedUnitAt(QStringView text, qsizetype position);

private:
    static constexpr int maximumAnchorUnits = 4;

    // One position of the query that a text position is tested at before a full comparison: a unit of the text there
    // can fold to the query's unit only when, masked, it equals one of the first `unitCount` of `units`. Most take one
    // unit: the query's own, or a letter and its capital under a mask without the bit they differ in. A surrogate (its
    // pair may fold to another) is tested for being a surrogate of the same half.
    struct Anchor
    {
        qsizetype offset = 0;
        char16_t mask = 0;
        std::array<char16_t, maximumAnchorUnits> units {};
        int unitCount = 1;
    };

    static Anchor anchorAt(const QString& query, qsizetype offset);
    bool matchesAt(const char16_t* text, qsizetype size, qsizetype position) const;
    bool anchorsHoldAt(const char16_t* text, qsizetype position) const;
    // Vectors of eight units; `oneUnitEach` when both anchors take one unit.
    template <bool oneUnitEach> qsizetype scan(const char16_t* units, qsizetype size, qsizetype from) const;

    QString m_query;
    Anchor m_first;
    Anchor m_second;
    // For the vector scan, made once per query: the first anchor's mask and units, then the second's, each repeated
    // over eight lanes.
    alignas(16) std::array<std::array<char16_t, 8>, 2 * (1 + maximumAnchorUnits)> m_lanes {};
};
