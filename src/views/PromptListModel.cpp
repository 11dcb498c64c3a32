// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PromptListModel.h"

#include "ChunkedWork.h"
#include "model/PromptTemplate.h"
#include "model/TextTrimming.h"
#include "store/PromptStore.h"

#include <algorithm>
#include <atomic>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Results kept for deleting back through a query, and the matches they may hold together (8 bytes each): typing a
// long query over 100,000 prompts keeps a few megabytes, not one list of every prompt per letter.
constexpr qsizetype recentResultLimit = 32;
constexpr qsizetype recentMatchLimit = 1'000'000;

// Two lines of the 11.5 px preview across the widest card a 460 px window leaves hold well under this many
// characters; cutting long bodies here keeps painting a row independent of the body's length.
constexpr qsizetype previewCharacterLimit = 400;

// Rows whose preview and variable count are kept: several screens' worth.
constexpr int rowDetailsKept = 512;

// The prompts' texts lie scattered over the heap, a few to a page. A search that branches on every answer waits for
// each text's memory in turn; reading the first unit it will look at for a block of prompts, in a loop that does
// nothing else, lets the processor fetch the whole block at once before the search reaches it.
constexpr qsizetype touchedBlock = 32;
// Where the units read go, so that reading them is not left out.
std::atomic<unsigned> touchedUnits = 0;

template <typename FirstUnit> void touch(qsizetype from, qsizetype to, FirstUnit firstUnit)
{
    unsigned seen = 0;
    for (qsizetype i = from; i < to; ++i)
        seen ^= firstUnit(i)->unicode();
    touchedUnits.store(seen, std::memory_order_relaxed);
}

// Prompts per chunk of a search shared with a pooled thread (see ChunkedWork): a few hundred microseconds of work.
constexpr qsizetype searchChunk = 2048;

// The chunks' results, in order.
template <typename Match> QList<Match> joined(std::vector<QList<Match>>& parts)
{
    if (parts.size() == 1)
        return std::move(parts.front());
    qsizetype total = 0;
    for (const auto& part : parts)
        total += part.size();
    QList<Match> all;
    all.reserve(total);
    for (const auto& part : parts)
        all.append(part);
    return all;
}

} // namespace

PromptListModel::PromptListModel(PromptStore* store, QObject* parent)
    : QAbstractListModel(parent)
    , m_store(store)
    , m_rowDetails(rowDetailsKept)
{
    adoptStoreList();

    connect(store, &PromptStore::promptInserted, this, &PromptListModel::insertPrompt);
    connect(store, &PromptStore::promptRemoved, this, &PromptListModel::removePrompt);
    connect(store, &PromptStore::promptUpdated, this, &PromptListModel::updatePrompt);
    connect(store, &PromptStore::promptMoved, this, &PromptListModel::movePrompt);
    connect(store, &PromptStore::promptsReset, this, &PromptListModel::resetPrompts);
    connect(store, &PromptStore::promptsChanged, this, &PromptListModel::checkInStep);
}

PromptListModel::~PromptListModel() = default;

void PromptListModel::adoptStoreList()
{
    m_prompts = m_store->prompts();
}

bool PromptListModel::matches(const PromptSnippet& snippet, const FoldedTextFinder& finder)
{
    return finder.indexIn(snippet.title) >= 0 || finder.indexIn(snippet.body) >= 0;
}

QString PromptListModel::previewText(const QString& body)
{
    QString text = body.left(previewCharacterLimit);
    text.replace(u'\n', u' ');
    return text;
}

qsizetype PromptListModel::firstMatch(const PromptSnippet& snippet, qsizetype from) const
{
    const qsizetype titleSize = snippet.title.size();
    if (from < titleSize) {
        if (const qsizetype at = m_finder.indexIn(snippet.title, from); at >= 0)
            return at;
        from = titleSize;
    }
    const qsizetype at = m_finder.indexIn(snippet.body, from - titleSize);
    return at >= 0 ? titleSize + at : -1;
}

int PromptListModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return static_cast<int>(isFiltering() ? m_shown.size() : m_prompts.size());
}

