// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PromptListModel.h"

#include "model/PromptTemplate.h"
#include "model/TextTrimming.h"
#include "store/PromptStore.h"

#include <algorithm>
#include <chrono>

using namespace Qt::StringLiterals;

namespace {

// Results kept for deleting back through a query; each is at most one int per prompt.
constexpr qsizetype recentResultLimit = 32;

// Two lines of the 11.5 px preview across the widest card a 460 px window leaves hold well under this many
// characters; cutting long bodies here keeps painting a row independent of the body's length.
constexpr qsizetype previewCharacterLimit = 400;

} // namespace

PromptListModel::PromptListModel(PromptStore* store, QObject* parent)
    : QAbstractListModel(parent)
    , m_store(store)
{
    startFolding();

    connect(store, &PromptStore::promptInserted, this, &PromptListModel::insertPrompt);
    connect(store, &PromptStore::promptRemoved, this, &PromptListModel::removePrompt);
    connect(store, &PromptStore::promptUpdated, this, &PromptListModel::updatePrompt);
    connect(store, &PromptStore::promptMoved, this, &PromptListModel::movePrompt);
    connect(store, &PromptStore::promptsReset, this, &PromptListModel::resetPrompts);
    connect(store, &PromptStore::promptsChanged, this, &PromptListModel::checkInStep);
}

PromptListModel::~PromptListModel() = default;

PromptListModel::Entry PromptListModel::makeEntry(const PromptSnippet& snippet)
{
    return Entry { snippet, snippet.title.toCaseFolded(), snippet.body.toCaseFolded(), std::nullopt, std::nullopt };
}

void PromptListModel::startFolding()
{
    prepareSearch();
    const QList<PromptSnippet> prompts = m_store->prompts();
    m_entries.clear();
    m_entries.reserve(prompts.size());
    for (const PromptSnippet& snippet : prompts)
        m_entries.append(Entry { snippet, {}, {}, std::nullopt, std::nullopt });
    if (prompts.isEmpty())
        return;
    // The worker reads its own copy of the list (the texts are shared, never written) and returns new strings.
    m_folding = std::async(std::launch::async, [prompts] {
        QList<FoldedTexts> folded;
        folded.reserve(prompts.size());
        for (const PromptSnippet& snippet : prompts)
            folded.append({ snippet.title.toCaseFolded(), snippet.body.toCaseFolded() });
        return folded;
    });
}

void PromptListModel::prepareSearch() const
{
    if (!m_folding.valid())
        return;
    const QList<FoldedTexts> folded = m_folding.get();
    // Every change to m_entries prepares first, so they are still the ones the worker folded.
    Q_ASSERT(folded.size() == m_entries.size());
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        m_entries.at(i).foldedTitle = folded.at(i).title;
        m_entries.at(i).foldedBody = folded.at(i).body;
    }
}

bool PromptListModel::isSearchPrepared() const
{
    return !m_folding.valid() || m_folding.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

bool PromptListModel::matches(const QString& foldedTitle, const QString& foldedBody, const QString& foldedQuery)
{
    if (foldedQuery.isEmpty())
        return true;
    return foldedTitle.contains(foldedQuery, Qt::CaseSensitive) || foldedBody.contains(foldedQuery, Qt::CaseSensitive);
}

QString PromptListModel::previewText(const QString& body)
{
    QString text = body.left(previewCharacterLimit);
    text.replace(u'\n', u' ');
    return text;
}

bool PromptListModel::accepts(const Entry& entry) const
{
    if (m_foldedQuery.isEmpty())
        return true;
    if (m_foldedQuery.size() == 1) {
        // One character: a vectorised character scan beats any substring search.
        const QChar c = m_foldedQuery.front();
        return entry.foldedTitle.contains(c) || entry.foldedBody.contains(c);
    }
    return m_matcher.indexIn(entry.foldedTitle) >= 0 || m_matcher.indexIn(entry.foldedBody) >= 0;
}

void PromptListModel::setFoldedQuery(const QString& folded)
{
    m_foldedQuery = folded;
    m_matcher.setPattern(folded);
    m_matcher.setCaseSensitivity(Qt::CaseSensitive);
}

int PromptListModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return static_cast<int>(isFiltering() ? m_visible.size() : m_entries.size());
}

