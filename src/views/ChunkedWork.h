// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtGlobal>
#include <functional>

// A loop over [0, count) cut into chunks that the calling thread and a thread of the global thread pool share: each
// takes the next chunk nobody has taken, until none are left. On a machine with a core to spare a long loop takes
// about half the time; on a busy one the calling thread simply does more of the chunks itself, and never waits for a
// chunk that no thread has started.
namespace ChunkedWork {

// Runs `work(chunk, begin, end)` exactly once for every chunk (`chunk` counts from 0; the chunks are [0, size),
// [size, 2 size)... up to `count`) and returns once all have run. `work` must be safe to run on two threads at once
// for different chunks; it runs on the calling thread alone when there is only one chunk.
void run(qsizetype count, qsizetype size,
         const std::function<void(qsizetype chunk, qsizetype begin, qsizetype end)>& work);

// How many chunks run() makes of `count`.
qsizetype chunkCount(qsizetype count, qsizetype size);

} // namespace ChunkedWork
