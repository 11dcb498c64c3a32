// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

// How long one search keystroke takes on libraries of 10,000 and of 100,000 prompts, from the key press to the last
// repaint it causes; its parts (painting the window, painting the list, the model's search); and what the filter alone
// costs: our search on the stored texts, next to case-folded copies (with what making them costs) and a
// case-insensitive QString::contains. The screen is a real LibraryView on the offscreen platform.
//
// A keystroke ends where the event loop would go back to sleep: after the key, the events it left behind are handled
// as the application handles them (the list's relayout, the update requests of the widgets that changed), so only
// what the keystroke made dirty is painted. The Repaint cases paint the whole window or list on demand instead.
//
// Keystroke and painting cases report wall time as their time and this thread's CPU time as `cpu_ms` (per
// keystroke or per paint): on a shared machine only the second says what the work itself costs. The type-and-delete
// case adds the CPU time of all threads, for the part of a long search a pooled thread takes. The budget is one
// keystroke in under 16 ms (a frame), and none over 33 ms.
//
//   LibrarySearchBenchmark [--prompts=10000,100000] [--benchmark_filter=...] [--benchmark_repetitions=3]

#include "GeneratedLibrary.h"
#include "Measurements.h"
#include "design/LanternTheme.h"
#include "storage/PromptRepository.h"
#include "store/PromptStore.h"
#include "views/FoldedTextFinder.h"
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
#include <string_view>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The window's size when it opens.
constexpr QSize windowSize(460, 640);
constexpr int waitTimeoutMs = 60'000;

// Wall and CPU time of one piece of work, all in milliseconds.
struct Timed
{
    double wallMs;
    double cpuMs;
    double allThreadsCpuMs;
};

template <typename Work> Timed timed(Work&& work)
{
    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = cpuMilliseconds(CLOCK_THREAD_CPUTIME_ID);
    const double allThreadsStart = cpuMilliseconds(CLOCK_PROCESS_CPUTIME_ID);
    work();
    const double cpu = cpuMilliseconds(CLOCK_THREAD_CPUTIME_ID) - cpuStart;
    const double allThreads = cpuMilliseconds(CLOCK_PROCESS_CPUTIME_ID) - allThreadsStart;
    return { std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count(), cpu,
             allThreads };
}

void reportSpread(benchmark::State& state, const std::string& name, const std::vector<double>& values)
{
    state.counters[name + "_median_ms"] = percentile(values, 0.5);
    state.counters[name + "_p90_ms"] = percentile(values, 0.9);
    state.counters[name + "_max_ms"] = percentile(values, 1.0);
}

// Counts the events that mean there is still painting or layout to do.
class PendingWorkWatch : public QObject
{
public:
    PendingWorkWatch() { QCoreApplication::instance()->installEventFilter(this); }
    ~PendingWorkWatch() override { QCoreApplication::instance()->removeEventFilter(this); }

    int takeCount() { return std::exchange(m_count, 0); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Paint:
        case QEvent::UpdateRequest:
        case QEvent::LayoutRequest:
        case QEvent::Timer:
            ++m_count;
            break;
        default:
            break;
        }
        return false;
    }

private:
    int m_count = 0;
};

// What the event loop does after a key press before it sleeps again: the events the key left behind (the list's
// relayout after the model's reset, the update requests of what changed) and what they post in turn, without waiting
// for anything new.
void handleWhatTheKeyLeft()
{
    PendingWorkWatch watch;
    for (int round = 0; round < 8; ++round) {
        QCoreApplication::processEvents();
        if (watch.takeCount() == 0)
            return;
    }
}

// Turns the event loop without waiting for new events until `done`.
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

