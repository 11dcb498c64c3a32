// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

// `quillbox mcp` on the generated 10,000-prompt library, next to the same prompts read by `quillbox list --json`, the
// way a script or an agent without MCP would get them. Each in the real binary, in a home of its own:
//
//   Mcp/cold_session        start `quillbox mcp`, initialize, prompts/list through every page (100 prompts a page),
//                           one prompts/get with arguments; timed from the spawn to the answer of the get. rss_MB is
//                           the server's resident memory then, peak_MB its peak.
//   Mcp/warm_session        the same requests to a server already running (what each later listing of a session costs)
//   ListJson/process        `quillbox list --json`, from the spawn to the end of its output; peak_MB its peak memory
//
//   McpBenchmark [--benchmark_repetitions=...]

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
#include <fcntl.h>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Drives a spawned binary over its stdin and stdout pipes and reports what the exchange costs in
// time, CPU and memory. main builds one Home, whose folder and environment the spawned processes
// share, then registers three cases. A Process owns one child: requests go out as single lines,
// answers are read back in lockstep, and finish() or the destructor reaps the child. The JSON is
// put together and picked apart as text, without a parser. Iteration times are set by hand, so
// work counts only where a case puts it between its two clock readings.
constexpr int promptCount = 10'000;

// A home with the generated library in it.
class Home
{
public:
    Home()
    {
        const QString root = m_folder.path();
        for (const char* sub : { "home", "config", "cache", "state", "runtime", "data/Quillbox" })
            QDir(root).mkpath(QString::fromLatin1(sub));
        // Owner-only access is what the XDG base directory specification asks of a runtime
        // directory.
        QFile::setPermissions(root + u"/runtime"_s, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const std::optional<QByteArray> bytes = PromptDocumentCodec::encode(generatedLibrary(promptCount));
        QFile file(root + u"/data/Quillbox/prompts.json"_s);
        // A short write counts as a failure too. The file is flushed and closed when the
        // constructor ends, before a process can be given this home.
        if (!bytes || !file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size()) {
            std::fprintf(stderr, "could not write the generated library\n");
            std::abort();
        }
        m_libraryBytes = bytes->size();
        const char* path = std::getenv("PATH");
        // The child gets exactly this list instead of inheriting ours. Only PATH is taken over, so
        // the user's own home and XDG folders stay out of the measurement.
        m_environment = {
            QByteArray("PATH=") + (path ? path : "/usr/bin:/bin"),
            "HOME=" + QFile::encodeName(root + u"/home"_s),
            "XDG_DATA_HOME=" + QFile::encodeName(root + u"/data"_s),
            "XDG_CONFIG_HOME=" + QFile::encodeName(root + u"/config"_s),
            "XDG_CACHE_HOME=" + QFile::encodeName(root + u"/cache"_s),
            "XDG_STATE_HOME=" + QFile::encodeName(root + u"/state"_s),
            "XDG_RUNTIME_DIR=" + QFile::encodeName(root + u"/runtime"_s),
            "LC_ALL=C.UTF-8",
        };
    }

    // Builds the null-terminated array posix_spawn wants. The pointers lead into m_environment, so
    // they hold only while this Home lives and its entries stay unchanged.
    std::vector<char*> environment()
    {
        std::vector<char*> pointers;
        for (QByteArray& entry : m_environment)
            pointers.push_back(entry.data());
        pointers.push_back(nullptr);
        return pointers;
    }
    qsizetype libraryBytes() const { return m_libraryBytes; }

private:
    // Removed from disk with this object, so a Home has to outlive the processes started in it.
    QTemporaryDir m_folder;
    std::vector<QByteArray> m_environment;
    qsizetype m_libraryBytes = 0;
};

// CPU time the process has used so far (user and system, all threads), from /proc/<pid>/stat.
double cpuMilliseconds(pid_t pid)
{
    QFile stat(u"/proc/%1/stat"_s.arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    // Searching for the last ')' keeps a command name with spaces or parentheses from shifting the
    // fields. The list then starts at field 3, so field 14 is at index 11 and field 15 at index
    // 12.
    const QByteArray text = stat.readAll();
    // Fields after the command name (which may hold spaces): state is field 3, utime 14, stime 15.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    const double ticks = fields.value(11).toDouble() + fields.value(12).toDouble();
    // The kernel counts in clock ticks: at 100 ticks a second, 250 ticks are 2,500 ms.
    return ticks * 1000.0 / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// The binary with `arguments`, its stdin and stdout piped to us, its stderr to /dev/null.
class Process
{
public:
    Process(Home& home, std::vector<const char*> arguments)
    {
        int input[2];
        int output[2];
        // With O_CLOEXEC the child does not inherit our ends of the pipes; a copy of the write end
        // of its own stdin would keep it from ever seeing the end of input. The copies dup2 makes
        // below do not carry the flag and stay open.
        if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        std::vector<char*> argv { const_cast<char*>(QUILLBOX_BINARY) };
        for (const char* argument : arguments)
            argv.push_back(const_cast<char*>(argument));
        argv.push_back(nullptr);
        std::vector<char*> environment = home.environment();
        if (::posix_spawn(&m_pid, QUILLBOX_BINARY, &actions, nullptr, argv.data(), environment.data()) != 0)
            m_pid = -1;
        // The child's ends are closed on our side once it has been spawned. If output[1] stayed
        // open here, reading m_output would never reach the end of output.
        posix_spawn_file_actions_destroy(&actions);
        ::close(input[0]);
        ::close(output[1]);
        m_input = input[1];
        m_output = output[0];
    }

    ~Process()
    {
        // End of input comes first, then the signal, then the wait, so no zombie is left behind.
        // After finish() m_pid is -1 and the signal is skipped, as the number may by then belong
        // to another process.
        closeInput();
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            finish();
        }
        if (m_output >= 0)
            ::close(m_output);
    }

    // A copy would close the same descriptors and wait for the same child a second time.
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    pid_t pid() const { return m_pid; }

    bool send(const QByteArray& line)
    {
        // A pipe may take only part of the data, so the loop goes on from the first unwritten
        // byte. False means the line did not go out whole, for example because the child has
        // exited.
        qsizetype written = 0;
        while (written < line.size()) {
            const ssize_t count = ::write(m_input, line.constData() + written, line.size() - written);
            if (count < 0 && errno == EINTR)
                continue;
            if (count <= 0)
                return false;
            written += count;
        }
        return true;
    }

    // The next line of output, without its line feed; empty at the end of output.
    QByteArray readLine()
    {
        for (;;) {
            // Starts where the last search stopped, so a long answer arriving in many reads is not
            // searched from its beginning each time: after 65,536 bytes without a line feed, the
            // next search begins at 65,536.
            const qsizetype end = m_buffered.indexOf('\n', m_scanned);
            if (end >= 0) {
                const QByteArray line = m_buffered.left(end);
                // What follows the line feed stays buffered for the next call, and the search
                // position goes back to 0 with it.
                m_buffered.remove(0, end + 1);
                m_scanned = 0;
                return line;
            }
            m_scanned = m_buffered.size();
            if (!readMore())
                return {};
        }
    }

    // Everything up to the end of output; its size.
    qsizetype readToEnd()
    {
        // Bytes readLine() left in the buffer belong to the output as well. The rest is counted
        // and dropped, so a large output takes no memory here.
        qsizetype total = m_buffered.size();
        m_buffered.clear();
        char buffer[65536];
        for (;;) {
            const ssize_t count = ::read(m_output, buffer, sizeof buffer);
            if (count < 0 && errno == EINTR)
                continue;
            if (count <= 0)
                return total;
            total += count;
        }
    }

    void closeInput()
    {
        if (m_input >= 0)
            ::close(m_input);
        // Makes a second call harmless: the destructor calls this again after a case has already
        // closed the input.
        m_input = -1;
    }

    struct Usage
    {
        double peakMegabytes = 0;
        double cpuMilliseconds = 0; // user and system, all threads
    };

    // Waits for the end.
    Usage finish()
    {
        // wait4 reports the usage of this one child, where getrusage would add up all the children
        // waited for so far. Without an end of input or a signal beforehand, a server still
        // waiting for requests would block this call.
        int status = 0;
        rusage usage {};
        while (::wait4(m_pid, &status, 0, &usage) < 0 && errno == EINTR) { }
        m_pid = -1;
        const auto milliseconds = [](const timeval& time) {
            return static_cast<double>(time.tv_sec) * 1000.0 + static_cast<double>(time.tv_usec) / 1000.0;
        };
        // Linux gives ru_maxrss in kilobytes: 51,200 becomes 50 MB.
        return { static_cast<double>(usage.ru_maxrss) / 1024.0,
                 milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime) };
    }

private:
    bool readMore()
    {
        char buffer[65536];
        for (;;) {
            const ssize_t count = ::read(m_output, buffer, sizeof buffer);
            if (count < 0 && errno == EINTR)
                continue;
            if (count <= 0)
                return false;
            m_buffered.append(buffer, count);
            return true;
        }
    }

    pid_t m_pid = -1;
    int m_input = -1;
    int m_output = -1;
    QByteArray m_buffered;
    // How much of m_buffered is known to hold no line feed.
    qsizetype m_scanned = 0;
};

// `params` is pasted in as it is and must already be valid JSON. The closing line feed ends the
// message, so neither part may contain one.
QByteArray request(int id, const QByteArray& method, const QByteArray& params)
{
    return R"({"jsonrpc":"2.0","id":)" + QByteArray::number(id) + R"(,"method":")" + method + R"(","params":)" + params
        + "}\n";
}

// Matches the key only when written without spaces, and reads up to the next quote, so the cursor
// must not contain an escaped one. Prompt text cannot match by accident, since quotes inside a
// JSON string are escaped.
std::optional<QByteArray> nextCursor(const QByteArray& answer)
{
    const QByteArray key = R"("nextCursor":")";
    const qsizetype at = answer.indexOf(key);
    if (at < 0)
        return std::nullopt;
    const qsizetype start = at + key.size();
    return answer.mid(start, answer.indexOf('"', start) - start);
}

