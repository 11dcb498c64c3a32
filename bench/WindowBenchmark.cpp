// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What a user of the real window sees, timed from the X server's side: the real quillbox binary on an Xvfb of its
// own (no tray, so it shows its window at start), watched by a second X client (XWindowObserver: the window's map
// and its DAMAGE events) that types through XTEST. Next to each figure, the same measured on a bare Qt window in the
// same run (StartupFloor: a plain QWidget, or a QLineEdit for typing), the floor any Qt Widgets app pays here.
//
//   WindowBenchmark [--baseline=<another quillbox binary>] [--benchmark_filter=...]
//
// Start: from starting the process to the window mapped, and to its first drawing (the library on screen), with the
// process's resident memory at that drawing and once the window has been still for a second.
// First keystroke: the search field is clicked and a letter typed the moment the window is first drawn, as someone
// who opened the app to search would; timed from the key to the last drawing of the list it caused, once the list has
// been quiet for a second. Nothing the search needs may keep that key waiting.
// Typing: the search field is clicked, then "review diff" is typed and deleted again key by key; each keystroke is
// timed from the key sent to the last drawing it caused (drawing smaller than a text cursor, the cursor blinking, is
// not counted), with its median, 90th percentile and maximum, the share of keys slower than one 60 Hz frame, and the
// resident memory after the typing.
// Shortcut: with the app running and its window hidden, Ctrl+Alt+Space (the global shortcut, grabbed on the root
// window) is pressed; timed from the key to the window mapped and drawn, beside a bare Qt window shown by the same
// grab; and from running `quillbox --toggle` (a second process handing the request over) to the window drawn.
//
// Libraries of 1,000, 10,000 and 100,000 generated prompts (GeneratedLibrary). --baseline adds another build of
// quillbox with the 10,000 and 100,000 prompt libraries to the start, first keystroke and typing cases, measured in the
// same run: a build from before a change next to the build after it.

#include "GeneratedLibrary.h"
#include "Measurements.h"
#include "XWindowObserver.h"
#include "model/PromptDocumentCodec.h"
#include "support/ChildProcess.h"
#include "support/SandboxHome.h"
#include "support/XvfbServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string_view>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;
using Clock = XWindowObserver::Clock;

