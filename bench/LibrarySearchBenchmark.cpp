// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

// How long one search keystroke takes on a 10,000-prompt library, from the key press to the list repainted; its
// parts (painting the window, painting the list, the model's search); and what the filter alone costs with
// case-folded copies versus a case-insensitive scan. The screen is a real LibraryView on the offscreen platform.
//
// Keystroke and painting cases report wall time as their time and this thread's CPU time as `cpu_ms` (per
// keystroke or per paint): on a shared machine only the second says what the work itself costs. The budget is one
// keystroke in under 16 ms.
//
//   LibrarySearchBenchmark [--benchmark_filter=...] [--benchmark_repetitions=3]

#include "GeneratedLibrary.h"
#include "design/LanternTheme.h"
#include "storage/PromptRepository.h"
#include "store/PromptStore.h"
#include "views/LibrarySearchField.h"
#include "views/LibraryView.h"
#include "views/PromptListModel.h"
#include "views/PromptListView.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWindow>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int libraryPrompts = 10'000;
// The window's size when it opens.
constexpr QSize windowSize(460, 640);
// Generous: on a busy machine the worker thread may take a while to fold 10,000 prompts.
constexpr int waitTimeoutMs = 60'000;

// CPU time of this thread: what the work costs, whatever else the shared machine is running.
double threadCpuMilliseconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Wall and CPU time of one piece of work, both in milliseconds.
struct Timed
{
    double wallMs;
    double cpuMs;
};

template <typename Work> Timed timed(Work&& work)
{
    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = threadCpuMilliseconds();
    work();
    const double cpu = threadCpuMilliseconds() - cpuStart;
    return { std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count(), cpu };
}

// Nearest-rank percentile of `values` (0 < fraction <= 1).
double percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values.at(std::min(rank, values.size() - 1));
}

void reportSpread(benchmark::State& state, const std::string& name, const std::vector<double>& values)
{
    state.counters[name + "_median_ms"] = percentile(values, 0.5);
    state.counters[name + "_p90_ms"] = percentile(values, 0.9);
    state.counters[name + "_max_ms"] = percentile(values, 1.0);
}

// Turns the event loop without waiting for new events (the folding timer fires on every turn) until `done`.
template <typename Predicate> bool processEventsUntil(Predicate&& done)
{
    const QDeadlineTimer deadline(waitTimeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents();
    }
    return true;
}

// A key typed into `widget` as the window delivers it: the shortcut override first, then press and release.
void typeKey(QWidget* widget, Qt::Key key, const QString& text)
{
    QKeyEvent shortcutOverride(QEvent::ShortcutOverride, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &shortcutOverride);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &release);
}

// For letters and the space bar the key code is the upper-case character.
void typeCharacter(QWidget* widget, QChar character)
{
    typeKey(widget, static_cast<Qt::Key>(character.toUpper().unicode()), QString(character));
}

void typeBackspace(QWidget* widget)
{
    typeKey(widget, Qt::Key_Backspace, QString());
}

QLineEdit* searchEdit(const LibraryView& view)
{
    return view.searchField()->lineEdit();
}

// The library screen as the window opens it: light palette, the window's size, shown and exposed. Its model has
// started folding the search texts on a worker thread, as after a real start.
std::unique_ptr<LibraryView> openView(PromptStore* store)
{
    auto view = std::make_unique<LibraryView>(store, AppearanceMode::system, LibraryView::Callbacks {});
    view->setPalette(LanternTheme::palette(LanternColorScheme::light));
    view->resize(windowSize);
    view->show();
    if (!processEventsUntil([&] { return view->windowHandle() && view->windowHandle()->isExposed(); }))
        return nullptr;
    return view;
}

// A person reads the list before typing: by then the worker thread has folded every prompt.
bool waitForSearchPrepared(const PromptListModel& model)
{
    return processEventsUntil([&] { return model.isSearchPrepared(); });
}

// The offscreen platform says so for every window it shows; dozens of copies would bury the results.
QtMessageHandler defaultMessageHandler = nullptr;

void dropOffscreenNotices(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message == "This plugin does not support propagateSizeHints()"_L1)
        return;
    defaultMessageHandler(type, context, message);
}