struct Listing
{
    int pages = 0;
    qsizetype bytes = 0;
    // Stays false on an early return, so a listing cut short is not taken for a complete one.
    bool ok = false;
};

// prompts/list through every page; the server is initialized.
Listing listAll(Process& server, int& id)
{
    Listing listing;
    // Present but empty stands for the first page, which is asked for without a cursor; nullopt,
    // from an answer without nextCursor, ends the loop.
    std::optional<QByteArray> cursor = QByteArray();
    while (cursor) {
        const QByteArray params = cursor->isEmpty() ? QByteArray("{}") : R"({"cursor":")" + *cursor + R"("})";
        if (!server.send(request(++id, "prompts/list", params)))
            return listing;
        // The next line is taken as the answer without comparing ids, which holds as long as one
        // request is outstanding at a time.
        const QByteArray answer = server.readLine();
        if (!answer.contains(R"("result")"))
            return listing;
        ++listing.pages;
        listing.bytes += answer.size();
        cursor = nextCursor(answer);
    }
    listing.ok = true;
    return listing;
}

bool initialize(Process& server, int& id)
{
    server.send(
        request(++id, "initialize",
                R"({"protocolVersion":"2025-11-25","capabilities":{},"clientInfo":{"name":"bench","version":"1"}})"));
    const bool ok = server.readLine().contains(R"("result")");
    // A notification has no id and gets no answer, so nothing is read after it; a readLine() here
    // would wait for a line that is not due.
    server.send(R"({"jsonrpc":"2.0","method":"notifications/initialized"})"
                "\n");
    return ok;
}

