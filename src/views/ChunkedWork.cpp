// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ChunkedWork.h"

#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <memory>

namespace ChunkedWork {

namespace {

// Shared with the pooled thread, which may start only after run() has returned (when the calling thread did every
// chunk itself): it then finds no chunk left and touches nothing but this.
struct Chunks
{
    qsizetype count = 0;
    qsizetype size = 0;
    qsizetype total = 0;
    // Called only for a chunk taken while run() waits for it to finish, so the caller's function is still there.
    const std::function<void(qsizetype, qsizetype, qsizetype)>* work = nullptr;
    std::atomic<qsizetype> next { 0 };
    std::atomic<int> finished { 0 };
};

void runAvailable(Chunks& chunks)
{
    for (;;) {
        const qsizetype chunk = chunks.next.fetch_add(1, std::memory_order_relaxed);
        if (chunk >= chunks.total)
            return;
        const qsizetype begin = chunk * chunks.size;
        (*chunks.work)(chunk, begin, std::min(chunks.count, begin + chunks.size));
        chunks.finished.fetch_add(1, std::memory_order_release);
        chunks.finished.notify_all();
    }
}

} // namespace

qsizetype chunkCount(qsizetype count, qsizetype size)
{
    return count <= 0 ? 0 : (count + size - 1) / size;
}

void run(qsizetype count, qsizetype size,
         const std::function<void(qsizetype chunk, qsizetype begin, qsizetype end)>& work)
{
    const qsizetype total = chunkCount(count, size);
    if (total <= 1) {
        if (total == 1)
            work(0, 0, count);
        return;
    }
    auto chunks = std::make_shared<Chunks>();
    chunks->count = count;
    chunks->size = size;
    chunks->total = total;
    chunks->work = &work;
    QThreadPool::globalInstance()->start([chunks] { runAvailable(*chunks); });
    runAvailable(*chunks);
    // Every chunk is taken; wait for those the pooled thread is still running.
    for (int finished = chunks->finished.load(std::memory_order_acquire); finished < total;
         finished = chunks->finished.load(std::memory_order_acquire))
        chunks->finished.wait(finished, std::memory_order_acquire);
}

} // namespace ChunkedWork