class Bench
{
public:
    Bench()
    {
        if (!m_folder.isValid()) {
            std::fprintf(stderr, "no temporary folder for the library: %s\n", qPrintable(m_folder.errorString()));
            std::exit(1);
        }
        // Written at once, as on a first run with this library.
        m_store = std::make_unique<PromptStore>(PromptRepository(m_folder.filePath(u"Quillbox"_s)),
                                                generatedLibrary(libraryPrompts).prompts);
        if (m_store->prompts().size() != libraryPrompts) {
            std::fprintf(stderr, "the store holds %lld prompts instead of %d\n",
                         static_cast<long long>(m_store->prompts().size()), libraryPrompts);
            std::exit(1);
        }
    }

    PromptStore* store() const { return m_store.get(); }

    // The screen the steady-state cases share: open, search prepared, painted once, search field empty.
    LibraryView* preparedView()
    {
        if (!m_view) {
            m_view = openView(m_store.get());
            if (!m_view || !waitForSearchPrepared(*m_view->listModel())) {
                m_view.reset();
                return nullptr;
            }
        }
        searchEdit(*m_view)->clear();
        m_view->repaint();
        return m_view.get();
    }

private:
    QTemporaryDir m_folder;
    std::unique_ptr<PromptStore> m_store;
    std::unique_ptr<LibraryView> m_view;
};

// One key typed into the search field of a screen that has been open a while (the list filters and resets), the
// list and the window repainted, then Backspace. From the second iteration on, the model finds both queries among
// its recent results (typing a letter and deleting it again searches nothing): what is left is the reset, the
// relayout and the paint. A search from scratch is in the type-and-delete case and the FullSearch cases.
void keystrokeToRepaint(benchmark::State& state, Bench& bench, const QString& before, QChar key)
{
    LibraryView* view = bench.preparedView();
    if (!view) {
        state.SkipWithError("the library screen did not open or its search was never prepared");
        return;
    }
    QLineEdit* edit = searchEdit(*view);
    QWidget* viewport = view->listView()->viewport();
    edit->setText(before);
    view->repaint();

    double cpuMs = 0;
    int rows = 0;
    for (auto _ : state) {
        cpuMs += timed([&] {
                     typeCharacter(edit, key);
                     viewport->repaint();
                     view->repaint();
                     rows = view->listModel()->rowCount();
                     typeBackspace(edit);
                 }).cpuMs;
    }
    if (view->listModel()->query() != before.trimmed())
        state.SkipWithError("the typed keys did not reach the search field");
    state.counters["cpu_ms"] = benchmark::Counter(cpuMs, benchmark::Counter::kAvgIterations);
    state.counters["rows"] = rows;
    edit->clear();
}

// Keystroke after keystroke, each timed on its own so the slowest one shows (the budget is per keystroke): typing
// "review diff" letter by letter, then deleting it again, on a freshly opened screen each round, so the first
// letter searches all 10,000 prompts, the next ones the rows still shown, and deleting finds remembered results.
// Each iteration is one keystroke plus the window's repaint; its wall time is the benchmark's time.
void typeAndDeleteWorstCase(benchmark::State& state, Bench& bench, const QString& typed)
{
    const auto keystrokesPerRound = static_cast<std::int64_t>(typed.size()) * 2;
    std::unique_ptr<LibraryView> view;
    std::vector<double> wall;
    std::vector<double> cpu;
    std::vector<double> firstLetterCpu;
    std::int64_t step = 0;
    for (auto _ : state) {
        const auto position = static_cast<qsizetype>(step++ % keystrokesPerRound);
        if (position == 0) {
            // A new screen per round, untimed: opening it and letting the worker prepare the search.
            state.PauseTiming();
            view.reset();
            view = openView(bench.store());
            const bool ready = view && waitForSearchPrepared(*view->listModel());
            if (ready)
                view->repaint();
            state.ResumeTiming();
            if (!ready) {
                state.SkipWithError("the library screen did not open or its search was never prepared");
                break;
            }
        }
        QLineEdit* edit = searchEdit(*view);
        const Timed keystroke = timed([&] {
            if (position < typed.size())
                typeCharacter(edit, typed.at(position));
            else
                typeBackspace(edit);
            view->repaint();
        });
        state.SetIterationTime(keystroke.wallMs / 1e3);
        wall.push_back(keystroke.wallMs);
        cpu.push_back(keystroke.cpuMs);
        if (position == 0)
            firstLetterCpu.push_back(keystroke.cpuMs);
        if (position == typed.size() - 1 && view->listModel()->query() != typed) {
            state.SkipWithError("the typed keys did not reach the search field");
            break;
        }
    }
    view.reset();
    reportSpread(state, "wall", wall);
    reportSpread(state, "cpu", cpu);
    state.counters["first_letter_cpu_median_ms"] = percentile(firstLetterCpu, 0.5);
    state.counters["first_letter_cpu_max_ms"] = percentile(firstLetterCpu, 1.0);
}

