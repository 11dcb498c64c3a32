// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/PromptSnippet.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringMatcher>
#include <QUuid>
#include <future>
#include <optional>

class PromptStore;

// The library's prompts as a list model, filtered by the search query. It keeps its own copy of the store's list
// and turns the store's fine-grained announcements into row insertions, removals, moves and data changes, so a
// view over 10,000 prompts only repaints what changed. The filter lives here too: a keystroke recomputes the
// visible rows and resets the model, which is cheaper than the thousands of scattered removals a proxy model
// would announce. A keystroke that lengthens the query only searches the rows still shown, and the results of
// the last few queries are kept, so deleting back through what was typed costs no search at all.
class PromptListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role
    {
        IdRole = Qt::UserRole + 1, // QUuid
        BodyRole, // the body as stored
        PreviewRole, // the start of the body with line feeds as spaces
        VariableCountRole, // number of distinct template variables in the body
        StoreIndexRole, // position in the store's full list
    };

    explicit PromptListModel(PromptStore* store, QObject* parent = nullptr);
    ~PromptListModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The search text as typed. The query is that text trimmed; an empty query shows every prompt.
    void setSearchText(const QString& text);
    QString query() const { return m_query; }
    bool isFiltering() const { return !m_foldedQuery.isEmpty(); }
    // Every prompt has its case-folded copies: a search now only compares. Reached soon after the model is built
    // (the copies are made on a worker thread) and at the latest on the first search.
    bool isSearchPrepared() const;

    // Typed access for the view and the delegate; `row` is a row of this model.
    const PromptSnippet& snippet(int row) const;
    QUuid id(int row) const;
    QString preview(int row) const;
    int variableCount(int row) const;
    // Position of the row's prompt in the store's list (equals `row` while nothing is filtered).
    int storeIndex(int row) const;
    // The row showing prompt `id`, or -1 when it is not visible.
    int rowOf(const QUuid& id) const;

    // The filter rule on its own: `foldedQuery` is a trimmed query already case-folded.
    static bool matches(const QString& foldedTitle, const QString& foldedBody, const QString& foldedQuery);
    // Line feeds become spaces; only as much of the body as two preview lines can show is kept.
    static QString previewText(const QString& body);

private:
    // Case-folded copies let a keystroke search with a plain case-sensitive scan: folding is the same per-character
    // mapping Qt::CaseInsensitive applies, done once per prompt instead of on every comparison.
    struct Entry
    {
        PromptSnippet snippet;
        // Set by prepareSearch(), which const searches call.
        mutable QString foldedTitle;
        mutable QString foldedBody;
        // Filled on first use: only the rows that get painted pay for the template scan and the preview.
        mutable std::optional<int> variableCount;
        mutable std::optional<QString> preview;
    };
    struct FoldedTexts
    {
        QString title;
        QString body;
    };

    // A single prompt, folded at once.
    static Entry makeEntry(const PromptSnippet& snippet);
    // Folding a whole library (tens of milliseconds for 10,000 prompts) runs on a worker thread while the window
    // is built and painted; the entries stay unfolded until prepareSearch() takes the result, which anything that
    // searches or changes the entries calls first (waiting only if the worker is not done yet).
    void startFolding();
    void prepareSearch() const;
    bool accepts(const Entry& entry) const;
    void setFoldedQuery(const QString& folded);
    void rebuildVisible();
    void forgetRecentResults();
    // Source row of a visible row; identity while not filtering.
    int sourceRow(int row) const;
    const Entry& entryAt(int row) const;
    // First position in m_visible holding a source row >= `source`.
    qsizetype visiblePosition(int source) const;

    void insertPrompt(qsizetype source);
    void removePrompt(qsizetype source);
    void updatePrompt(qsizetype source);
    void movePrompt(qsizetype from, qsizetype to);
    void resetPrompts();
    void checkInStep();

    PromptStore* m_store;
    QList<Entry> m_entries; // the store's order
    QList<int> m_visible; // sorted source rows that match the query; unused while not filtering
    QString m_searchText;
    QString m_query;
    QString m_foldedQuery;
    QStringMatcher m_matcher; // over m_foldedQuery, case-sensitive: its skip table is built once per query
    // Visible rows of recent queries, by folded query; cleared by any change to the prompts.
    QHash<QString, QList<int>> m_recentResults;
    // The worker's result for m_entries as they were when it started; invalid once taken.
    mutable std::future<QList<FoldedTexts>> m_folding;
};