namespace {

constexpr int windowWidth = 460;
constexpr int windowHeight = 640;
constexpr auto appearTimeout = std::chrono::seconds(60);
constexpr auto keyTimeout = std::chrono::seconds(5);
// No drawing for this long after a keystroke: the keystroke's drawing is over.
constexpr auto quietAfterKey = std::chrono::milliseconds(120);
// The first keystroke waits longer for quiet: a search that waits for something (a build that folds every text first
// did) may redraw the list at once and show its results only after that.
constexpr auto quietAfterFirstKey = std::chrono::seconds(1);
constexpr double frameMilliseconds = 1000.0 / 60.0;
// The search field's centre in the library screen (toolbar 13 + 38 + 12 above it, 38 high).
constexpr int searchFieldX = 230;
constexpr int searchFieldY = 82;
const char* typedText = "review diff";
// The library list: below the search field and the shadow it casts while it has the focus.
constexpr XWindowObserver::Area listArea { 0, 130, windowWidth, windowHeight - 130 };

// Libraries on disk, generated once per process and shared by the runs that use them.
class Libraries
{
public:
    // The folder to use as XDG_DATA_HOME for a library of `count` prompts (0: none, a first start).
    QString dataHome(int count)
    {
        if (count == 0)
            return QString();
        auto& folder = m_folders[count];
        if (!folder) {
            folder = std::make_unique<QTemporaryDir>();
            QDir(folder->path()).mkpath(u"Quillbox"_s);
            QFile file(folder->filePath(u"Quillbox/prompts.json"_s));
            const std::optional<QByteArray> bytes = PromptDocumentCodec::encode(generatedLibrary(count));
            if (!bytes || !file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size()) {
                std::fprintf(stderr, "could not write a library of %d prompts\n", count);
                std::abort();
            }
        }
        return folder->path();
    }

private:
    std::map<int, std::unique_ptr<QTemporaryDir>> m_folders;
};

Libraries& libraries()
{
    static Libraries instance;
    return instance;
}

XvfbServer& server()
{
    static XvfbServer instance(QSize(1280, 900));
    return instance;
}

// One run of the program under test on the benchmark's X server.
struct Run
{
    SandboxHome home;
    // Its library folder included: a second launch with it finds the running one.
    QProcessEnvironment environment;
    std::unique_ptr<ChildProcess> process;
};

// Starts `program` with a fresh home (its library `count` prompts) and returns once it has started.
std::unique_ptr<Run> start(const QString& program, const QStringList& arguments, int count)
{
    auto run = std::make_unique<Run>();
    run->environment = run->home.environment(server());
    const QString dataHome = libraries().dataHome(count);
    if (!dataHome.isEmpty())
        run->environment.insert(u"XDG_DATA_HOME"_s, dataHome);
    run->process = std::make_unique<ChildProcess>(program, arguments, run->environment);
    return run;
}

double milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

// The process's resident memory now, from /proc.
double residentMegabytes(qint64 pid)
{
    return statusMegabytes(pid, "VmRSS:");
}

void startToWindow(benchmark::State& state, const QString& program, const QStringList& arguments, int count)
{
    std::vector<double> drawn;
    std::vector<double> mapped;
    std::vector<double> residentAtDrawing;
    std::vector<double> residentSettled;
    // Made before the clock starts.
    libraries().dataHome(count);
    for (auto _ : state) {
        XWindowObserver observer(server().display().toStdString());
        const auto started = Clock::now();
        const std::unique_ptr<Run> run = start(program, arguments, count);
        const auto appearance = observer.waitForWindow(windowWidth, windowHeight, appearTimeout);
        if (!appearance) {
            state.SkipWithError("the window did not appear");
            return;
        }
        residentAtDrawing.push_back(residentMegabytes(run->process->pid()));
        drawn.push_back(milliseconds(appearance->firstDrawn - started));
        state.SetIterationTime(std::chrono::duration<double>(appearance->firstDrawn - started).count());
        mapped.push_back(milliseconds(appearance->mapped - started));
        // Outside the measured time: whatever the app does once its window is up has had time to end.
        observer.settle(appearance->window, std::chrono::seconds(1));
        residentSettled.push_back(residentMegabytes(run->process->pid()));
    }
    state.counters["mapped_median_ms"] = percentile(mapped, 0.5);
    state.counters["drawn_median_ms"] = percentile(drawn, 0.5);
    state.counters["drawn_max_ms"] = percentile(drawn, 1.0);
    state.counters["rss_drawn_MB"] = percentile(residentAtDrawing, 0.5);
    state.counters["rss_settled_MB"] = percentile(residentSettled, 0.5);
}

// A new process each time: its window's first drawing, a click into the search field and at once a letter. The
// search field takes the focus with a short animation as the window appears; what the letter is waited for by is the
// list below it, until it has been quiet for a second. The bare window has no list, and nothing its line edit could
// wait for: its answer is any drawing, and the usual quiet ends it (its cursor blinks every half second).
void firstKeystroke(benchmark::State& state, const QString& program, const QStringList& arguments, int count)
{
    const bool bare = program == QStringLiteral(QUILLBOX_STARTUP_FLOOR_BINARY);
    const std::optional<XWindowObserver::Area> answer = bare ? std::nullopt : std::optional(listArea);
    const auto quiet = bare ? std::chrono::duration_cast<Clock::duration>(quietAfterKey)
                            : std::chrono::duration_cast<Clock::duration>(quietAfterFirstKey);
    std::vector<double> latencies;
    for (auto _ : state) {
        XWindowObserver observer(server().display().toStdString());
        const std::unique_ptr<Run> run = start(program, arguments, count);
        const auto appearance = observer.waitForWindow(windowWidth, windowHeight, appearTimeout);
        if (!appearance) {
            state.SkipWithError("the window did not appear");
            return;
        }
        observer.click(appearance->window, searchFieldX, searchFieldY);
        const auto sent = observer.pressKey(unsigned(typedText[0]));
        const auto drawn = observer.waitForLastDrawing(appearance->window, sent, quiet, keyTimeout, answer);
        if (!drawn) {
            state.SkipWithError("the first keystroke drew nothing");
            return;
        }
        latencies.push_back(milliseconds(*drawn - sent));
        state.SetIterationTime(std::chrono::duration<double>(*drawn - sent).count());
    }
    state.counters["median_ms"] = percentile(latencies, 0.5);
    state.counters["max_ms"] = percentile(latencies, 1.0);
}

void keystrokeToDrawing(benchmark::State& state, const QString& program, const QStringList& arguments, int count)
{
    XWindowObserver observer(server().display().toStdString());
    const std::unique_ptr<Run> run = start(program, arguments, count);
    const auto appearance = observer.waitForWindow(windowWidth, windowHeight, appearTimeout);
    if (!appearance) {
        state.SkipWithError("the window did not appear");
        return;
    }
    observer.settle(appearance->window, std::chrono::milliseconds(500));
    observer.click(appearance->window, searchFieldX, searchFieldY);
    observer.settle(appearance->window, std::chrono::milliseconds(300));

    std::vector<unsigned> keys;
    for (const char* c = typedText; *c; ++c)
        keys.push_back(*c == ' ' ? 0x20u : unsigned(*c));
    keys.insert(keys.end(), std::strlen(typedText), 0xff08u); // BackSpace

    std::vector<double> latencies;
    size_t next = 0;
    for (auto _ : state) {
        const auto sent = observer.pressKey(keys.at(next));
        next = (next + 1) % keys.size();
        const auto drawn = observer.waitForLastDrawing(appearance->window, sent, quietAfterKey, keyTimeout);
        if (!drawn) {
            state.SkipWithError("a keystroke drew nothing");
            return;
        }
        latencies.push_back(milliseconds(*drawn - sent));
        state.SetIterationTime(std::chrono::duration<double>(*drawn - sent).count());
    }
    state.counters["median_ms"] = percentile(latencies, 0.5);
    state.counters["p90_ms"] = percentile(latencies, 0.9);
    state.counters["max_ms"] = percentile(latencies, 1.0);
    state.counters["over_one_frame_pct"] = 100.0
        * double(std::count_if(latencies.begin(), latencies.end(), [](double ms) { return ms > frameMilliseconds; }))
        / double(std::max<size_t>(1, latencies.size()));
    state.counters["rss_after_typing_MB"] = residentMegabytes(run->process->pid());
}

constexpr unsigned controlKey = 0xffe3; // Control_L
constexpr unsigned altKey = 0xffe9; // Alt_L
constexpr unsigned spaceKey = 0x20;
constexpr auto toggleTimeout = std::chrono::seconds(10);

// How the window is asked for: the global shortcut, or the command a desktop's own shortcut would run.
enum class Request
{
    shortcut,
    command,
};

void requestToWindow(benchmark::State& state, const QString& program, const QStringList& arguments, int count,
                     Request request)
{
    XWindowObserver observer(server().display().toStdString());
    const std::unique_ptr<Run> run = start(program, arguments, count);
    const auto shown = observer.waitForWindow(windowWidth, windowHeight, appearTimeout);
    if (!shown) {
        state.SkipWithError("the window did not appear");
        return;
    }
    observer.settle(shown->window, std::chrono::milliseconds(500));
    const auto hide = [&] {
        observer.pressKey(spaceKey, { controlKey, altKey });
        const bool hidden = observer.waitForUnmapped(shown->window, toggleTimeout);
        // A request right after a hide counts as the click that hid it (PopupWindow::wasJustDismissed); a person
        // does not ask again within that time.
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        return hidden;
    };
    if (!hide()) {
        state.SkipWithError("the shortcut did not hide the window");
        return;
    }

    std::vector<double> drawn;
    std::vector<double> mapped;
    for (auto _ : state) {
        Clock::time_point asked;
        std::unique_ptr<ChildProcess> command;
        if (request == Request::shortcut) {
            asked = observer.pressKey(spaceKey, { controlKey, altKey });
        } else {
            asked = Clock::now();
            command = std::make_unique<ChildProcess>(program, QStringList { u"--toggle"_s }, run->environment);
        }
        const auto appearance = observer.waitForWindow(windowWidth, windowHeight, toggleTimeout);
        if (!appearance) {
            state.SkipWithError("the window did not come back");
            return;
        }
        drawn.push_back(milliseconds(appearance->firstDrawn - asked));
        mapped.push_back(milliseconds(appearance->mapped - asked));
        state.SetIterationTime(std::chrono::duration<double>(appearance->firstDrawn - asked).count());
        // Outside the measured time: manual timing counts only what SetIterationTime was given.
        observer.settle(appearance->window, std::chrono::milliseconds(200));
        const bool hidden = hide();
        if (!hidden) {
            state.SkipWithError("the shortcut did not hide the window");
            return;
        }
    }
    state.counters["mapped_median_ms"] = percentile(mapped, 0.5);
    state.counters["drawn_median_ms"] = percentile(drawn, 0.5);
    state.counters["drawn_max_ms"] = percentile(drawn, 1.0);
}

} // namespace