// The library screen as the window opens it: light palette, the window's size, shown, exposed and painted once.
std::unique_ptr<LibraryView> openView(PromptStore* store)
{
    auto view = std::make_unique<LibraryView>(store, AppearanceMode::system, LibraryView::Callbacks {});
    view->setPalette(LanternTheme::palette(LanternColorScheme::light));
    view->resize(windowSize);
    view->show();
    if (!processEventsUntil([&] { return view->windowHandle() && view->windowHandle()->isExposed(); }))
        return nullptr;
    handleWhatTheKeyLeft();
    return view;
}

// The offscreen platform says so for every window it shows; dozens of copies would bury the results.
QtMessageHandler defaultMessageHandler = nullptr;

void dropOffscreenNotices(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message == "This plugin does not support propagateSizeHints()"_L1)
        return;
    defaultMessageHandler(type, context, message);
}

// One generated library in a store of its own, and the screen the steady-state cases share.
class Bench
{
public:
    explicit Bench(int prompts)
        : m_prompts(prompts)
    {
        if (!m_folder.isValid()) {
            std::fprintf(stderr, "no temporary folder for the library: %s\n", qPrintable(m_folder.errorString()));
            std::exit(1);
        }
        // Written at once, as on a first run with this library.
        m_store = std::make_unique<PromptStore>(PromptRepository(m_folder.filePath(u"Quillbox"_s)),
                                                generatedLibrary(prompts).prompts);
        if (m_store->prompts().size() != prompts) {
            std::fprintf(stderr, "the store holds %lld prompts instead of %d\n",
                         static_cast<long long>(m_store->prompts().size()), prompts);
            std::exit(1);
        }
    }

    int prompts() const { return m_prompts; }
    PromptStore* store() const { return m_store.get(); }

    // Open, painted once, search field empty.
    LibraryView* openedView()
    {
        if (!m_view)
            m_view = openView(m_store.get());
        if (!m_view)
            return nullptr;
        searchEdit(*m_view)->clear();
        handleWhatTheKeyLeft();
        return m_view.get();
    }

    void closeView() { m_view.reset(); }

private:
    int m_prompts;
    QTemporaryDir m_folder;
    std::unique_ptr<PromptStore> m_store;
    std::unique_ptr<LibraryView> m_view;
};

// One key typed into the search field of a screen that has been open a while (the list filters and resets), up to the
// last repaint, then Backspace likewise. From the second iteration on, the model finds both queries among its recent
// results (typing a letter and deleting it again searches nothing): what is left is the reset, the relayout and the
// paint. A search from scratch is in the type-and-delete case and the FullSearch cases.
void keystrokeToRepaint(benchmark::State& state, Bench& bench, const QString& before, QChar key)
{
    LibraryView* view = bench.openedView();
    if (!view) {
        state.SkipWithError("the library screen did not open");
        return;
    }
    QLineEdit* edit = searchEdit(*view);
    edit->setText(before);
    handleWhatTheKeyLeft();

    double cpuMs = 0;
    int rows = 0;
    for (auto _ : state) {
        cpuMs += timed([&] {
                     typeCharacter(edit, key);
                     handleWhatTheKeyLeft();
                     rows = view->listModel()->rowCount();
                     typeBackspace(edit);
                     handleWhatTheKeyLeft();
                 }).cpuMs;
    }
    if (view->listModel()->query() != before.trimmed())
        state.SkipWithError("the typed keys did not reach the search field");
    state.counters["cpu_ms"] = benchmark::Counter(cpuMs, benchmark::Counter::kAvgIterations);
    state.counters["rows"] = rows;
    edit->clear();
    handleWhatTheKeyLeft();
}

