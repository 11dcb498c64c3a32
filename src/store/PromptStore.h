// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/PromptSnippet.h"
#include "storage/PromptPersistenceCoordinator.h"
#include "storage/PromptRepository.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QUuid>
#include <memory>
#include <optional>

// The one application state: the ordered prompts, the drag in progress and the last error. Every change to
// the library goes through it and ends in a debounced background save; `flush` writes synchronously.
// Lives on the main thread. Every observable field announces each assignment, also when the value is the same.
class LibraryFileWatcher;

class PromptStore : public QObject
{
    Q_OBJECT

public:
    static constexpr int saveDelayMilliseconds = 160;
    // A library that another program left unreadable is looked at this many more times, this far apart, before
    // it is reported: a tool writing the file in place leaves it cut short for a moment.
    static constexpr int unreadableRetries = 3;
    static constexpr int unreadableRetryDelayMilliseconds = 300;
    // A flush that keeps meeting new versions from other programs gives up after this many merges.
    static constexpr int flushAttempts = 5;

    // What the last error is about: the alert's title says which.
    enum class ErrorKind
    {
        reading,
        saving,
        // Not an error of this run: changes the last run could not save were kept in a recovery file.
        recovered,
    };

    // Reads the library synchronously. A missing file gets `seedPrompts` (or the built-in prompts), written at
    // once; an unreadable file gets the same list, writes nothing and reports the failure in lastError.
    explicit PromptStore(PromptRepository repository = PromptRepository(),
                         std::optional<QList<PromptSnippet>> seedPrompts = std::nullopt, QObject* parent = nullptr);
    // A pending save is dropped: nothing is written (the app flushes before it quits).
    ~PromptStore() override;

    // The five prompts a new library starts with, built once per run.
    static const QList<PromptSnippet>& defaultPrompts();

    const QList<PromptSnippet>& prompts() const { return m_prompts; }
    std::optional<QUuid> draggedPromptID() const { return m_draggedPromptID; }
    std::optional<qint64> dragOriginIndex() const { return m_dragOriginIndex; }
    std::optional<qint64> dragTargetIndex() const { return m_dragTargetIndex; }
    std::optional<QString> lastError() const { return m_lastError; }
    ErrorKind lastErrorKind() const { return m_lastErrorKind; }
    void setLastError(std::optional<QString> message, ErrorKind kind = ErrorKind::saving);
    QUrl fileURL() const;
    bool isDirty() const { return m_isDirty; }

    QUuid add(const QString& title, const QString& body);
    void update(const QUuid& id, const QString& title, const QString& body);
    // `delete` in the library's vocabulary; a C++ keyword, hence the longer name.
    void deletePrompt(const QUuid& id);
    std::optional<PromptSnippet> prompt(const std::optional<QUuid>& id) const;
    std::optional<qint64> index(const QUuid& id) const;

    // Replaces the whole library with a backup's prompts (duplicate ids made unique). On failure nothing changes.
    SaveResult importPrompts(const QString& path);
    // Flushes, then writes the current library to `path`. A failed flush only sets lastError.
    SaveResult exportPrompts(const QString& path);
    // Cancels the pending save and, when anything is unsaved, writes it before returning; a version another program
    // wrote meanwhile is merged first. False when the library could not be written (lastError says why).
    bool flush();

    // Looks at the file on disk now (the watcher does this on its own after every change there).
    void refreshFromDisk();

    void beginDragging(const QUuid& id);
    void updateDragTarget(qint64 proposedIndex);
    void finishDragging();
    void commitDragging();
    void movePrompt(const QUuid& id, qint64 destination);

Q_SIGNALS:
    // Emitted after every assignment of the prompt list; the finer signals before it say what changed.
    void promptsChanged();
    void promptInserted(qsizetype row);
    void promptRemoved(qsizetype row);
    void promptUpdated(qsizetype row);
    void promptMoved(qsizetype from, qsizetype to);
    void promptsReset();

    // Another program's changes were merged with unsaved changes of ours (both kept).
    void mergedChangesFromDisk();

    void draggedPromptIDChanged();
    void dragOriginIndexChanged();
    void dragTargetIndexChanged();
    void lastErrorChanged();

private:
    struct SaveTask;

    void loadLibrary(const std::optional<QList<PromptSnippet>>& seedPrompts);
    void scheduleSave();
    void runSaveTask(const std::shared_ptr<SaveTask>& task);
    void saveFinished(const std::shared_ptr<SaveTask>& task, const PromptPersistenceCoordinator::Outcome& outcome);
    void refreshFinished(const PromptPersistenceCoordinator::Outcome& outcome);
    void mergeExternalChanges(const QList<SharedLibraryFile::ExternalChange>& changes);
    void libraryFoundUnreadable(const std::optional<PromptRepositoryError>& error);
    void markClean();
    PromptDocument currentDocument() const;
    PromptPersistenceCoordinator::WriteRequest writeRequest() const;
    QString readErrorText(const PromptRepositoryError& error, bool builtInsShown) const;
    QString saveErrorText(const PromptRepositoryError& error) const;
    static QList<PromptSnippet> removingDuplicateIDs(QList<PromptSnippet> prompts);

    void setDraggedPromptID(std::optional<QUuid> id);
    void setDragOriginIndex(std::optional<qint64> index);
    void setDragTargetIndex(std::optional<qint64> index);

    QList<PromptSnippet> m_prompts;
    std::optional<QUuid> m_draggedPromptID;
    std::optional<qint64> m_dragOriginIndex;
    std::optional<qint64> m_dragTargetIndex;
    std::optional<QString> m_lastError;
    ErrorKind m_lastErrorKind = ErrorKind::saving;
    PromptRepository m_repository;

    std::unique_ptr<PromptPersistenceCoordinator> m_persistence;
    std::shared_ptr<SaveTask> m_saveTask;
    bool m_isDirty = false;
    quint64 m_revision = 0;
    // The library file could not be read (at start-up, or after another program wrote it): its bytes are kept aside
    // before the next write replaces it.
    bool m_mustKeepUnreadableLibrary = false;
    // The last change of another program this library holds (SharedLibraryFile::ExternalChange::generation).
    quint64 m_mergedGeneration = 0;
    LibraryFileWatcher* m_watcher = nullptr;
    // Runs refreshFromDisk() again while another program's write looks unfinished.
    QTimer m_unreadableRetry;
    int m_unreadableLooks = 0;
};
