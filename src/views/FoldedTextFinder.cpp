// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FoldedTextFinder.h"

#include <QChar>
#include <algorithm>
#include <bit>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The units that fold to another unit, as (folded, unit) pairs sorted by the folded one: about 1,400 of them, found
// once by asking Qt about every unit of the Basic Multilingual Plane.
const std::vector<std::pair<char16_t, char16_t>>& unitsFoldingElsewhere()
{
    static const std::vector<std::pair<char16_t, char16_t>> pairs = [] {
        std::vector<std::pair<char16_t, char16_t>> found;
        for (char32_t unit = 0; unit < 0x10000; ++unit) {
            if (QChar::isSurrogate(unit))
                continue;
            const char32_t folded = QChar::toCaseFolded(unit);
            if (folded != unit)
                found.emplace_back(static_cast<char16_t>(folded), static_cast<char16_t>(unit));
        }
        std::sort(found.begin(), found.end());
        return found;
    }();
    return pairs;
}

// Most text is ASCII, where folding is lowering A-Z.
char16_t foldedUnit(const char16_t* text, qsizetype size, qsizetype position)
{
    const char16_t unit = text[position];
    if (unit < 0x80)
        return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit + (u'a' - u'A')) : unit;
    if (!QChar::isSurrogate(unit))
        return static_cast<char16_t>(QChar::toCaseFolded(char32_t(unit)));
    if (QChar::isHighSurrogate(unit)) {
        if (position + 1 < size && QChar::isLowSurrogate(text[position + 1]))
            return QChar::highSurrogate(QChar::toCaseFolded(QChar::surrogateToUcs4(unit, text[position + 1])));
        return unit;
    }
    if (position > 0 && QChar::isHighSurrogate(text[position - 1]))
        return QChar::lowSurrogate(QChar::toCaseFolded(QChar::surrogateToUcs4(text[position - 1], unit)));
    return unit;
}

} // namespace

FoldedTextFinder::FoldedTextFinder(QStringView query)
    : m_query(folded(query))
{
    if (m_query.isEmpty())
        return;
    // The first and the last unit that is not half a surrogate pair: a surrogate anchor only narrows the positions to
    // surrogates of its half.
    qsizetype first = 0;
    while (first < m_query.size() - 1 && m_query.at(first).isSurrogate())
        ++first;
    qsizetype last = m_query.size() - 1;
    while (last > first && m_query.at(last).isSurrogate())
        --last;
    m_first = anchorAt(m_query, first);
    m_second = anchorAt(m_query, last);
    std::size_t lane = 0;
    for (const Anchor* anchor : { &m_first, &m_second }) {
        m_lanes.at(lane++).fill(anchor->mask);
        for (const char16_t unit : anchor->units)
            m_lanes.at(lane++).fill(unit);
    }
}

FoldedTextFinder::Anchor FoldedTextFinder::anchorAt(const QString& query, qsizetype offset)
{
    Anchor anchor;
    anchor.offset = offset;
    const char16_t unit = query.at(offset).unicode();
    const auto only = [&anchor](char16_t mask, char16_t masked) {
        anchor.mask = mask;
        anchor.units.fill(masked);
        anchor.unitCount = 1;
        return anchor;
    };
    if (QChar::isSurrogate(unit))
        return only(0xFC00, unit & 0xFC00);
    const auto& elsewhere = unitsFoldingElsewhere();
    const auto range = std::equal_range(elsewhere.begin(), elsewhere.end(), std::pair<char16_t, char16_t>(unit, 0),
                                        [](const auto& a, const auto& b) { return a.first < b.first; });
    const auto others = range.second - range.first;
    if (others == 0)
        return only(0xFFFF, unit);
    // A letter and its capital differ in one bit (a and A, é and É): one masked comparison finds both.
    if (const char16_t difference = unit ^ range.first->second;
        others == 1 && std::has_single_bit(unsigned(difference)))
        return only(static_cast<char16_t>(~difference), unit & static_cast<char16_t>(~difference));
    if (others >= maximumAnchorUnits) {
        // More units fold to this one than an anchor holds (none do in Unicode 15): every position is compared.
        return only(0, 0);
    }
    anchor.mask = 0xFFFF;
    anchor.units.fill(unit);
    anchor.unitCount = static_cast<int>(others) + 1;
    std::size_t next = 1;
    for (auto it = range.first; it != range.second; ++it)
        anchor.units.at(next++) = it->second;
    return anchor;
}

QString FoldedTextFinder::folded(QStringView text)
{
    QString result(text.size(), Qt::Uninitialized);
    char16_t* units = reinterpret_cast<char16_t*>(result.data());
    for (qsizetype position = 0; position < text.size(); ++position)
        units[position] = foldedUnit(text.utf16(), text.size(), position);
    return result;
}