// Keystroke after keystroke, each timed on its own so the slowest one shows (the budget is per keystroke): typing
// "review diff" letter by letter, then deleting it again, on a freshly opened screen each round, so the first letter
// searches every prompt, the next ones the rows still shown, and deleting finds remembered results. Each iteration is
// one keystroke up to its last repaint; its wall time is the benchmark's time.
void typeAndDeleteOnAFreshScreen(benchmark::State& state, Bench& bench, const QString& typed)
{
    bench.closeView();
    const auto keystrokesPerRound = static_cast<std::int64_t>(typed.size()) * 2;
    std::unique_ptr<LibraryView> view;
    std::vector<double> wall;
    std::vector<double> cpu;
    std::vector<double> allThreadsCpu;
    std::vector<double> firstLetterCpu;
    std::int64_t step = 0;
    for (auto _ : state) {
        const auto position = static_cast<qsizetype>(step++ % keystrokesPerRound);
        if (position == 0) {
            // A new screen per round, untimed; a person reads the list a moment before typing.
            state.PauseTiming();
            view.reset();
            view = openView(bench.store());
            state.ResumeTiming();
            if (!view) {
                state.SkipWithError("the library screen did not open");
                break;
            }
        }
        QLineEdit* edit = searchEdit(*view);
        const Timed keystroke = timed([&] {
            if (position < typed.size())
                typeCharacter(edit, typed.at(position));
            else
                typeBackspace(edit);
            handleWhatTheKeyLeft();
        });
        state.SetIterationTime(keystroke.wallMs / 1e3);
        wall.push_back(keystroke.wallMs);
        cpu.push_back(keystroke.cpuMs);
        allThreadsCpu.push_back(keystroke.allThreadsCpuMs);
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
    reportSpread(state, "cpu_all_threads", allThreadsCpu);
    state.counters["first_letter_cpu_median_ms"] = percentile(firstLetterCpu, 0.5);
    state.counters["first_letter_cpu_max_ms"] = percentile(firstLetterCpu, 1.0);
}

// The first letter typed the moment a freshly built screen has painted: nothing the search could have prepared in
// the meantime helps it. Compare with the first letter of the type-and-delete case.
void firstLetterAsTheScreenOpens(benchmark::State& state, Bench& bench, QChar key)
{
    bench.closeView();
    std::unique_ptr<LibraryView> view;
    std::vector<double> cpu;
    for (auto _ : state) {
        state.PauseTiming();
        view.reset();
        view = openView(bench.store());
        state.ResumeTiming();
        if (!view) {
            state.SkipWithError("the library screen did not open");
            break;
        }
        const Timed keystroke = timed([&] {
            typeCharacter(searchEdit(*view), key);
            handleWhatTheKeyLeft();
        });
        state.SetIterationTime(keystroke.wallMs / 1e3);
        cpu.push_back(keystroke.cpuMs);
    }
    view.reset();
    reportSpread(state, "cpu", cpu);
}

// The parts of a keystroke, painted on demand: the whole window, and the list alone (what a keystroke repaints
// besides the search field). The search field is empty: every prompt is listed.
enum class Painted
{
    window,
    list
};

void repaint(benchmark::State& state, Bench& bench, Painted painted)
{
    LibraryView* view = bench.openedView();
    if (!view) {
        state.SkipWithError("the library screen did not open");
        return;
    }
    QWidget* widget = painted == Painted::window ? static_cast<QWidget*>(view) : view->listView()->viewport();
    double cpuMs = 0;
    for (auto _ : state)
        cpuMs += timed([&] { widget->repaint(); }).cpuMs;
    state.counters["cpu_ms"] = benchmark::Counter(cpuMs, benchmark::Counter::kAvgIterations);
}

// The model's search on its own, from scratch over every prompt: a model of its own per iteration, so no remembered
// result helps.
void modelFullSearch(benchmark::State& state, Bench& bench, const QString& query)
{
    std::unique_ptr<PromptListModel> model;
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        model = std::make_unique<PromptListModel>(bench.store());
        state.ResumeTiming();
        state.SetIterationTime(timed([&] { model->setSearchText(query); }).wallMs / 1e3);
        rows = model->rowCount();
    }
    model.reset();
    state.counters["rows"] = rows;
}

