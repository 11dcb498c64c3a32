// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

// From process start to the window painted, and the memory the process holds once the window is open: the real
// quillbox binary started the way a desktop session starts it, with generated libraries of 10,000 and of 100,000
// prompts and with the built-in one, next to a bare Qt window (the floor any Qt Widgets app pays on this machine).
//
// Each run gets fresh HOME and XDG folders and the offscreen platform (no tray, so the window shows at once), and
// ends with SIGTERM. Reported per variant: wall time to the painted window (the manual time), the CPU time the
// process used until then (all its threads; the figure that matters on a busy machine), and its resident memory
// at the paint and one second later, when the work deferred to idle time is done.
//
//   StartupBenchmark [--baseline=<another quillbox binary>] [--benchmark_filter=...]
//
// --baseline adds that binary with the same generated libraries, measured in the same run: a build from before a
// change next to the build after it.

#include "GeneratedLibrary.h"
#include "Measurements.h"
#include "model/PromptDocumentCodec.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

using namespace Qt::StringLiterals;

namespace {

constexpr int runsPerVariant = 9;
constexpr auto paintTimeout = std::chrono::seconds(60);
constexpr auto settleTime = std::chrono::seconds(1);
constexpr std::string_view paintedLine = "quillbox-shell: window painted";

QByteArray environmentOr(const char* name, const char* fallback)
{
    const char* value = std::getenv(name);
    return value && *value ? QByteArray(value) : QByteArray(fallback);
}

// The data folder of one variant, holding Quillbox/prompts.json. Without a document each run gets an empty data
// folder of its own instead: a first start, which lists the built-in prompts.
class LibraryFolder
{
public:
    explicit LibraryFolder(std::optional<PromptDocument> document)
    {
        if (!document)
            return;
        m_folder.emplace();
        QDir(m_folder->path()).mkpath(u"Quillbox"_s);
        QFile file(m_folder->filePath(u"Quillbox/prompts.json"_s));
        const std::optional<QByteArray> bytes = PromptDocumentCodec::encode(*document);
        if (!bytes || !file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size() || !file.flush()) {
            std::fprintf(stderr, "could not write the generated library to %s\n", qPrintable(file.fileName()));
            std::abort();
        }
        m_bytes = bytes->size();
    }
    // Empty for a first start.
    QString path() const { return m_folder ? m_folder->path() : QString(); }
    qsizetype libraryBytes() const { return m_bytes; }

private:
    std::optional<QTemporaryDir> m_folder;
    qsizetype m_bytes = 0;
};

struct RunResult
{
    double wallSeconds = 0;
    double cpuSeconds = 0;
    double rssAtPaintMegabytes = 0;
    double rssSettledMegabytes = 0;
};

// CPU time of every thread of `pid` so far, from the scheduler's nanosecond accounting.
double processCpuSeconds(pid_t pid)
{
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* directory = ::opendir(tasks.c_str());
    if (!directory)
        return 0;
    unsigned long long nanoseconds = 0;
    while (const dirent* entry = ::readdir(directory)) {
        if (entry->d_name[0] == '.')
            continue;
        if (FILE* file = std::fopen((tasks + '/' + entry->d_name + "/schedstat").c_str(), "r")) {
            unsigned long long onCpu = 0;
            if (std::fscanf(file, "%llu", &onCpu) == 1)
                nanoseconds += onCpu;
            std::fclose(file);
        }
    }
    ::closedir(directory);
    return static_cast<double>(nanoseconds) / 1e9;
}

double residentMegabytes(pid_t pid)
{
    return statusMegabytes(pid, "VmRSS:");
}

// Reads the child's stderr until the painted line arrives; false on timeout or when the child ends first.
bool waitForPaintedLine(int descriptor, std::chrono::steady_clock::time_point deadline)
{
    std::string seen;
    char buffer[4096];
    for (;;) {
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd watched { descriptor, POLLIN, 0 };
        const int ready = ::poll(&watched, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        if (count <= 0)
            return false;
        seen.append(buffer, static_cast<std::size_t>(count));
        if (seen.find(paintedLine) != std::string::npos)
            return true;
    }
}

class StartedProcess
{
public:
    StartedProcess(const char* binary, const QString& dataHome)
    {
        const QString root = m_runFolder.path();
        for (const char* sub : { "home", "config", "cache", "runtime", "data" })
            QDir(root).mkpath(QString::fromLatin1(sub));
        QFile::setPermissions(root + u"/runtime"_s, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_environment = {
            "PATH=" + environmentOr("PATH", "/usr/bin:/bin"),
            "HOME=" + QFile::encodeName(root + u"/home"_s),
            "XDG_DATA_HOME=" + QFile::encodeName(dataHome.isEmpty() ? root + u"/data"_s : dataHome),
            "XDG_CONFIG_HOME=" + QFile::encodeName(root + u"/config"_s),
            "XDG_CACHE_HOME=" + QFile::encodeName(root + u"/cache"_s),
            "XDG_RUNTIME_DIR=" + QFile::encodeName(root + u"/runtime"_s),
            "QT_QPA_PLATFORM=offscreen",
            "QUILLBOX_DEBUG_SHELL=1",
        };
        std::vector<char*> environment;
        for (QByteArray& entry : m_environment)
            environment.push_back(entry.data());
        environment.push_back(nullptr);

        int pipeEnds[2];
        if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
            return;
        m_stderr = pipeEnds[0];
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
        char* arguments[] = { const_cast<char*>(binary), nullptr };
        m_started = std::chrono::steady_clock::now();
        if (::posix_spawn(&m_pid, binary, &actions, nullptr, arguments, environment.data()) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeEnds[1]);
    }

    ~StartedProcess()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            int status = 0;
            while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) { }
        }
        if (m_stderr >= 0)
            ::close(m_stderr);
    }

