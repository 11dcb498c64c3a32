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

    explicit PromptPersistenceCoordinator(PromptRepository repository);
    // Lets every queued write finish, then joins the worker thread.
    ~PromptPersistenceCoordinator();

    PromptPersistenceCoordinator(const PromptPersistenceCoordinator&) = delete;
    PromptPersistenceCoordinator& operator=(const PromptPersistenceCoordinator&) = delete;

    // Queues a write of `document` to the repository's file. `completion` runs on `context`'s thread
    // after the write, unless `context` has been destroyed by then. Never blocks the caller.
    void save(PromptDocument document, QObject* context, Completion completion);

    // Queues a write and blocks until it and every earlier item have run. Never call from the worker.
    SaveResult saveSynchronously(PromptDocument document);

private:
    class Worker;
    std::unique_ptr<Worker> m_worker;
};
