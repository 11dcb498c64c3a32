// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Long prompt bodies on the two screens that show a whole body: the fill form (its live preview) and the editor.
// Bodies of 1 KB, 256 KB, 1 MB and 5 MB, lines of prose with one {{name}} placeholder on the first line.
//
//   Open/...       the screen built, shown and painted once (grab() of the window), the window 460x640. The editor
//                  shows a long body's beginning and takes in the rest a slice per turn of the event loop:
//                  `loaded_ms` is the time until it holds the whole body, `load_turn_max_ms` its longest turn.
//   Keystroke/...  one key typed into the screen's field (fill form: the variable's field, which re-renders the
//                  preview; editor: the body, at its start), the posted events handled and the window repainted.
//                  Letters and Backspace take turns, so the text stays the same length.
//
// Each row carries, measured in the same run on the same text, a reference (`ref_ms`, and `x_ref` = time / ref):
// a bare QPlainTextEdit holding the text, opened and painted the same way, or with the same key typed into it. The
// open rows also give the resident memory once the screen is open (`rss_MB`, VmRSS of /proc/self/status, the most seen
// over the iterations), what it grew by (`rss_growth_MB`, from before the first iteration) and its peak while the
// screen opened (`rss_peak_MB`, VmHWM after resetting it through /proc/self/clear_refs). Keystroke rows give
// the spread of the per-key wall times (the mean hides a slow key) and `preview_paints`, how many keys ended with
// the preview repainted (fill form only; it should be all of them).
//
// Times are wall times; `cpu_ms` is this thread's CPU time for the same work.
//
//   QT_QPA_PLATFORM=offscreen FillFormBenchmark [--benchmark_filter=...]
//
// The original fill form needs minutes and gigabytes for the 5 MB body: leave it out with
// FILLFORM_BENCH_MAX_KB=1024 (a size cap in KB), and fewer iterations with FILLFORM_BENCH_OPENS and
// FILLFORM_BENCH_KEYS.

#include "Measurements.h"
#include "design/LanternTheme.h"
#include "model/PromptSnippet.h"
#include "views/PromptEditorView.h"
#include "views/VariableFillView.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStandardPaths>
#include <QWindow>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr QSize windowSize(460, 640);
constexpr int exposeTimeoutMs = 600'000;
const QString variableName = u"name"_s;

struct Timed
{
    double wallMs;
    double cpuMs;
};

template <typename Work> Timed timed(Work&& work)
{
    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = cpuMilliseconds(CLOCK_THREAD_CPUTIME_ID);
    work();
    const double cpu = cpuMilliseconds(CLOCK_THREAD_CPUTIME_ID) - cpuStart;
    return { std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count(), cpu };
}

// Forgets the process's peak resident memory, so that the next peakResidentMegabytes() tells the peak from now on.
void resetPeakResident()
{
    if (std::FILE* file = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", file);
        std::fclose(file);
    }
}

// The process's resident memory now, and its peak since resetPeakResident(), in MB.
double residentMegabytes()
{
    return statusMegabytes(getpid(), "VmRSS:");
}

double peakResidentMegabytes()
{
    return statusMegabytes(getpid(), "VmHWM:");
}

// `kilobytes` KB of prose in lines of about 70 characters, with one placeholder on the first line.
QString body(int kilobytes)
{
    static const QString words[] = {
        u"review"_s, u"the"_s,      u"changes"_s, u"in"_s,      u"this"_s,    u"branch"_s, u"and"_s,   u"explain"_s,
        u"every"_s,  u"function"_s, u"that"_s,    u"touches"_s, u"storage"_s, u"keep"_s,   u"notes"_s, u"short"_s,
        u"quote"_s,  u"lines"_s,    u"where"_s,   u"useful"_s,  u"errors"_s,  u"tests"_s,  u"first"_s, u"then"_s,
    };
    const qsizetype target = qsizetype(kilobytes) * 1024;
    QString text;
    text.reserve(target + 128);
    text += u"Summarise the work of {{"_s + variableName + u"}} for the weekly report.\n"_s;
    quint32 state = 12345;
    qsizetype lineStart = text.size();
    while (text.size() < target) {
        state = state * 1103515245u + 12345u;
        text += words[(state >> 16) % std::size(words)];
        if (text.size() - lineStart > 64) {
            text += u".\n"_s;
            lineStart = text.size();
        } else {
            text += u' ';
        }
    }
    text.truncate(target);
    return text;
}