// The name of the first prompt, for a get that succeeds: asked of the server itself.
QByteArray firstName(Process& server, int& id)
{
    server.send(request(++id, "prompts/list", "{}"));
    const QByteArray answer = server.readLine();
    const QByteArray key = R"("name":")";
    const qsizetype start = answer.indexOf(key) + key.size();
    return answer.mid(start, answer.indexOf('"', start) - start);
}

// Every page of prompts/list, then one prompts/get of `name` with an argument.
Listing listAndGet(Process& server, int& id, const QByteArray& name)
{
    Listing listing = listAll(server, id);
    if (!listing.ok)
        return listing;
    // The name goes back in just as it was cut from the server's JSON, so its escapes are still in
    // place.
    server.send(request(++id, "prompts/get", R"({"name":")" + name + R"(","arguments":{"file":"src/app/main.cpp"}})"));
    const QByteArray answer = server.readLine();
    // From here on `ok` speaks for the get as well, while `pages` and `bytes` cover the listing
    // alone.
    listing.ok = answer.contains(R"("messages")");
    return listing;
}

void coldSession(benchmark::State& state, Home& home)
{
    double rss = 0;
    double peak = 0;
    double cpu = 0;
    int pages = 0;
    QByteArray name;
    {
        // The name is the same every run: the library is generated from a fixed seed.
        Process probe(home, { "mcp" });
        int id = 0;
        initialize(probe, id);
        name = firstName(probe, id);
    }
    for (auto _ : state) {
        // Read before the constructor, so the spawn is part of the time.
        const auto started = std::chrono::steady_clock::now();
        Process server(home, { "mcp" });
        int id = 0;
        if (!initialize(server, id)) {
            state.SkipWithError("initialize failed");
            return;
        }
        const Listing listing = listAndGet(server, id, name);
        const auto answered = std::chrono::steady_clock::now();
        if (!listing.ok) {
            state.SkipWithError("the listing or the get failed");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(answered - started).count());
        // Memory and CPU time are read after the clock has stopped but before the server is told
        // to end: once it has been waited for, its /proc entry is gone.
        rss = std::max(rss, statusMegabytes(server.pid(), "VmRSS:"));
        cpu += cpuMilliseconds(server.pid());
        server.closeInput();
        peak = std::max(peak, server.finish().peakMegabytes);
        pages = listing.pages;
    }
    state.counters["cpu_ms"] = cpu / static_cast<double>(state.iterations());
    state.counters["pages"] = pages;
    state.counters["rss_MB"] = rss;
    state.counters["peak_MB"] = peak;
}