char16_t FoldedTextFinder::foldedUnitAt(QStringView text, qsizetype position)
{
    return foldedUnit(text.utf16(), text.size(), position);
}

bool FoldedTextFinder::matchesAt(const char16_t* text, qsizetype size, qsizetype position) const
{
    const QChar* query = m_query.constData();
    for (qsizetype i = 0; i < m_query.size(); ++i) {
        if (foldedUnit(text, size, position + i) != query[i].unicode())
            return false;
    }
    return true;
}

bool FoldedTextFinder::anchorsHoldAt(const char16_t* text, qsizetype position) const
{
    const auto holds = [text, position](const Anchor& anchor) {
        const char16_t masked = text[position + anchor.offset] & anchor.mask;
        return std::find(anchor.units.cbegin(), anchor.units.cbegin() + anchor.unitCount, masked)
            != anchor.units.cbegin() + anchor.unitCount;
    };
    return holds(m_first) && holds(m_second);
}

qsizetype FoldedTextFinder::indexIn(QStringView text, qsizetype from) const
{
    from = std::max<qsizetype>(from, 0);
    if (m_query.isEmpty())
        return from <= text.size() ? from : -1;
    const qsizetype last = text.size() - m_query.size(); // the last position a match can start at
    if (from > last)
        return -1;
    const char16_t* units = text.utf16();
    // A search that goes on from an earlier match often finds the longer query right there.
    if (anchorsHoldAt(units, from) && matchesAt(units, text.size(), from))
        return from;
#if defined(__SSE2__)
    if (m_first.unitCount == 1 && m_second.unitCount == 1)
        return scan<true>(units, text.size(), from + 1);
    return scan<false>(units, text.size(), from + 1);
#else
    for (qsizetype position = from + 1; position <= last; ++position) {
        if (anchorsHoldAt(units, position) && matchesAt(units, text.size(), position))
            return position;
    }
    return -1;
#endif
}

#if defined(__SSE2__)
template <bool oneUnitEach>
qsizetype FoldedTextFinder::scan(const char16_t* units, qsizetype size, qsizetype from) const
{
    const qsizetype last = size - m_query.size();
    if (from > last)
        return -1;
    struct Lanes
    {
        __m128i mask;
        __m128i units[maximumAnchorUnits];
    };
    const auto lanesOf = [this](std::size_t first) {
        const auto lane = [this](std::size_t at) {
            return _mm_load_si128(reinterpret_cast<const __m128i*>(m_lanes.at(at).data()));
        };
        return Lanes { lane(first), { lane(first + 1), lane(first + 2), lane(first + 3), lane(first + 4) } };
    };
    const Lanes first = lanesOf(0);
    const Lanes second = lanesOf(1 + maximumAnchorUnits);
    const auto holding = [](const Lanes& lanes, __m128i loaded) {
        const __m128i masked = _mm_and_si128(loaded, lanes.mask);
        if constexpr (oneUnitEach)
            return _mm_cmpeq_epi16(masked, lanes.units[0]);
        return _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi16(masked, lanes.units[0]), _mm_cmpeq_epi16(masked, lanes.units[1])),
            _mm_or_si128(_mm_cmpeq_epi16(masked, lanes.units[2]), _mm_cmpeq_epi16(masked, lanes.units[3])));
    };
    const auto loadAt = [units](qsizetype at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + at)); };
    // Two bits per position in the mask, lowest position first.
    const auto candidates = [&](qsizetype start) {
        const __m128i both = _mm_and_si128(holding(first, loadAt(start + m_first.offset)),
                                           holding(second, loadAt(start + m_second.offset)));
        return static_cast<unsigned>(_mm_movemask_epi8(both));
    };
    const auto firstMatchAmong = [&](qsizetype start, unsigned mask) -> qsizetype {
        while (mask != 0) {
            const qsizetype candidate = start + std::countr_zero(mask) / 2;
            if (matchesAt(units, size, candidate))
                return candidate;
            mask &= mask - 1;
            mask &= mask - 1;
        }
        return -1;
    };

    // Eight positions per step: where both anchors hold, the query is compared in full.
    qsizetype position = from;
    for (; last - position >= 7; position += 8) {
        _mm_prefetch(reinterpret_cast<const char*>(units + position + 256), _MM_HINT_T0);
        if (const unsigned mask = candidates(position); mask != 0) [[unlikely]] {
            if (const qsizetype found = firstMatchAmong(position, mask); found >= 0)
                return found;
        }
    }
    if (position > last)
        return -1;
    if (last >= 7) {
        // The last positions: the eight that end at `last`, without those already looked at.
        const qsizetype start = last - 7;
        const unsigned seen = (1u << ((position - start) * 2)) - 1;
        return firstMatchAmong(start, candidates(start) & ~seen);
    }
    for (; position <= last; ++position) {
        if (anchorsHoldAt(units, position) && matchesAt(units, size, position))
            return position;
    }
    return -1;
}
#endif