const QString& cachedBody(int kilobytes)
{
    static std::map<int, QString> bodies;
    auto it = bodies.find(kilobytes);
    if (it == bodies.end())
        it = bodies.emplace(kilobytes, body(kilobytes)).first;
    return it->second;
}

bool waitForExposed(QWidget* widget)
{
    const QDeadlineTimer deadline(exposeTimeoutMs);
    while (!(widget->windowHandle() && widget->windowHandle()->isExposed())) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents();
    }
    return true;
}

// A window as the app shows one: light palette, the window's size, shown, exposed and painted once.
void showAndPaint(QWidget* widget)
{
    widget->setPalette(LanternTheme::palette(LanternColorScheme::light));
    widget->resize(windowSize);
    widget->show();
    waitForExposed(widget);
    QCoreApplication::sendPostedEvents();
    const QPixmap painted = widget->grab();
    benchmark::DoNotOptimize(painted.cacheKey());
}

void typeKey(QWidget* widget, Qt::Key key, const QString& text)
{
    QKeyEvent shortcutOverride(QEvent::ShortcutOverride, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &shortcutOverride);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &release);
}

// Letters and Backspace by turns.
void typeStep(QWidget* widget, std::int64_t step)
{
    if (step % 2 == 0)
        typeKey(widget, Qt::Key_X, u"x"_s);
    else
        typeKey(widget, Qt::Key_Backspace, QString());
}

// Counts the paints of one widget.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget* widget)
        : m_widget(widget)
    {
        if (widget)
            widget->installEventFilter(this);
    }
    ~PaintCounter() override
    {
        if (m_widget)
            m_widget->removeEventFilter(this);
    }
    PaintCounter(const PaintCounter&) = delete;
    PaintCounter& operator=(const PaintCounter&) = delete;
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_widget && event->type() == QEvent::Paint)
            ++count;
        return false;
    }

private:
    QPointer<QWidget> m_widget;
};

// The screens under test and their reference.
enum class Screen
{
    fillForm,
    editor,
    plainTextEdit
};

std::unique_ptr<QWidget> makeScreen(Screen screen, const QString& text)
{
    switch (screen) {
    case Screen::fillForm:
        return std::make_unique<VariableFillView>(
            PromptSnippet::make(u"Weekly report"_s, text), [] {}, [](const QString&) {});
    case Screen::editor:
        return std::make_unique<PromptEditorView>(
            PromptSnippet::make(u"Weekly report"_s, text), [] {}, [](const QString&, const QString&) {});
    case Screen::plainTextEdit: {
        auto edit = std::make_unique<QPlainTextEdit>();
        edit->setPlainText(text);
        return edit;
    }
    }
    return nullptr;
}

// Where a screen takes keys, and the widget whose repaint shows the result.
QWidget* keyTarget(Screen screen, QWidget* widget)
{
    switch (screen) {
    case Screen::fillForm:
        return static_cast<VariableFillView*>(widget)->field(variableName);
    case Screen::editor:
        return widget->findChild<QPlainTextEdit*>(u"bodyEditor"_s);
    case Screen::plainTextEdit:
        return widget;
    }
    return nullptr;
}

QWidget* previewViewport(Screen screen, QWidget* widget)
{
    if (screen != Screen::fillForm)
        return nullptr;
    auto* preview = widget->findChild<QAbstractScrollArea*>(u"previewText"_s);
    return preview ? preview->viewport() : nullptr;
}

// The editor takes a long body in slices once it is open: the turns of the event loop until it has all of it.
struct Loading
{
    double wallMs = 0;
    double longestTurnMs = 0;
};

Loading finishLoading(QWidget* widget)
{
    Loading loading;
    auto* editor = qobject_cast<PromptEditorView*>(widget);
    while (editor && !editor->isBodyLoaded()) {
        const Timed turn = timed([] { QCoreApplication::processEvents(); });
        loading.wallMs += turn.wallMs;
        loading.longestTurnMs = std::max(loading.longestTurnMs, turn.wallMs);
    }
    return loading;
}

