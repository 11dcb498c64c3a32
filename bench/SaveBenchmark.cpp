// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Saving a library of 10,000 and of 100,000 prompts the way the app saves it (PromptRepository::save: encoded into a
// temporary file beside the library, synced, renamed over it, the folder synced), next to the floor any save has to
// pay: the same bytes, already in memory, written and synced. That floor is measured two ways, as a new file (the
// blocks of the version it replaces are no concern of it) and over the previous version of the same size (whose
// blocks are freed, as the rename of a save frees those of the library it replaces). The three alternate within each
// case, so all see the same disk and the same load; the case reports the median of each and the ratios.
//
//   SaveBenchmark [--benchmark_repetitions=3]
//
// The folder is a temporary one on the file system of $TMPDIR (or /tmp): run it where the library lives.

#include "GeneratedLibrary.h"
#include "Measurements.h"
#include "model/PromptDocumentCodec.h"
#include "storage/PromptRepository.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// CPU time of every thread of this process: a save shares its encoding with a pooled thread. On a shared machine the
// wall time of CPU-bound work stretches with the load, a sync's wait for the disk much less; the CPU time says what
// the work itself costs.
double processCpuMilliseconds()
{
    return cpuMilliseconds(CLOCK_PROCESS_CPUTIME_ID);
}

double median(const std::vector<double>& values)
{
    return percentile(values, 0.5);
}

struct Library
{
    explicit Library(int prompts)
        : document(generatedLibrary(prompts))
        , bytes(PromptDocumentCodec::encode(document).value_or(QByteArray()))
    {
        if (bytes.isEmpty() || !folder.isValid()) {
            std::fputs("the generated library could not be encoded, or there is no temporary folder\n", stderr);
            std::exit(1);
        }
    }

    PromptDocument document;
    QByteArray bytes;
    QTemporaryDir folder;
};

// Wall and CPU time of one save or raw write, in milliseconds.
struct Timed
{
    double wall = 0;
    double cpu = 0;
};

// The floor: `bytes` written to `path` (created, or truncated when `flags` say so), synced and closed.
bool rawWriteAndSync(const QString& path, int flags, const QByteArray& bytes, Timed& timed)
{
    const QByteArray name = QFile::encodeName(path);
    const double cpuStart = processCpuMilliseconds();
    const auto start = std::chrono::steady_clock::now();
    const int descriptor = ::open(name.constData(), flags | O_WRONLY | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return false;
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    bool complete = true;
    while (left > 0 && complete) {
        const ssize_t written = ::write(descriptor, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        complete = written > 0;
        data += std::max<ssize_t>(written, 0);
        left -= std::max<ssize_t>(written, 0);
    }
    complete = complete && ::fdatasync(descriptor) == 0;
    complete = ::close(descriptor) == 0 && complete;
    timed = { millisecondsSince(start), processCpuMilliseconds() - cpuStart };
    return complete;
}

void saveNextToRawWrite(benchmark::State& state, Library& library)
{
    const PromptRepository repository(library.folder.filePath(u"Quillbox"_s));
    const QString newFile = library.folder.filePath(u"raw-new-file"_s);
    const QString previousVersion = library.folder.filePath(u"raw-over-previous"_s);
    Timed unused;
    if (repository.save(library.document, repository.filePath())
        || !rawWriteAndSync(previousVersion, O_CREAT | O_TRUNC, library.bytes, unused)) {
        state.SkipWithError("the first save or raw write failed");
        return;
    }
    std::vector<double> saves;
    std::vector<double> rawNew;
    std::vector<double> rawOver;
    std::vector<double> saveCpu;
    std::vector<double> rawOverCpu;
    for (auto _ : state) {
        const double cpuStart = processCpuMilliseconds();
        const auto start = std::chrono::steady_clock::now();
        const SaveResult failed = repository.save(library.document, repository.filePath());
        const double saved = millisecondsSince(start);
        saveCpu.push_back(processCpuMilliseconds() - cpuStart);
        Timed intoNew;
        Timed overPrevious;
        const bool rawWritten = rawWriteAndSync(newFile, O_CREAT | O_EXCL, library.bytes, intoNew)
            && rawWriteAndSync(previousVersion, O_CREAT | O_TRUNC, library.bytes, overPrevious);
        ::unlink(QFile::encodeName(newFile).constData());
        if (failed || !rawWritten) {
            state.SkipWithError("a save or a raw write failed");
            return;
        }
        state.SetIterationTime(saved / 1e3);
        saves.push_back(saved);
        rawNew.push_back(intoNew.wall);
        rawOver.push_back(overPrevious.wall);
        rawOverCpu.push_back(overPrevious.cpu);
    }
    QFile written(repository.filePath());
    if (!written.open(QIODevice::ReadOnly) || written.readAll() != library.bytes) {
        state.SkipWithError("the saved file does not hold the encoded library");
        return;
    }
    const double save = median(saves);
    state.counters["save_median_ms"] = save;
    state.counters["raw_new_file_median_ms"] = median(rawNew);
    state.counters["raw_over_previous_median_ms"] = median(rawOver);
    state.counters["ratio_to_raw_new_file"] = save / std::max(median(rawNew), 1e-3);
    state.counters["ratio_to_raw_over_previous"] = save / std::max(median(rawOver), 1e-3);
    state.counters["save_cpu_median_ms"] = median(saveCpu);
    state.counters["raw_over_previous_cpu_median_ms"] = median(rawOverCpu);
    state.counters["library_MB"] = static_cast<double>(library.bytes.size()) / (1024.0 * 1024.0);
}

// The encoder alone, into one buffer as large as the document, for the part of a save that is not writing.
void encodeWhole(benchmark::State& state, const Library& library)
{
    for (auto _ : state) {
        std::optional<QByteArray> bytes = PromptDocumentCodec::encode(library.document);
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * library.bytes.size());
}

// The encoder as a save runs it: pieces handed over as they are made, here to nothing.
void encodeStreamed(benchmark::State& state, const Library& library)
{
    for (auto _ : state) {
        qsizetype bytes = 0;
        PromptDocumentCodec::encode(library.document, [&bytes](QByteArrayView piece) {
            bytes += piece.size();
            return true;
        });
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * library.bytes.size());
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    std::vector<std::unique_ptr<Library>> libraries;
    for (const int prompts : { 10'000, 100'000 }) {
        Library& library = *libraries.emplace_back(std::make_unique<Library>(prompts));
        std::string size = "/";
        size += std::to_string(prompts);
        benchmark::RegisterBenchmark((std::string("Save/next_to_raw_write_and_sync") + size).c_str(),
                                     [&library](benchmark::State& state) { saveNextToRawWrite(state, library); })
            ->UseManualTime()
            ->Iterations(prompts >= 100'000 ? 9 : 25)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("Encode/whole_document") + size).c_str(),
                                     [&library](benchmark::State& state) { encodeWhole(state, library); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("Encode/streamed_in_pieces") + size).c_str(),
                                     [&library](benchmark::State& state) { encodeStreamed(state, library); })
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::AddCustomContext("folder", QDir::tempPath().toStdString());

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