// The filter alone over every prompt, three ways. Ours: FoldedTextFinder on the texts as stored (what the model
// does; nothing to make first)...
void filterStoredTexts(benchmark::State& state, Bench& bench, const QString& query)
{
    const FoldedTextFinder finder(query.toCaseFolded());
    int matches = 0;
    for (auto _ : state) {
        matches = 0;
        for (const PromptSnippet& snippet : bench.store()->prompts())
            matches += PromptListModel::matches(snippet, finder) ? 1 : 0;
        benchmark::DoNotOptimize(matches);
    }
    state.counters["matches"] = matches;
    state.SetLabel(u"\"%1\""_s.arg(query).toStdString());
}

// ...case-folded copies of every title and body searched case-sensitively, which is a plain scan once the copies
// exist: what making them costs is the set-up case below, and they take as much memory again as the texts...
struct FoldedCopies
{
    std::vector<std::pair<QString, QString>> texts;
    qsizetype bytes = 0;
};

FoldedCopies foldedCopiesOf(const QList<PromptSnippet>& prompts)
{
    FoldedCopies copies;
    copies.texts.reserve(static_cast<std::size_t>(prompts.size()));
    for (const PromptSnippet& snippet : prompts) {
        copies.texts.emplace_back(snippet.title.toCaseFolded(), snippet.body.toCaseFolded());
        copies.bytes += (copies.texts.back().first.capacity() + copies.texts.back().second.capacity()) * 2;
    }
    return copies;
}

void filterFoldedCopies(benchmark::State& state, Bench& bench, const QString& query)
{
    const FoldedCopies copies = foldedCopiesOf(bench.store()->prompts());
    const QString foldedQuery = query.toCaseFolded();
    int matches = 0;
    for (auto _ : state) {
        matches = 0;
        for (const auto& [title, body] : copies.texts)
            matches += title.contains(foldedQuery) || body.contains(foldedQuery) ? 1 : 0;
        benchmark::DoNotOptimize(matches);
    }
    state.counters["matches"] = matches;
    state.SetLabel(u"\"%1\""_s.arg(query).toStdString());
}