void warmSession(benchmark::State& state, Home& home)
{
    Process server(home, { "mcp" });
    int id = 0;
    if (!initialize(server, id)) {
        state.SkipWithError("initialize failed");
        return;
    }
    const QByteArray name = firstName(server, id);
    qsizetype bytes = 0;
    // Taken after the start-up and the name lookup, so neither counts. One difference over the
    // whole loop also spreads the rounding to clock ticks over the iterations.
    const double cpuBefore = cpuMilliseconds(server.pid());
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        const Listing listing = listAndGet(server, id, name);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        if (!listing.ok) {
            state.SkipWithError("the listing or the get failed");
            return;
        }
        bytes = listing.bytes;
    }
    state.counters["cpu_ms"] = (cpuMilliseconds(server.pid()) - cpuBefore) / static_cast<double>(state.iterations());
    state.counters["rss_MB"] = statusMegabytes(server.pid(), "VmRSS:");
    state.counters["output_MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
}

void listJson(benchmark::State& state, Home& home)
{
    double peak = 0;
    double cpu = 0;
    qsizetype bytes = 0;
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        Process command(home, { "list", "--json" });
        command.closeInput();
        // The output has to be drained before finish(): a child blocked on a full pipe would never
        // exit, and the wait would never return.
        bytes = command.readToEnd();
        const auto ended = std::chrono::steady_clock::now();
        // Unlike the session cases, which read /proc while the server lives, this CPU time covers
        // the whole process up to its exit.
        const Process::Usage usage = command.finish();
        peak = std::max(peak, usage.peakMegabytes);
        cpu += usage.cpuMilliseconds;
        if (bytes == 0) {
            state.SkipWithError("no output");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(ended - started).count());
    }
    state.counters["cpu_ms"] = cpu / static_cast<double>(state.iterations());
    state.counters["peak_MB"] = peak;
    state.counters["output_MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Writing to a server that has exited then fails with EPIPE, which send() reports as false,
    // instead of ending the benchmark.
    std::signal(SIGPIPE, SIG_IGN);
    Home home;
    benchmark::AddCustomContext("library", std::to_string(home.libraryBytes()) + " bytes, 10,000 prompts");
    const auto add = [&home](const char* name, void (*function)(benchmark::State&, Home&), int iterations) {
        // `function` is captured by value because the parameter is gone when add returns, and the
        // cases run only later. `home` can be a reference, as it lives until main ends.
        benchmark::RegisterBenchmark(name, [&home, function](benchmark::State& state) { function(state, home); })
            ->UseManualTime()
            ->Iterations(iterations)
            ->Unit(benchmark::kMillisecond);
    };
    add("Mcp/cold_session", coldSession, 10);
    add("Mcp/warm_session", warmSession, 30);
    add("ListJson/process", listJson, 10);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