int PromptListModel::sourceRow(int row) const
{
    return isFiltering() ? m_shown.at(row).source : row;
}

const PromptSnippet& PromptListModel::snippet(int row) const
{
    return m_prompts.at(sourceRow(row));
}

QUuid PromptListModel::id(int row) const
{
    return snippet(row).id;
}

PromptListModel::RowDetails& PromptListModel::detailsOf(int row) const
{
    const PromptSnippet& prompt = snippet(row);
    RowDetails* details = m_rowDetails.object(prompt.id);
    // The cached body keeps its text alive, so the same characters at the same place are the same body.
    if (!details || details->body.constData() != prompt.body.constData()
        || details->body.size() != prompt.body.size()) {
        details = new RowDetails { prompt.body, std::nullopt, std::nullopt };
        m_rowDetails.insert(prompt.id, details);
    }
    return *details;
}

QString PromptListModel::preview(int row) const
{
    RowDetails& details = detailsOf(row);
    if (!details.preview)
        details.preview = previewText(details.body);
    return *details.preview;
}

int PromptListModel::variableCount(int row) const
{
    RowDetails& details = detailsOf(row);
    if (!details.variableCount)
        details.variableCount = static_cast<int>(PromptTemplate::variables(details.body).size());
    return *details.variableCount;
}

int PromptListModel::storeIndex(int row) const
{
    return sourceRow(row);
}

int PromptListModel::rowOf(const QUuid& id) const
{
    for (int row = 0; row < rowCount(); ++row) {
        if (snippet(row).id == id)
            return row;
    }
    return -1;
}

QVariant PromptListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int row = index.row();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return snippet(row).title;
    case Qt::AccessibleDescriptionRole:
        return preview(row);
    case IdRole:
        return id(row);
    case BodyRole:
        return snippet(row).body;
    case PreviewRole:
        return preview(row);
    case VariableCountRole:
        return variableCount(row);
    case StoreIndexRole:
        return storeIndex(row);
    default:
        return {};
    }
}

QHash<int, QByteArray> PromptListModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(IdRole, "promptId");
    names.insert(BodyRole, "body");
    names.insert(PreviewRole, "preview");
    names.insert(VariableCountRole, "variableCount");
    names.insert(StoreIndexRole, "storeIndex");
    return names;
}

void PromptListModel::setSearchText(const QString& text)
{
    m_searchText = text;
    const QString query = TextTrimming::trimmed(text);
    FoldedTextFinder finder(query);
    m_query = query;
    if (finder.foldedQuery() == m_finder.foldedQuery())
        return;
    const QString previous = m_finder.foldedQuery();
    const QString folded = finder.foldedQuery();
    // A reset, not row-by-row changes: one pass over the prompts, and the view relays out once.
    beginResetModel();
    if (isFiltering()) {
        qsizetype kept = m_shown.size();
        for (const QList<Match>& result : std::as_const(m_recentResults))
            kept += result.size();
        if (m_recentResults.size() >= recentResultLimit || kept > recentMatchLimit)
            forgetRecentResults();
        m_recentResults.insert(previous, m_shown);
    }
    m_finder = std::move(finder);
    if (!isFiltering()) {
        m_shown.clear();
    } else if (const auto recent = m_recentResults.constFind(folded); recent != m_recentResults.cend()) {
        m_shown = *recent;
    } else if (const qsizetype offset = previous.isEmpty() ? -1 : folded.indexOf(previous); offset >= 0) {
        // Whatever holds the longer query holds the shorter one: only the rows shown can still match.
        searchShownPrompts(offset);
    } else {
        searchEveryPrompt();
    }
    endResetModel();
}

