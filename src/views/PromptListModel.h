// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "FoldedTextFinder.h"
#include "model/PromptSnippet.h"

#include <QAbstractListModel>
#include <QCache>
#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

class PromptStore;

// The library's prompts as a list model, filtered by the search query. It holds the store's list as of the store's
// last announcement (the same list, shared, until the store changes it) and turns the store's fine-grained
// announcements into row insertions, removals, moves and data changes, so a view over 100,000 prompts only repaints
// what changed. The filter lives here too: a keystroke recomputes the visible rows and resets the model, which is
// cheaper than the thousands of scattered removals a proxy model would announce.
//
// The search reads the prompts' texts as they are (FoldedTextFinder folds them as it goes), so it never waits for
// anything to be prepared and keeps no second copy of the library. Each shown row remembers where its first match
// lies: a keystroke that lengthens the query goes on from there in the rows still shown, instead of from the start of
// every text. The results of the last few queries are kept, so deleting back through what was typed costs no search.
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
    bool isFiltering() const { return !m_finder.isEmpty(); }

    // Typed access for the view and the delegate; `row` is a row of this model.
    const PromptSnippet& snippet(int row) const;
    QUuid id(int row) const;
    QString preview(int row) const;
    int variableCount(int row) const;
    // Position of the row's prompt in the store's list (equals `row` while nothing is filtered).
    int storeIndex(int row) const;
    // The row showing prompt `id`, or -1 when it is not visible.
    int rowOf(const QUuid& id) const;

    // The filter rule on its own: the prompt's title or body holds the query `finder` looks for, both case-folded.
    static bool matches(const PromptSnippet& snippet, const FoldedTextFinder& finder);
    // Line feeds become spaces; only as much of the body as two preview lines can show is kept.
    static QString previewText(const QString& body);

private:
    // A prompt the query matches, and where its first match lies: a position in the title, or the title's length
    // plus a position in the body (below 2^31: no library file is read beyond 1 GiB).
    struct Match
    {
        int source;
        int at;
    };
    // What painting a row needs besides the title, made the first time it is painted. `body` is the text they were
    // made from: a row whose body has been replaced since does not share it any more.
    struct RowDetails
    {
        QString body;
        std::optional<int> variableCount;
        std::optional<QString> preview;
    };

    // Where the first match in `snippet` lies from `from` on (a position as in Match), or -1.
    qsizetype firstMatch(const PromptSnippet& snippet, qsizetype from = 0) const;
    RowDetails& detailsOf(int row) const;
    void searchEveryPrompt();
    // `offset`: where the previous query lies in the new one, which holds it.
    void searchShownPrompts(qsizetype offset);
    void forgetRecentResults();
    // Source row of a visible row; identity while not filtering.
    int sourceRow(int row) const;
    // First position in m_shown holding a source row >= `source`.
    qsizetype shownPosition(int source) const;
    bool isShown(qsizetype position, int source) const;

    void insertPrompt(qsizetype source);
    void removePrompt(qsizetype source);
    void updatePrompt(qsizetype source);
    void movePrompt(qsizetype from, qsizetype to);
    void resetPrompts();
    void checkInStep();
    // Takes the store's list as it is now.
    void adoptStoreList();

    PromptStore* m_store;
    QList<PromptSnippet> m_prompts; // the store's order
    QList<Match> m_shown; // sorted by source row: the prompts that match the query; unused while not filtering
    QString m_searchText;
    QString m_query;
    FoldedTextFinder m_finder; // over the trimmed query, case-folded
    // Matches of recent queries, by folded query; cleared by any change to the prompts.
    QHash<QString, QList<Match>> m_recentResults;
    // By prompt id, for the rows painted lately.
    mutable QCache<QUuid, RowDetails> m_rowDetails;
};
