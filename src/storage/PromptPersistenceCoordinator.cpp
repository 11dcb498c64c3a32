// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PromptPersistenceCoordinator.h"

#include <QThread>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

// A first-in-first-out queue served by one thread. Items run one at a time, in submission order, to the end;
// stopping lets the queue run dry before the thread ends.
class PromptPersistenceCoordinator::Worker
{
public:
    explicit Worker(PromptRepository repository)
        : m_file(std::move(repository))
        , m_thread(QThread::create([this] { run(); }))
    {
        m_thread->setObjectName(QLatin1String(queueLabel));
        m_thread->start();
    }

    ~Worker()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_one();
        m_thread->wait();
    }

    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    // Items receive the file; only the worker thread touches it.
    void submit(std::function<void(SharedLibraryFile&)> item)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_items.push_back(std::move(item));
        }
        m_wake.notify_one();
    }

    bool isCurrentThread() const { return QThread::currentThread() == m_thread.get(); }

private:
    void run()
    {
        // QThread names the OS thread after the label, cut at 15 bytes; a name made to fit reads better in top.
        pthread_setname_np(pthread_self(), threadName);
        // The nice value of a Linux thread is its own. Never raise the priority of a process started lower.
        const pid_t thread = gettid();
        errno = 0;
        const int nice = getpriority(PRIO_PROCESS, id_t(thread));
        if (errno == 0 && nice < workerNice)
            setpriority(PRIO_PROCESS, id_t(thread), workerNice);

        for (;;) {
            std::function<void(SharedLibraryFile&)> item;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stopping || !m_items.empty(); });
                if (m_items.empty())
                    return;
                item = std::move(m_items.front());
                m_items.pop_front();
            }
            item(m_file);
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void(SharedLibraryFile&)>> m_items;
    bool m_stopping = false;
    SharedLibraryFile m_file;
    std::unique_ptr<QThread> m_thread; // last: the thread starts once everything it uses exists
};

PromptPersistenceCoordinator::PromptPersistenceCoordinator(PromptRepository repository)
    : m_worker(std::make_unique<Worker>(std::move(repository)))
{
}

PromptPersistenceCoordinator::~PromptPersistenceCoordinator() = default;

void PromptPersistenceCoordinator::adopt(std::optional<PromptDocument> document, const LibraryFileIdentity& identity)
{
    m_worker->submit([document = std::move(document), identity](SharedLibraryFile& file) mutable {
        file.adopt(std::move(document), identity);
    });
}

void PromptPersistenceCoordinator::submit(QObject* context, OutcomeHandler handler,
                                          std::function<Outcome(SharedLibraryFile&)> work)
{
    // The outcome is not posted to `context` itself: it may be destroyed on its thread at any moment, also
    // between a check on the worker and the post, and posting to an object being destroyed is a use after free.
    // The relay is ours and alive until its event ran; it looks at `context` on `context`'s own thread, where
    // that destruction cannot happen in the middle.
    QObject* relay = nullptr;
    if (context) {
        relay = new QObject;
        relay->moveToThread(context->thread());
    }
    m_worker->submit([work = std::move(work), relay, guard = QPointer<QObject>(context),
                      handler = std::move(handler)](SharedLibraryFile& file) mutable {
        Outcome outcome = work(file);
        if (!relay)
            return;
        QMetaObject::invokeMethod(
            relay,
            [relay, guard, handler = std::move(handler), outcome = std::move(outcome)] {
                if (guard && handler)
                    handler(outcome);
                relay->deleteLater();
            },
            Qt::QueuedConnection);
    });
}

void PromptPersistenceCoordinator::save(PromptDocument document, WriteRequest request, QObject* context,
                                        OutcomeHandler handler)
{
    submit(context, std::move(handler), [document = std::move(document), request](SharedLibraryFile& file) {
        return file.write(document, request.mergedGeneration, request.replaceUnreadable);
    });
}

PromptPersistenceCoordinator::Outcome PromptPersistenceCoordinator::saveSynchronously(PromptDocument document,
                                                                                      WriteRequest request)
{
    if (m_worker->isCurrentThread()) {
        Outcome deadlock;
        deadlock.kind = Outcome::Kind::failed;
        deadlock.error = PromptRepositoryError::fromErrno(EDEADLK);
        return deadlock;
    }
    std::promise<Outcome> done;
    std::future<Outcome> result = done.get_future();
    m_worker->submit([document = std::move(document), request, &done](SharedLibraryFile& file) {
        done.set_value(file.write(document, request.mergedGeneration, request.replaceUnreadable));
    });
    return result.get();
}

void PromptPersistenceCoordinator::refresh(quint64 mergedGeneration, QObject* context, OutcomeHandler handler)
{
    submit(context, std::move(handler),
           [mergedGeneration](SharedLibraryFile& file) { return file.refresh(mergedGeneration); });
}

void PromptPersistenceCoordinator::removeStaleTemporaryFiles()
{
    m_worker->submit([](SharedLibraryFile& file) {
        // A save in progress (ours is queued behind this item; another process's may not be) is younger than this.
        file.repository().removeStaleTemporaryFiles(std::chrono::minutes(1));
    });
}