Timed openOnce(Screen screen, const QString& text, double* residentAfter = nullptr, double* peak = nullptr,
               Loading* loading = nullptr)
{
    resetPeakResident();
    std::unique_ptr<QWidget> widget;
    const Timed open = timed([&] {
        widget = makeScreen(screen, text);
        showAndPaint(widget.get());
    });
    const Loading rest = finishLoading(widget.get());
    if (loading)
        *loading = rest;
    if (residentAfter)
        *residentAfter = residentMegabytes();
    if (peak)
        *peak = peakResidentMegabytes();
    widget.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return open;
}

// An open screen, settled: the events of its opening handled, focus in its field.
std::unique_ptr<QWidget> openForTyping(Screen screen, const QString& text)
{
    std::unique_ptr<QWidget> widget = makeScreen(screen, text);
    showAndPaint(widget.get());
    finishLoading(widget.get());
    QApplication::setActiveWindow(widget.get());
    QWidget* target = keyTarget(screen, widget.get());
    if (target)
        target->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    widget->repaint();
    return widget;
}

Timed keystroke(QWidget* window, QWidget* target, std::int64_t step)
{
    return timed([&] {
        typeStep(target, step);
        QCoreApplication::processEvents();
        window->repaint();
    });
}

double referenceKeystrokeMs(const QString& text, int keys)
{
    std::unique_ptr<QWidget> edit = openForTyping(Screen::plainTextEdit, text);
    std::vector<double> wall;
    for (int i = 0; i < keys; ++i)
        wall.push_back(keystroke(edit.get(), edit.get(), i).wallMs);
    return percentile(wall, 0.5);
}

double referenceOpenMs(const QString& text, int times)
{
    std::vector<double> wall;
    for (int i = 0; i < times; ++i)
        wall.push_back(openOnce(Screen::plainTextEdit, text).wallMs);
    return percentile(wall, 0.5);
}

void openScreen(benchmark::State& state, Screen screen)
{
    const QString& text = cachedBody(static_cast<int>(state.range(0)));
    const double residentBefore = residentMegabytes();
    double resident = 0;
    double peak = 0;
    double cpuMs = 0;
    std::vector<double> wall;
    std::vector<double> loadedWall;
    double longestTurn = 0;
    for (auto _ : state) {
        double residentAfter = 0;
        double peakDuring = 0;
        Loading loading;
        const Timed open = openOnce(screen, text, &residentAfter, &peakDuring, &loading);
        state.SetIterationTime(open.wallMs / 1e3);
        wall.push_back(open.wallMs);
        loadedWall.push_back(open.wallMs + loading.wallMs);
        longestTurn = std::max(longestTurn, loading.longestTurnMs);
        cpuMs += open.cpuMs;
        resident = std::max(resident, residentAfter);
        peak = std::max(peak, peakDuring);
    }
    const double reference = referenceOpenMs(text, 3);
    state.counters["cpu_ms"] = benchmark::Counter(cpuMs, benchmark::Counter::kAvgIterations);
    state.counters["median_ms"] = percentile(wall, 0.5);
    state.counters["ref_ms"] = reference;
    state.counters["x_ref"] = percentile(wall, 0.5) / reference;
    state.counters["rss_MB"] = resident;
    state.counters["rss_growth_MB"] = resident - residentBefore;
    state.counters["rss_peak_MB"] = peak;
    if (screen == Screen::editor) {
        state.counters["loaded_ms"] = percentile(loadedWall, 0.5);
        state.counters["load_turn_max_ms"] = longestTurn;
    }
}