void makeFoldedCopies(benchmark::State& state, Bench& bench)
{
    qsizetype bytes = 0;
    for (auto _ : state) {
        const FoldedCopies copies = foldedCopiesOf(bench.store()->prompts());
        bytes = copies.bytes;
        benchmark::DoNotOptimize(copies.texts.data());
    }
    state.counters["copies_MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
}

// ...and QString::contains with Qt::CaseInsensitive on the stored texts.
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

struct NamedQuery
{
    const char* name;
    QString query;
};

void registerBenchmarks(Bench& bench)
{
    std::string size = "/";
    size += std::to_string(bench.prompts());
    const auto named = [&size](const std::string& name) { return name + size; };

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
        benchmark::RegisterBenchmark(named(std::string("Keystroke/repeated/") + keystroke.name).c_str(),
                                     [&bench, &keystroke](benchmark::State& state) {
                                         keystrokeToRepaint(state, bench, keystroke.before, keystroke.key);
                                     })
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    }

    static const QString typed = u"review diff"_s;
    constexpr int rounds = 10;
    benchmark::RegisterBenchmark(
        named("Keystroke/type_and_delete_review_diff_on_a_fresh_screen").c_str(),
        [&bench](benchmark::State& state) { typeAndDeleteOnAFreshScreen(state, bench, typed); })
        ->UseManualTime()
        ->Iterations(rounds * typed.size() * 2)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(
        named("Keystroke/first_letter_as_the_screen_opens").c_str(),
        [&bench](benchmark::State& state) { firstLetterAsTheScreenOpens(state, bench, typed.front()); })
        ->UseManualTime()
        ->Iterations(rounds)
        ->Unit(benchmark::kMillisecond);

    benchmark::RegisterBenchmark(named("Repaint/window").c_str(),
                                 [&bench](benchmark::State& state) { repaint(state, bench, Painted::window); })
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(named("Repaint/list").c_str(),
                                 [&bench](benchmark::State& state) { repaint(state, bench, Painted::list); })
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);

    static const NamedQuery searches[] {
        { "one_letter", u"e"_s },
        { "a_word", u"review"_s },
        { "a_word_that_matches_nothing", u"zebra"_s },
    };
    for (const NamedQuery& search : searches) {
        benchmark::RegisterBenchmark(
            named(std::string("FullSearch/") + search.name).c_str(),
            [&bench, &search](benchmark::State& state) { modelFullSearch(state, bench, search.query); })
            ->UseManualTime()
            ->Iterations(10)
            ->Unit(benchmark::kMillisecond);
    }

    // "straße" is not in the generated library: every title and body is scanned to its end. "größe" is in about
    // two prompts out of three, as a common word would be, so most scans stop early.
    static const NamedQuery filterQueries[] {
        { "strasse_matches_nothing", u"straße"_s },
        { "groesse_in_most_prompts", u"größe"_s },
    };
    for (const NamedQuery& filter : filterQueries) {
        benchmark::RegisterBenchmark(
            named(std::string("Filter/stored_texts/") + filter.name).c_str(),
            [&bench, &filter](benchmark::State& state) { filterStoredTexts(state, bench, filter.query); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(
            named(std::string("Filter/folded_copies/") + filter.name).c_str(),
            [&bench, &filter](benchmark::State& state) { filterFoldedCopies(state, bench, filter.query); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(
            named(std::string("Filter/contains_case_insensitive/") + filter.name).c_str(),
            [&bench, &filter](benchmark::State& state) { filterCaseInsensitiveContains(state, bench, filter.query); })
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark(named("Filter/folded_copies/set_up_making_the_copies").c_str(),
                                 [&bench](benchmark::State& state) { makeFoldedCopies(state, bench); })
        ->Unit(benchmark::kMillisecond);
}

// --prompts=10000,100000: the library sizes, each a set of cases of its own.
std::vector<int> takeLibrarySizes(int& argc, char** argv)
{
    std::vector<int> sizes { 10'000, 100'000 };
    const std::string_view option = "--prompts=";
    const auto end = std::remove_if(argv + 1, argv + argc, [&](const char* argument) {
        const std::string_view text(argument);
        if (!text.starts_with(option))
            return false;
        sizes.clear();
        for (const QByteArray& part : QByteArray(text.substr(option.size()).data()).split(','))
            sizes.push_back(part.toInt());
        return true;
    });
    argc = static_cast<int>(end - argv);
    return sizes;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<int> sizes = takeLibrarySizes(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (sizes.empty() || std::find(sizes.cbegin(), sizes.cend(), 0) != sizes.cend()) {
        std::fputs("--prompts wants library sizes above zero, separated by commas\n", stderr);
        return 1;
    }

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    defaultMessageHandler = qInstallMessageHandler(dropOffscreenNotices);
    // Settings and caches go to the test locations, never the user's own.
    QStandardPaths::setTestModeEnabled(true);
    // Qt sees no arguments: the command line belongs to Google Benchmark.
    int qtArgc = 1;
    char* qtArgv[] = { argv[0], nullptr };
    QApplication application(qtArgc, qtArgv);

    std::vector<std::unique_ptr<Bench>> benches;
    std::string described;
    for (const int size : sizes) {
        benches.push_back(std::make_unique<Bench>(size));
        if (!described.empty())
            described += ", ";
        described += std::to_string(size);
        registerBenchmarks(*benches.back());
    }
    benchmark::AddCustomContext("libraries", described + " generated prompts");
    benchmark::AddCustomContext("platform", QGuiApplication::platformName().toStdString());
    benchmark::AddCustomContext(
        "window", std::to_string(windowSize.width()) + "x" + std::to_string(windowSize.height()) + ", light palette");

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
