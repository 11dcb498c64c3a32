// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "SharedLibraryFile.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

// Performs every library read and write after start-up, one at a time and in submission order, on one worker
// thread at below-normal priority. Work items always run to the end. The worker owns the SharedLibraryFile: it knows
// the version on disk this app last read or wrote, and never writes over a version another program put there.
class PromptPersistenceCoordinator
{
public:
    using Outcome = SharedLibraryFile::Outcome;
    using OutcomeHandler = std::function<void(const Outcome&)>;

    struct WriteRequest
    {
        // The last external change the document already holds (SharedLibraryFile::ExternalChange::generation).
        quint64 mergedGeneration = 0;
        // An unreadable library is moved aside and replaced instead of reported.
        bool replaceUnreadable = false;
    };

    // The worker QThread's objectName, as debuggers and Qt's own diagnostics show it: the application identifier
    // followed by ".persistence".
    static constexpr auto queueLabel = "io.github.quillbox.persistence";
    // The worker thread's name as ps and top show it; Linux keeps at most 15 bytes of a thread name.
    static constexpr auto threadName = "quillbox.persis";
    // Nice value of the worker thread: writes yield to the interface.
    static constexpr int workerNice = 10;

    explicit PromptPersistenceCoordinator(PromptRepository repository);
    // Lets every queued item finish, then joins the worker thread.
    ~PromptPersistenceCoordinator();

    PromptPersistenceCoordinator(const PromptPersistenceCoordinator&) = delete;
    PromptPersistenceCoordinator& operator=(const PromptPersistenceCoordinator&) = delete;

    // Queued: the version on disk as the caller read or wrote it at start-up (SharedLibraryFile::adopt).
    void adopt(std::optional<PromptDocument> document, const LibraryFileIdentity& identity);

    // Queues a write of `document` to the repository's file. `handler` runs on `context`'s thread after the write,
    // unless `context` has been destroyed by then (or is null). Never blocks the caller.
    void save(PromptDocument document, WriteRequest request, QObject* context, OutcomeHandler handler);

    // Queues a write and blocks until it and every earlier item have run. On the worker thread itself it fails
    // with EDEADLK at once instead of waiting for itself.
    Outcome saveSynchronously(PromptDocument document, WriteRequest request);

    // Queues a look at the file for changes other programs made; `handler` as for save().
    void refresh(quint64 mergedGeneration, QObject* context, OutcomeHandler handler);

    // Queues the removal of temporary files that killed saves left beside the library, older than a minute.
    void removeStaleTemporaryFiles();

private:
    class Worker;
    void submit(QObject* context, OutcomeHandler handler, std::function<Outcome(SharedLibraryFile&)> work);

    std::unique_ptr<Worker> m_worker;
};