    StartedProcess(const StartedProcess&) = delete;
    StartedProcess& operator=(const StartedProcess&) = delete;

    std::optional<RunResult> measure()
    {
        if (m_pid <= 0 || !waitForPaintedLine(m_stderr, m_started + paintTimeout))
            return std::nullopt;
        RunResult result;
        result.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_started).count();
        result.cpuSeconds = processCpuSeconds(m_pid);
        result.rssAtPaintMegabytes = residentMegabytes(m_pid);
        std::this_thread::sleep_for(settleTime);
        result.rssSettledMegabytes = residentMegabytes(m_pid);
        return result;
    }

private:
    QTemporaryDir m_runFolder;
    std::vector<QByteArray> m_environment;
    pid_t m_pid = -1;
    int m_stderr = -1;
    std::chrono::steady_clock::time_point m_started;
};

void measureStartup(benchmark::State& state, const char* binary, const LibraryFolder& library)
{
    RunResult total;
    for (auto _ : state) {
        StartedProcess process(binary, library.path());
        const std::optional<RunResult> run = process.measure();
        if (!run) {
            state.SkipWithError("the window was not painted (see the binary's stderr by running it by hand)");
            return;
        }
        state.SetIterationTime(run->wallSeconds);
        total.cpuSeconds += run->cpuSeconds;
        total.rssAtPaintMegabytes += run->rssAtPaintMegabytes;
        total.rssSettledMegabytes = std::max(total.rssSettledMegabytes, run->rssSettledMegabytes);
    }
    const auto perRun = [&state](double sum) { return sum / static_cast<double>(state.iterations()); };
    state.counters["cpu_ms"] = perRun(total.cpuSeconds) * 1000.0;
    state.counters["rss_paint_MB"] = perRun(total.rssAtPaintMegabytes);
    state.counters["rss_settled_MB"] = total.rssSettledMegabytes;
    state.counters["library_MB"] = static_cast<double>(library.libraryBytes()) / (1024.0 * 1024.0);
}

} // namespace

int main(int argc, char** argv)
{
    const std::string baseline = takeBaselineOption(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    const LibraryFolder firstStart(std::nullopt);
    const LibraryFolder large(generatedLibrary(10'000));
    const LibraryFolder larger(generatedLibrary(100'000));
    benchmark::AddCustomContext("large library", std::to_string(large.libraryBytes()) + " bytes, 10,000 prompts");
    benchmark::AddCustomContext("larger library", std::to_string(larger.libraryBytes()) + " bytes, 100,000 prompts");

    const auto add = [](const char* name, const char* binary, const LibraryFolder& library) {
        benchmark::RegisterBenchmark(
            name, [binary, &library](benchmark::State& state) { measureStartup(state, binary, library); })
            ->UseManualTime()
            ->Iterations(1)
            ->Repetitions(runsPerVariant)
            ->ReportAggregatesOnly(true)
            ->Unit(benchmark::kMillisecond);
    };
    add("Startup/bare_Qt_window", QUILLBOX_STARTUP_FLOOR_BINARY, firstStart);
    add("Startup/quillbox_builtin_library", QUILLBOX_BINARY, firstStart);
    add("Startup/quillbox_10000_prompts", QUILLBOX_BINARY, large);
    if (!baseline.empty())
        add("Startup/baseline_10000_prompts", baseline.c_str(), large);
    add("Startup/quillbox_100000_prompts", QUILLBOX_BINARY, larger);
    if (!baseline.empty()) {
        benchmark::AddCustomContext("baseline", baseline);
        add("Startup/baseline_100000_prompts", baseline.c_str(), larger);
    }

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
