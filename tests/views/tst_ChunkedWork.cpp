// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "views/ChunkedWork.h"

#include <QMutex>
#include <QTest>
#include <QThread>
#include <vector>

class ChunkedWorkTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every chunk runs once, with the bounds it was given, whoever runs it; run() returns only when all have.
    void runsEveryChunkOnce_data()
    {
        QTest::addColumn<qsizetype>("count");
        QTest::addColumn<qsizetype>("size");
        QTest::newRow("nothing") << qsizetype(0) << qsizetype(16);
        QTest::newRow("less than a chunk") << qsizetype(5) << qsizetype(16);
        QTest::newRow("exactly one chunk") << qsizetype(16) << qsizetype(16);
        QTest::newRow("one more than a chunk") << qsizetype(17) << qsizetype(16);
        QTest::newRow("many chunks and a short one") << qsizetype(100'003) << qsizetype(64);
    }

    void runsEveryChunkOnce()
    {
        QFETCH(qsizetype, count);
        QFETCH(qsizetype, size);
        const qsizetype chunks = ChunkedWork::chunkCount(count, size);
        QCOMPARE(chunks, (count + size - 1) / size);
        std::vector<int> runs(static_cast<std::size_t>(chunks), 0);
        std::vector<std::pair<qsizetype, qsizetype>> bounds(static_cast<std::size_t>(chunks));
        std::vector<int> covered(static_cast<std::size_t>(count), 0);
        ChunkedWork::run(count, size, [&](qsizetype chunk, qsizetype begin, qsizetype end) {
            // Each chunk writes only its own entries: no lock needed, as for the search's results.
            ++runs[static_cast<std::size_t>(chunk)];
            bounds[static_cast<std::size_t>(chunk)] = { begin, end };
            for (qsizetype i = begin; i < end; ++i)
                ++covered[static_cast<std::size_t>(i)];
        });
        for (qsizetype chunk = 0; chunk < chunks; ++chunk) {
            QCOMPARE(runs[static_cast<std::size_t>(chunk)], 1);
            QCOMPARE(bounds[static_cast<std::size_t>(chunk)].first, chunk * size);
            QCOMPARE(bounds[static_cast<std::size_t>(chunk)].second, std::min(count, (chunk + 1) * size));
        }
        QVERIFY(std::all_of(covered.cbegin(), covered.cend(), [](int times) { return times == 1; }));
    }

    // A single chunk never leaves the calling thread.
    void oneChunkRunsHere()
    {
        QThread* ranOn = nullptr;
        ChunkedWork::run(10, 10, [&ranOn](qsizetype, qsizetype, qsizetype) { ranOn = QThread::currentThread(); });
        QCOMPARE(ranOn, QThread::currentThread());
    }

    // Runs one after the other, as keystrokes do, each complete when it returns.
    void runsBackToBack()
    {
        for (int round = 0; round < 200; ++round) {
            std::vector<int> covered(1000, 0);
            ChunkedWork::run(1000, 7, [&covered](qsizetype, qsizetype begin, qsizetype end) {
                for (qsizetype i = begin; i < end; ++i)
                    covered[static_cast<std::size_t>(i)] = 1;
            });
            QVERIFY(std::all_of(covered.cbegin(), covered.cend(), [](int seen) { return seen == 1; }));
        }
    }
};

QTEST_GUILESS_MAIN(ChunkedWorkTest)
#include "tst_ChunkedWork.moc"