// The first letter typed as soon as the screen has opened and painted: the search first waits for whatever the
// worker thread still has to fold (the counter says how often it was already done). Compare with the first letter of
// the type-and-delete case, typed once the search was prepared.
void firstLetterAsTheScreenOpens(benchmark::State& state, Bench& bench, QChar key)
{
    std::unique_ptr<LibraryView> view;
    std::vector<double> cpu;
    int preparedBeforeKey = 0;
    for (auto _ : state) {
        state.PauseTiming();
        view.reset();
        view = openView(bench.store());
        if (view)
            view->repaint();
        state.ResumeTiming();
        if (!view) {
            state.SkipWithError("the library screen did not open");
            break;
        }
        preparedBeforeKey += view->listModel()->isSearchPrepared() ? 1 : 0;
        const Timed keystroke = timed([&] {
            typeCharacter(searchEdit(*view), key);
            view->repaint();
        });
        state.SetIterationTime(keystroke.wallMs / 1e3);
        cpu.push_back(keystroke.cpuMs);
    }
    view.reset();
    reportSpread(state, "cpu", cpu);
    state.counters["prepared_before_key"] = benchmark::Counter(preparedBeforeKey, benchmark::Counter::kAvgIterations);
}

// The parts of a keystroke: the whole window painted once, and the list alone (what a keystroke repaints besides
// the search field). The search field is empty: every prompt is listed.
enum class Painted
{
    window,
    list
};

void repaint(benchmark::State& state, Bench& bench, Painted painted)
{
    LibraryView* view = bench.preparedView();
    if (!view) {
        state.SkipWithError("the library screen did not open or its search was never prepared");
        return;
    }
    QWidget* widget = painted == Painted::window ? static_cast<QWidget*>(view) : view->listView()->viewport();
    double cpuMs = 0;
    for (auto _ : state)
        cpuMs += timed([&] { widget->repaint(); }).cpuMs;
    state.counters["cpu_ms"] = benchmark::Counter(cpuMs, benchmark::Counter::kAvgIterations);
}

// The model's search on its own, from scratch over all 10,000 prompts: a model of its own per iteration, so no
// remembered result helps. Prepared, the worker thread has folded every text (the list opened well before the
// first keystroke); at once, the search is the model's first act and waits for the worker to finish.
void modelFullSearch(benchmark::State& state, Bench& bench, const QString& query, bool prepared)
{
    std::unique_ptr<PromptListModel> model;
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        model = std::make_unique<PromptListModel>(bench.store());
        const bool ready = !prepared || waitForSearchPrepared(*model);
        state.ResumeTiming();
        if (!ready) {
            state.SkipWithError("the search was never prepared");
            break;
        }
        state.SetIterationTime(timed([&] { model->setSearchText(query); }).wallMs / 1e3);
        rows = model->rowCount();
    }
    model.reset();
    state.counters["rows"] = rows;
}

// The filter alone over 10,000 prompts: folded copies searched case-sensitively (what the model does)...
void filterFoldedCopies(benchmark::State& state, Bench& bench, const QString& query)
{
    std::vector<std::pair<QString, QString>> folded;
    folded.reserve(static_cast<std::size_t>(bench.store()->prompts().size()));
    for (const PromptSnippet& snippet : bench.store()->prompts())
        folded.emplace_back(snippet.title.toCaseFolded(), snippet.body.toCaseFolded());
    const QString foldedQuery = query.toCaseFolded();
    int matches = 0;
    for (auto _ : state) {
        matches = 0;
        for (const auto& [title, body] : folded)
            matches += PromptListModel::matches(title, body, foldedQuery) ? 1 : 0;
        benchmark::DoNotOptimize(matches);
    }
    state.counters["matches"] = matches;
    state.SetLabel(u"\"%1\""_s.arg(query).toStdString());
}

// ...versus QString::contains with Qt::CaseInsensitive on the stored texts.
void filterCaseInsensitiveContains(benchmark::State& state, Bench& bench, const QString& query)
{
    int matches = 0;
    for (auto _ : state) {
        matches = 0;
        for (const PromptSnippet& snippet : bench.store()->prompts())
            matches += snippet.title.contains(query, Qt::CaseInsensitive)
                    || snippet.body.contains(query, Qt::CaseInsensitive)
                ? 1
                : 0;
        benchmark::DoNotOptimize(matches);
    }
    state.counters["matches"] = matches;
    state.SetLabel(u"\"%1\""_s.arg(query).toStdString());
}