void PromptListModel::searchEveryPrompt()
{
    const qsizetype count = m_prompts.size();
    std::vector<QList<Match>> found(
        static_cast<std::size_t>(std::max<qsizetype>(1, ChunkedWork::chunkCount(count, searchChunk))));
    ChunkedWork::run(count, searchChunk, [this, &found](qsizetype chunk, qsizetype begin, qsizetype end) {
        QList<Match>& matches = found[static_cast<std::size_t>(chunk)];
        for (qsizetype block = begin; block < end; block += touchedBlock) {
            const qsizetype blockEnd = std::min(end, block + touchedBlock);
            touch(block, blockEnd, [this](qsizetype source) { return m_prompts.at(source).title.constData(); });
            touch(block, blockEnd, [this](qsizetype source) { return m_prompts.at(source).body.constData(); });
            for (qsizetype source = block; source < blockEnd; ++source) {
                if (const qsizetype at = firstMatch(m_prompts.at(source)); at >= 0)
                    matches.append({ static_cast<int>(source), static_cast<int>(at) });
            }
        }
    });
    m_shown = joined(found);
}

void PromptListModel::searchShownPrompts(qsizetype offset)
{
    // The new query holds the previous one `offset` units in, so wherever it matches the previous one matches
    // `offset` further on, in the same text: its first match lies at most `offset` before the previous one's.
    const auto resumeAt = [this, offset](const Match& match) {
        const qsizetype titleSize = m_prompts.at(match.source).title.size();
        return std::max<qsizetype>(match.at < titleSize ? 0 : titleSize, match.at - offset);
    };
    const auto textAt = [this](const Match& match, qsizetype at) {
        const PromptSnippet& prompt = m_prompts.at(match.source);
        const qsizetype titleSize = prompt.title.size();
        return at < titleSize ? prompt.title.constData() + at : prompt.body.constData() + (at - titleSize);
    };
    const qsizetype count = m_shown.size();
    std::vector<QList<Match>> found(
        static_cast<std::size_t>(std::max<qsizetype>(1, ChunkedWork::chunkCount(count, searchChunk))));
    ChunkedWork::run(count, searchChunk, [&](qsizetype chunk, qsizetype begin, qsizetype end) {
        QList<Match>& matches = found[static_cast<std::size_t>(chunk)];
        for (qsizetype block = begin; block < end; block += touchedBlock) {
            const qsizetype blockEnd = std::min(end, block + touchedBlock);
            touch(block, blockEnd, [&](qsizetype i) { return textAt(m_shown.at(i), resumeAt(m_shown.at(i))); });
            for (qsizetype i = block; i < blockEnd; ++i) {
                const Match& match = m_shown.at(i);
                if (const qsizetype at = firstMatch(m_prompts.at(match.source), resumeAt(match)); at >= 0)
                    matches.append({ match.source, static_cast<int>(at) });
            }
        }
    });
    m_shown = joined(found);
}

void PromptListModel::forgetRecentResults()
{
    m_recentResults.clear();
}

qsizetype PromptListModel::shownPosition(int source) const
{
    return std::lower_bound(m_shown.cbegin(), m_shown.cend(), source,
                            [](const Match& match, int row) { return match.source < row; })
        - m_shown.cbegin();
}

bool PromptListModel::isShown(qsizetype position, int source) const
{
    return position < m_shown.size() && m_shown.at(position).source == source;
}

void PromptListModel::insertPrompt(qsizetype source)
{
    forgetRecentResults();
    const int at = static_cast<int>(source);
    if (!isFiltering()) {
        beginInsertRows(QModelIndex(), at, at);
        adoptStoreList();
        endInsertRows();
        return;
    }
    const qsizetype matchAt = firstMatch(m_store->prompts().at(source));
    const qsizetype position = shownPosition(at);
    // Source rows from the insertion point on move one down, shown or not.
    const auto shift = [this, position] {
        for (qsizetype i = position; i < m_shown.size(); ++i)
            ++m_shown[i].source;
    };
    if (matchAt < 0) {
        adoptStoreList();
        shift();
        return;
    }
    const int row = static_cast<int>(position);
    beginInsertRows(QModelIndex(), row, row);
    adoptStoreList();
    shift();
    m_shown.insert(position, { at, static_cast<int>(matchAt) });
    endInsertRows();
}