int main(int argc, char** argv)
{
    const std::string baseline = takeBaselineOption(argc, argv);
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (!server().isRunning()) {
        std::fprintf(stderr, "Xvfb did not start: %s\n", qPrintable(server().errorOutput()));
        return 1;
    }
    const QString quillbox = QStringLiteral(QUILLBOX_BINARY);
    const QString floor = QStringLiteral(QUILLBOX_STARTUP_FLOOR_BINARY);
    if (!baseline.empty())
        benchmark::AddCustomContext("baseline", baseline);
    const int startRuns = 7;
    const int firstKeystrokeRuns = 5;
    // Two passes over the text there and back.
    const int keystrokes = int(2 * 2 * std::strlen(typedText));

    using Case = void (*)(benchmark::State&, const QString&, const QStringList&, int);
    const auto add = [](const std::string& name, Case measure, const QString& program, const QStringList& arguments,
                        int count, int iterations) {
        benchmark::RegisterBenchmark(name.c_str(), measure, program, arguments, count)
            ->UseManualTime()
            ->Iterations(iterations)
            ->Unit(benchmark::kMillisecond);
    };
    // This build's quillbox with each library, and the baseline's with the large ones.
    const auto addQuillbox
        = [&](const std::string& title, Case measure, std::initializer_list<int> counts, int iterations) {
              for (const int count : counts) {
                  const std::string library = count == 0 ? "built-in library" : std::to_string(count) + " prompts";
                  add(title + "/quillbox, " + library, measure, quillbox, QStringList(), count, iterations);
                  if (!baseline.empty() && count >= 10000)
                      add(title + "/baseline, " + library, measure, QString::fromStdString(baseline), QStringList(),
                          count, iterations);
              }
          };

    add("start to window drawn/bare Qt window", startToWindow, floor, QStringList(), 0, startRuns);
    addQuillbox("start to window drawn", startToWindow, { 0, 1000, 10000, 100000 }, startRuns);
    add("first keystroke after the window is drawn/bare QLineEdit", firstKeystroke, floor,
        QStringList { u"--line-edit"_s }, 0, firstKeystrokeRuns);
    addQuillbox("first keystroke after the window is drawn", firstKeystroke, { 10000, 100000 }, firstKeystrokeRuns);
    add("keystroke to last drawing/bare QLineEdit", keystrokeToDrawing, floor, QStringList { u"--line-edit"_s }, 0,
        keystrokes);
    addQuillbox("keystroke to last drawing", keystrokeToDrawing, { 1000, 10000, 100000 }, keystrokes);

    const int toggles = 9;
    benchmark::RegisterBenchmark("shortcut to window drawn/bare Qt window", requestToWindow, floor,
                                 QStringList { u"--shortcut"_s }, 0, Request::shortcut)
        ->UseManualTime()
        ->Iterations(toggles)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("shortcut to window drawn/quillbox, 10000 prompts", requestToWindow, quillbox,
                                 QStringList(), 10000, Request::shortcut)
        ->UseManualTime()
        ->Iterations(toggles)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("quillbox --toggle to window drawn/quillbox, 10000 prompts", requestToWindow, quillbox,
                                 QStringList(), 10000, Request::command)
        ->UseManualTime()
        ->Iterations(toggles)
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
