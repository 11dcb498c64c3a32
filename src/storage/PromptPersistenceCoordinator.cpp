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
    Worker()
        : m_thread(QThread::create([this] { run(); }))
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

    void submit(std::function<void()> item)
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
            std::function<void()> item;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stopping || !m_items.empty(); });
                if (m_items.empty())
                    return;
                item = std::move(m_items.front());
                m_items.pop_front();
            }
            item();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_items;
    bool m_stopping = false;
    std::unique_ptr<QThread> m_thread; // last: the thread starts once everything it uses exists
};

PromptPersistenceCoordinator::PromptPersistenceCoordinator(PromptRepository repository)
    : m_repository(std::move(repository))
    , m_worker(std::make_unique<Worker>())
{
}

PromptPersistenceCoordinator::~PromptPersistenceCoordinator() = default;

void PromptPersistenceCoordinator::save(PromptDocument document, QObject* context, Completion completion)
{
    // The completion is not posted to `context` itself: it may be destroyed on its thread at any moment, also
    // between a check on the worker and the post, and posting to an object being destroyed is a use after free.
    // The relay is ours and alive until its event ran; it looks at `context` on `context`'s own thread, where
    // that destruction cannot happen in the middle.
    QObject* relay = nullptr;
    if (context) {
        relay = new QObject;
        relay->moveToThread(context->thread());
    }
    m_worker->submit([repository = m_repository, document = std::move(document), relay,
                      guard = QPointer<QObject>(context), completion = std::move(completion)]() mutable {
        SaveResult result = repository.save(document, repository.filePath());
        if (!relay)
            return;
        QMetaObject::invokeMethod(
            relay,
            [relay, guard, completion = std::move(completion), result = std::move(result)] {
                if (guard && completion)
                    completion(result);
                relay->deleteLater();
            },
            Qt::QueuedConnection);
    });
}

SaveResult PromptPersistenceCoordinator::saveSynchronously(PromptDocument document)
{
    if (m_worker->isCurrentThread())
        return PromptRepositoryError::fromErrno(EDEADLK);
    std::promise<SaveResult> done;
    std::future<SaveResult> result = done.get_future();
    m_worker->submit([repository = m_repository, document = std::move(document), &done] {
        done.set_value(repository.save(document, repository.filePath()));
    });
    return result.get();
}
