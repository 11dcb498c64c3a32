#pragma once

#include "PromptRepository.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

// Performs every library write after start-up, one at a time and in submission order, on one worker
// thread at below-normal priority. Work items always run to the end.
class PromptPersistenceCoordinator
{
public:
    using Completion = std::function<void(SaveResult)>;

    // The worker QThread's objectName, as debuggers and Qt's own diagnostics show it: the application identifier
    // followed by ".persistence".
    static constexpr auto queueLabel = "io.github.quillbox.persistence";
    // The worker thread's name as ps and top show it; Linux keeps at most 15 bytes of a thread name.
    static constexpr auto threadName = "quillbox.persis";
    // Nice value of the worker thread: writes yield to the interface.
    static constexpr int workerNice = 10;

    explicit PromptPersistenceCoordinator(PromptRepository repository);
    // Lets every queued write finish, then joins the worker thread.
    ~PromptPersistenceCoordinator();

    PromptPersistenceCoordinator(const PromptPersistenceCoordinator&) = delete;
    PromptPersistenceCoordinator& operator=(const PromptPersistenceCoordinator&) = delete;

    // Queues a write of `document` to the repository's file. `completion` runs on `context`'s thread
    // after the write, unless `context` has been destroyed by then (or is null). Never blocks the caller.
    void save(PromptDocument document, QObject* context, Completion completion);

    // Queues a write and blocks until it and every earlier item have run. On the worker thread itself it fails
    // with EDEADLK at once instead of waiting for itself.
    SaveResult saveSynchronously(PromptDocument document);

private:
    class Worker;
    const PromptRepository m_repository;
    std::unique_ptr<Worker> m_worker;
};