int PromptListModel::sourceRow(int row) const
{
    return isFiltering() ? m_visible.at(row) : row;
}

const PromptListModel::Entry& PromptListModel::entryAt(int row) const
{
    return m_entries.at(sourceRow(row));
}

const PromptSnippet& PromptListModel::snippet(int row) const
{
    return entryAt(row).snippet;
}

QUuid PromptListModel::id(int row) const
{
    return entryAt(row).snippet.id;
}

QString PromptListModel::preview(int row) const
{
    const Entry& entry = entryAt(row);
    if (!entry.preview)
        entry.preview = previewText(entry.snippet.body);
    return *entry.preview;
}

int PromptListModel::variableCount(int row) const
{
    const Entry& entry = entryAt(row);
    if (!entry.variableCount)
        entry.variableCount = static_cast<int>(PromptTemplate::variables(entry.snippet.body).size());
    return *entry.variableCount;
}

int PromptListModel::storeIndex(int row) const
{
    return sourceRow(row);
}

int PromptListModel::rowOf(const QUuid& id) const
{
    for (int row = 0; row < rowCount(); ++row) {
        if (entryAt(row).snippet.id == id)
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
    const QString folded = query.toCaseFolded();
    m_query = query;
    if (folded == m_foldedQuery)
        return;
    const QString previous = m_foldedQuery;
    prepareSearch();
    // A reset, not row-by-row changes: one pass over the folded texts, and the view relays out once.
    beginResetModel();
    if (isFiltering()) {
        if (m_recentResults.size() >= recentResultLimit)
            forgetRecentResults();
        m_recentResults.insert(previous, m_visible);
    }
    setFoldedQuery(folded);
    if (!isFiltering()) {
        m_visible.clear();
    } else if (const auto recent = m_recentResults.constFind(folded); recent != m_recentResults.cend()) {
        m_visible = *recent;
    } else if (!previous.isEmpty() && folded.contains(previous)) {
        // Whatever contains the longer query contains the shorter one: only the rows shown can still match.
        m_visible.removeIf([this](int source) { return !accepts(m_entries.at(source)); });
    } else {
        rebuildVisible();
    }
    endResetModel();
}

void PromptListModel::rebuildVisible()
{
    m_visible.clear();
    if (!isFiltering())
        return;
    prepareSearch();
    for (qsizetype source = 0; source < m_entries.size(); ++source) {
        if (accepts(m_entries.at(source)))
            m_visible.append(static_cast<int>(source));
    }
}

void PromptListModel::forgetRecentResults()
{
    m_recentResults.clear();
}

qsizetype PromptListModel::visiblePosition(int source) const
{
    return std::lower_bound(m_visible.cbegin(), m_visible.cend(), source) - m_visible.cbegin();
}

void PromptListModel::insertPrompt(qsizetype source)
{
    forgetRecentResults();
    prepareSearch();
    const PromptSnippet& inserted = m_store->prompts().at(source);
    Entry entry = makeEntry(inserted);
    const int at = static_cast<int>(source);
    if (!isFiltering()) {
        beginInsertRows(QModelIndex(), at, at);
        m_entries.insert(source, std::move(entry));
        endInsertRows();
        return;
    }
    const qsizetype position = visiblePosition(at);
    // Source rows from the insertion point on move one down, shown or not.
    const auto shift = [this, position] {
        for (qsizetype i = position; i < m_visible.size(); ++i)
            ++m_visible[i];
    };
    if (!accepts(entry)) {
        m_entries.insert(source, std::move(entry));
        shift();
        return;
    }
    const int row = static_cast<int>(position);
    beginInsertRows(QModelIndex(), row, row);
    m_entries.insert(source, std::move(entry));
    shift();
    m_visible.insert(position, at);
    endInsertRows();
}

void PromptListModel::removePrompt(qsizetype source)
{
    forgetRecentResults();
    prepareSearch();
    const int at = static_cast<int>(source);
    if (!isFiltering()) {
        beginRemoveRows(QModelIndex(), at, at);
        m_entries.removeAt(source);
        endRemoveRows();
        return;
    }
    const qsizetype position = visiblePosition(at);
    const bool shown = position < m_visible.size() && m_visible.at(position) == at;
    if (shown)
        beginRemoveRows(QModelIndex(), static_cast<int>(position), static_cast<int>(position));
    m_entries.removeAt(source);
    if (shown)
        m_visible.removeAt(position);
    for (qsizetype i = position; i < m_visible.size(); ++i)
        --m_visible[i];
    if (shown)
        endRemoveRows();
}

void PromptListModel::updatePrompt(qsizetype source)
{
    forgetRecentResults();
    prepareSearch();
    Entry entry = makeEntry(m_store->prompts().at(source));
    const int at = static_cast<int>(source);
    if (!isFiltering()) {
        m_entries[source] = std::move(entry);
        const QModelIndex changed = index(at);
        Q_EMIT dataChanged(changed, changed);
        return;
    }
    const qsizetype position = visiblePosition(at);
    const bool wasShown = position < m_visible.size() && m_visible.at(position) == at;
    const bool isShown = accepts(entry);
    const int row = static_cast<int>(position);
    if (wasShown && isShown) {
        m_entries[source] = std::move(entry);
        Q_EMIT dataChanged(index(row), index(row));
    } else if (wasShown) {
        beginRemoveRows(QModelIndex(), row, row);
        m_entries[source] = std::move(entry);
        m_visible.removeAt(position);
        endRemoveRows();
    } else if (isShown) {
        beginInsertRows(QModelIndex(), row, row);
        m_entries[source] = std::move(entry);
        m_visible.insert(position, at);
        endInsertRows();
    } else {
        m_entries[source] = std::move(entry);
    }
}

void PromptListModel::movePrompt(qsizetype from, qsizetype to)
{
    forgetRecentResults();
    prepareSearch();
    if (from == to)
        return;
    const int source = static_cast<int>(from);
    const int destination = static_cast<int>(to);
    // The store moves like QList::move: the prompt ends at `to`. beginMoveRows() wants the row the prompt is
    // inserted before, counted before the move, which is one further when moving down.
    const auto beforeRow = [](int oldRow, int newRow) { return newRow > oldRow ? newRow + 1 : newRow; };
    if (!isFiltering()) {
        beginMoveRows(QModelIndex(), source, source, QModelIndex(), beforeRow(source, destination));
        m_entries.move(from, to);
        endMoveRows();
        return;
    }

    // Every shown prompt between the two places shifts by one; the moved one lands on `to`.
    QList<int> visible = m_visible;
    const qsizetype oldPosition = visiblePosition(source);
    const bool shown = oldPosition < m_visible.size() && m_visible.at(oldPosition) == source;
    for (int& row : visible) {
        if (row == source)
            row = destination;
        else if (source < destination && row > source && row <= destination)
            --row;
        else if (destination < source && row >= destination && row < source)
            ++row;
    }
    std::sort(visible.begin(), visible.end());
    const qsizetype newPosition
        = shown ? std::lower_bound(visible.cbegin(), visible.cend(), destination) - visible.cbegin() : oldPosition;
    if (shown && newPosition != oldPosition) {
        const int oldRow = static_cast<int>(oldPosition);
        const int newRow = static_cast<int>(newPosition);
        beginMoveRows(QModelIndex(), oldRow, oldRow, QModelIndex(), beforeRow(oldRow, newRow));
        m_entries.move(from, to);
        m_visible = std::move(visible);
        endMoveRows();
        return;
    }
    // The shown rows keep their order; only the store positions behind them changed.
    m_entries.move(from, to);
    m_visible = std::move(visible);
}

void PromptListModel::resetPrompts()
{
    forgetRecentResults();
    beginResetModel();
    startFolding();
    rebuildVisible();
    endResetModel();
}

void PromptListModel::checkInStep()
{
    // Every change the store makes is announced by one of the signals above. Should a future change forget to,
    // the lists would drift apart; catch that here, where it costs one comparison.
    if (m_entries.size() != m_store->prompts().size())
        resetPrompts();
}