void registerBenchmarks(Bench& bench)
{
    struct Keystroke
    {
        const char* name;
        QString before;
        QChar key;
    };
    // Kept alive for the whole run: the registered lambdas refer to them.
    static const Keystroke keystrokes[] {
        { "first_letter_over_every_prompt", QString(), u'e' },
        { "third_letter_of_a_common_word", u"re"_s, u'v' },
        { "a_letter_that_matches_nothing", u"review"_s, u'q' },
    };
    for (const Keystroke& keystroke : keystrokes) {
        benchmark::RegisterBenchmark((std::string("Keystroke/repaint/") + keystroke.name).c_str(),
                                     [&bench, &keystroke](benchmark::State& state) {
                                         keystrokeToRepaint(state, bench, keystroke.before, keystroke.key);
                                     })
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    }

    static const QString typed = u"review diff"_s;
    constexpr int rounds = 10;
    benchmark::RegisterBenchmark("Keystroke/type_and_delete_review_diff_on_a_fresh_screen",
                                 [&bench](benchmark::State& state) { typeAndDeleteWorstCase(state, bench, typed); })
        ->UseManualTime()
        ->Iterations(rounds * typed.size() * 2)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(
        "Keystroke/first_letter_as_the_screen_opens",
        [&bench](benchmark::State& state) { firstLetterAsTheScreenOpens(state, bench, typed.front()); })
        ->UseManualTime()
        ->Iterations(rounds)
        ->Unit(benchmark::kMillisecond);

    benchmark::RegisterBenchmark("Repaint/window",
                                 [&bench](benchmark::State& state) { repaint(state, bench, Painted::window); })
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Repaint/list",
                                 [&bench](benchmark::State& state) { repaint(state, bench, Painted::list); })
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);

    struct NamedQuery
    {
        const char* name;
        QString query;
    };
    static const NamedQuery searches[] {
        { "one_letter", u"e"_s },
        { "a_word", u"review"_s },
        { "a_word_that_matches_nothing", u"zebra"_s },
    };
    for (const NamedQuery& search : searches) {
        for (const bool prepared : { true, false }) {
            const std::string name
                = std::string("FullSearch/") + search.name + (prepared ? "/prepared" : "/as_the_model_is_built");
            benchmark::RegisterBenchmark(name.c_str(),
                                         [&bench, &search, prepared](benchmark::State& state) {
                                             modelFullSearch(state, bench, search.query, prepared);
                                         })
                ->UseManualTime()
                ->Iterations(10)
                ->Unit(benchmark::kMillisecond);
        }
    }

    // "straße" is not in the generated library: every title and body is scanned to its end. "größe" is in about
    // two prompts out of three, as a common word would be, so most scans stop early.
    static const NamedQuery filterQueries[] {
        { "strasse_matches_nothing", u"straße"_s },
        { "groesse_in_most_prompts", u"größe"_s },
    };
    for (const NamedQuery& filter : filterQueries) {
        benchmark::RegisterBenchmark(
            (std::string("Filter/folded_copies/") + filter.name).c_str(),
            [&bench, &filter](benchmark::State& state) { filterFoldedCopies(state, bench, filter.query); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(
            (std::string("Filter/contains_case_insensitive/") + filter.name).c_str(),
            [&bench, &filter](benchmark::State& state) { filterCaseInsensitiveContains(state, bench, filter.query); })
            ->Unit(benchmark::kMillisecond);
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    defaultMessageHandler = qInstallMessageHandler(dropOffscreenNotices);
    // Settings and caches go to the test locations, never the user's own.
    QStandardPaths::setTestModeEnabled(true);
    // Qt sees no arguments: the command line belongs to Google Benchmark.
    int qtArgc = 1;
    char* qtArgv[] = { argv[0], nullptr };
    QApplication application(qtArgc, qtArgv);

    Bench bench;
    benchmark::AddCustomContext("library", std::to_string(libraryPrompts) + " generated prompts");
    benchmark::AddCustomContext("platform", QGuiApplication::platformName().toStdString());
    benchmark::AddCustomContext(
        "window", std::to_string(windowSize.width()) + "x" + std::to_string(windowSize.height()) + ", light palette");
    registerBenchmarks(bench);

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