void PromptListModel::removePrompt(qsizetype source)
{
    forgetRecentResults();
    const int at = static_cast<int>(source);
    if (!isFiltering()) {
        beginRemoveRows(QModelIndex(), at, at);
        adoptStoreList();
        endRemoveRows();
        return;
    }
    const qsizetype position = shownPosition(at);
    const bool shown = isShown(position, at);
    if (shown)
        beginRemoveRows(QModelIndex(), static_cast<int>(position), static_cast<int>(position));
    adoptStoreList();
    if (shown)
        m_shown.removeAt(position);
    for (qsizetype i = position; i < m_shown.size(); ++i)
        --m_shown[i].source;
    if (shown)
        endRemoveRows();
}

void PromptListModel::updatePrompt(qsizetype source)
{
    forgetRecentResults();
    const int at = static_cast<int>(source);
    if (!isFiltering()) {
        adoptStoreList();
        const QModelIndex changed = index(at);
        Q_EMIT dataChanged(changed, changed);
        return;
    }
    const qsizetype matchAt = firstMatch(m_store->prompts().at(source));
    const qsizetype position = shownPosition(at);
    const bool wasShown = isShown(position, at);
    const bool nowShown = matchAt >= 0;
    const int row = static_cast<int>(position);
    if (wasShown && nowShown) {
        adoptStoreList();
        m_shown[position].at = static_cast<int>(matchAt);
        Q_EMIT dataChanged(index(row), index(row));
    } else if (wasShown) {
        beginRemoveRows(QModelIndex(), row, row);
        adoptStoreList();
        m_shown.removeAt(position);
        endRemoveRows();
    } else if (nowShown) {
        beginInsertRows(QModelIndex(), row, row);
        adoptStoreList();
        m_shown.insert(position, { at, static_cast<int>(matchAt) });
        endInsertRows();
    } else {
        adoptStoreList();
    }
}

void PromptListModel::movePrompt(qsizetype from, qsizetype to)
{
    forgetRecentResults();
    if (from == to) {
        adoptStoreList();
        return;
    }
    const int source = static_cast<int>(from);
    const int destination = static_cast<int>(to);
    // The store moves like QList::move: the prompt ends at `to`. beginMoveRows() wants the row the prompt is
    // inserted before, counted before the move, which is one further when moving down.
    const auto beforeRow = [](int oldRow, int newRow) { return newRow > oldRow ? newRow + 1 : newRow; };
    if (!isFiltering()) {
        beginMoveRows(QModelIndex(), source, source, QModelIndex(), beforeRow(source, destination));
        adoptStoreList();
        endMoveRows();
        return;
    }

    // Every shown prompt between the two places shifts by one; the moved one lands on `to`.
    QList<Match> shown = m_shown;
    const qsizetype oldPosition = shownPosition(source);
    const bool wasShown = isShown(oldPosition, source);
    for (Match& match : shown) {
        int& row = match.source;
        if (row == source)
            row = destination;
        else if (source < destination && row > source && row <= destination)
            --row;
        else if (destination < source && row >= destination && row < source)
            ++row;
    }
    std::sort(shown.begin(), shown.end(), [](const Match& a, const Match& b) { return a.source < b.source; });
    const qsizetype newPosition = wasShown
        ? std::lower_bound(shown.cbegin(), shown.cend(), destination,
                           [](const Match& match, int row) { return match.source < row; })
            - shown.cbegin()
        : oldPosition;
    if (wasShown && newPosition != oldPosition) {
        const int oldRow = static_cast<int>(oldPosition);
        const int newRow = static_cast<int>(newPosition);
        beginMoveRows(QModelIndex(), oldRow, oldRow, QModelIndex(), beforeRow(oldRow, newRow));
        adoptStoreList();
        m_shown = std::move(shown);
        endMoveRows();
        return;
    }
    // The shown rows keep their order; only the store positions behind them changed.
    adoptStoreList();
    m_shown = std::move(shown);
}

void PromptListModel::resetPrompts()
{
    forgetRecentResults();
    beginResetModel();
    adoptStoreList();
    if (isFiltering())
        searchEveryPrompt();
    else
        m_shown.clear();
    endResetModel();
}

void PromptListModel::checkInStep()
{
    // Every change the store makes is announced by one of the signals above. Should a future change forget to,
    // the lists would drift apart; catch that here, where it costs one comparison.
    if (m_prompts.size() != m_store->prompts().size())
        resetPrompts();
}