void typeIntoScreen(benchmark::State& state, Screen screen)
{
    const QString& text = cachedBody(static_cast<int>(state.range(0)));
    std::unique_ptr<QWidget> widget = openForTyping(screen, text);
    QWidget* target = keyTarget(screen, widget.get());
    if (!target) {
        state.SkipWithError("the screen has no field to type into");
        return;
    }
    PaintCounter previewPaints(previewViewport(screen, widget.get()));
    std::vector<double> wall;
    double cpuMs = 0;
    int keysWithPreviewPainted = 0;
    std::int64_t step = 0;
    for (auto _ : state) {
        const int paintsBefore = previewPaints.count;
        const Timed key = keystroke(widget.get(), target, step++);
        state.SetIterationTime(key.wallMs / 1e3);
        wall.push_back(key.wallMs);
        cpuMs += key.cpuMs;
        keysWithPreviewPainted += previewPaints.count > paintsBefore ? 1 : 0;
    }
    widget.reset();
    const double reference = referenceKeystrokeMs(text, 20);
    state.counters["cpu_ms"] = benchmark::Counter(cpuMs, benchmark::Counter::kAvgIterations);
    state.counters["median_ms"] = percentile(wall, 0.5);
    state.counters["p90_ms"] = percentile(wall, 0.9);
    state.counters["max_ms"] = percentile(wall, 1.0);
    state.counters["ref_ms"] = reference;
    state.counters["x_ref"] = percentile(wall, 0.5) / reference;
    if (screen == Screen::fillForm)
        state.counters["preview_paints"] = keysWithPreviewPainted;
}

QtMessageHandler defaultMessageHandler = nullptr;

void dropOffscreenNotices(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message == "This plugin does not support propagateSizeHints()"_L1)
        return;
    defaultMessageHandler(type, context, message);
}

void registerBenchmarks()
{
    const int maxKilobytes = qEnvironmentVariableIsSet("FILLFORM_BENCH_MAX_KB")
        ? qEnvironmentVariableIntValue("FILLFORM_BENCH_MAX_KB")
        : 5120;
    struct Size
    {
        int kilobytes;
        int opens;
        int keys;
    };
    // FILLFORM_BENCH_OPENS and FILLFORM_BENCH_KEYS cap the iterations of the larger bodies (the original form takes
    // seconds to minutes per open and per key).
    const auto capped = [](const char* variable, int count) {
        return qEnvironmentVariableIsSet(variable) ? std::min(count, qEnvironmentVariableIntValue(variable)) : count;
    };
    const int opens = capped("FILLFORM_BENCH_OPENS", 3);
    const int keys = capped("FILLFORM_BENCH_KEYS", 30);
    const Size sizes[] { { 1, 20, 100 }, { 256, opens, keys }, { 1024, opens, keys }, { 5120, opens, keys } };
    struct Named
    {
        const char* name;
        Screen screen;
    };
    static const Named screens[] { { "FillForm", Screen::fillForm }, { "Editor", Screen::editor } };
    for (const Named& named : screens) {
        for (const Size& size : sizes) {
            if (size.kilobytes > maxKilobytes)
                continue;
            const Screen screen = named.screen;
            benchmark::RegisterBenchmark((std::string(named.name) + "/Open").c_str(),
                                         [screen](benchmark::State& state) { openScreen(state, screen); })
                ->Arg(size.kilobytes)
                ->ArgName("KB")
                ->UseManualTime()
                ->Iterations(size.opens)
                ->Unit(benchmark::kMillisecond);
        }
        for (const Size& size : sizes) {
            if (size.kilobytes > maxKilobytes)
                continue;
            const Screen screen = named.screen;
            benchmark::RegisterBenchmark((std::string(named.name) + "/Keystroke").c_str(),
                                         [screen](benchmark::State& state) { typeIntoScreen(state, screen); })
                ->Arg(size.kilobytes)
                ->ArgName("KB")
                ->UseManualTime()
                ->Iterations(size.keys)
                ->Unit(benchmark::kMillisecond);
        }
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
    QStandardPaths::setTestModeEnabled(true);
    int qtArgc = 1;
    char* qtArgv[] = { argv[0], nullptr };
    QApplication application(qtArgc, qtArgv);

    benchmark::AddCustomContext("platform", QGuiApplication::platformName().toStdString());
    benchmark::AddCustomContext(
        "window", std::to_string(windowSize.width()) + "x" + std::to_string(windowSize.height()) + ", light palette");
    benchmark::AddCustomContext("body", "lines of about 66 characters, one {{name}} on the first line");
    registerBenchmarks();

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
