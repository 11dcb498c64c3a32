// How long one search keystroke takes on a 10,000-prompt library, from the key press to the list repainted, and
// what the search alone costs with case-folded copies versus a case-insensitive scan.
//
//   bench_LibrarySearch [QTest benchmark options, e.g. -iterations 50]

#include "LibraryTestSupport.h"
#include "design/LanternTheme.h"
#include "views/LibrarySearchField.h"
#include "views/LibraryView.h"
#include "views/PromptListModel.h"
#include "views/PromptListView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <algorithm>
#include <ctime>

using namespace Qt::StringLiterals;

namespace {

constexpr int libraryPrompts = 10000;

// CPU time of this thread: what the work costs, whatever else the shared machine is running.
qint64 threadCpuNanoseconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<qint64>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

struct Percentiles
{
    double median;
    double p90;
    double max;
};

Percentiles percentiles(QList<qint64> nanoseconds)
{
    std::sort(nanoseconds.begin(), nanoseconds.end());
    const auto ms = [](qint64 ns) { return static_cast<double>(ns) / 1e6; };
    return { ms(nanoseconds.at(nanoseconds.size() / 2)), ms(nanoseconds.at(nanoseconds.size() * 9 / 10)),
             ms(nanoseconds.constLast()) };
}

QList<PromptSnippet> largeLibrary()
{
    static const QStringList words { u"review"_s, u"diff"_s, u"plan"_s,     u"explain"_s, u"code"_s,  u"test"_s,
                                     u"commit"_s, u"fix"_s,  u"verify"_s,   u"summary"_s, u"risk"_s,  u"Äpfel"_s,
                                     u"naïve"_s,  u"file"_s, u"{{file}}"_s, u"Straße"_s,  u"query"_s, u"design"_s };
    QRandomGenerator random(42);
    const auto sentence = [&](int count) {
        QStringList picked;
        for (int i = 0; i < count; ++i)
            picked.append(words.at(random.bounded(words.size())));
        return picked.join(u' ');
    };
    QList<PromptSnippet> prompts;
    prompts.reserve(libraryPrompts);
    for (int i = 0; i < libraryPrompts; ++i)
        prompts.append(PromptSnippet::make(sentence(4) + u" "_s + QString::number(i), sentence(40)));
    return prompts;
}

} // namespace

class LibrarySearchBenchmark : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TemporaryLibrary> m_library;
    std::unique_ptr<LibraryView> m_view;

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        m_library = std::make_unique<TemporaryLibrary>(largeLibrary());
        m_view
            = std::make_unique<LibraryView>(m_library->store.get(), AppearanceMode::system, LibraryView::Callbacks {});
        m_view->setPalette(LanternTheme::palette(LanternColorScheme::light));
        m_view->resize(460, 640);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    }

    void cleanupTestCase()
    {
        m_view.reset();
        m_library.reset();
    }

    // One key typed into the search field (the list filters and resets), then the list painted.
    void keystrokeToRepaint_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QChar>("key");
        QTest::newRow("first letter over every prompt") << QString() << QChar(u'e');
        QTest::newRow("third letter of a common word") << u"re"_s << QChar(u'v');
        QTest::newRow("a letter that matches nothing") << u"review"_s << QChar(u'q');
    }

    void keystrokeToRepaint()
    {
        QFETCH(QString, before);
        QFETCH(QChar, key);
        QLineEdit* edit = m_view->searchField()->lineEdit();
        QWidget* viewport = m_view->listView()->viewport();
        edit->setText(before);
        QBENCHMARK
        {
            QTest::keyClick(edit, key.toLatin1());
            viewport->repaint();
            m_view->repaint();
            QTest::keyClick(edit, Qt::Key_Backspace);
        }
    }

    // The parts of a keystroke: painting the whole window once...
    void repaintWindow()
    {
        m_view->searchField()->lineEdit()->clear();
        QBENCHMARK
        {
            m_view->repaint();
        }
    }

    // ...and filtering the model from scratch: each query searched over all 10,000 prompts (a model of its own,
    // so no remembered result helps).
    void filterModelFullSearch_data()
    {
        QTest::addColumn<QString>("query");
        QTest::newRow("one letter") << u"e"_s;
        QTest::newRow("a word") << u"review"_s;
        QTest::newRow("a word that matches nothing") << u"zebra"_s;
    }

    void filterModelFullSearch()
    {
        QFETCH(QString, query);
        // Fresh models, built before timing: each search runs over all 10,000 prompts. The first set has been
        // idle long enough to fold every text (the usual case: the list opens well before the first keystroke);
        // the second is searched at once, so that search folds the texts itself (a key typed within a few tens
        // of milliseconds of the list opening).
        const auto search = [&](bool prepared) {
            std::vector<std::unique_ptr<PromptListModel>> models;
            for (int i = 0; i < 5; ++i) {
                models.push_back(std::make_unique<PromptListModel>(m_library->store.get()));
                if (prepared)
                    QTRY_VERIFY_WITH_TIMEOUT(models.back()->isSearchPrepared(), 60000);
            }
            QList<qint64> cpu;
            for (const auto& model : models) {
                const qint64 start = threadCpuNanoseconds();
                model->setSearchText(query);
                cpu.append(threadCpuNanoseconds() - start);
            }
            const Percentiles c = percentiles(cpu);
            qInfo("full search for \"%s\"%s: cpu median %.2f ms, max %.2f ms", qPrintable(query),
                  prepared ? "" : ", folding on demand", c.median, c.max);
        };
        search(true);
        search(false);
    }

    // Keystroke after keystroke, each timed on its own so the slowest one shows (the budget is per keystroke):
    // typing "review diff" letter by letter, then deleting it again, on a freshly opened screen each round (so
    // the first letters search all 10,000 prompts). Wall-clock time and this thread's CPU time are both
    // reported; on a busy machine only the second says what the work itself costs.
    void keystrokeWorstCase()
    {
        const QString typed = u"review diff"_s;
        QList<qint64> wall;
        QList<qint64> cpu;
        QList<qint64> firstLetterCpu;
        for (int round = 0; round < 10; ++round) {
            LibraryView view(m_library->store.get(), AppearanceMode::system, LibraryView::Callbacks {});
            view.setPalette(LanternTheme::palette(LanternColorScheme::light));
            view.resize(460, 640);
            view.show();
            QVERIFY(QTest::qWaitForWindowExposed(&view));
            // A person reads the list before typing: by then idle time has prepared the search.
            QTRY_VERIFY_WITH_TIMEOUT(view.listModel()->isSearchPrepared(), 60000);
            view.repaint();
            QLineEdit* edit = view.searchField()->lineEdit();
            const auto timed = [&](auto&& keystroke) {
                QElapsedTimer timer;
                timer.start();
                const qint64 cpuStart = threadCpuNanoseconds();
                keystroke();
                view.repaint();
                cpu.append(threadCpuNanoseconds() - cpuStart);
                wall.append(timer.nsecsElapsed());
            };
            for (const QChar c : typed)
                timed([&] { QTest::keyClick(edit, c.toLatin1()); });
            firstLetterCpu.append(cpu.at(cpu.size() - typed.size()));
            for (qsizetype i = 0; i < typed.size(); ++i)
                timed([&] { QTest::keyClick(edit, Qt::Key_Backspace); });
        }
        const Percentiles w = percentiles(wall);
        const Percentiles c = percentiles(cpu);
        const Percentiles first = percentiles(firstLetterCpu);
        qInfo(
            "keystroke + window repaint, %lld keystrokes: wall median %.2f ms, p90 %.2f ms, max %.2f ms; "
            "cpu median %.2f ms, p90 %.2f ms, max %.2f ms; first letter (full search) cpu median %.2f ms, max %.2f ms",
            static_cast<long long>(wall.size()), w.median, w.p90, w.max, c.median, c.p90, c.max, first.median,
            first.max);
    }

    // The list alone repainted (what a keystroke repaints besides the search field).
    void repaintList()
    {
        QWidget* viewport = m_view->listView()->viewport();
        QBENCHMARK
        {
            viewport->repaint();
        }
    }

    // The filter alone, 10,000 prompts: folded copies searched case-sensitively (what the model does)...
    void filterFoldedCopies()
    {
        QList<QPair<QString, QString>> folded;
        for (const PromptSnippet& snippet : m_library->store->prompts())
            folded.append({ snippet.title.toCaseFolded(), snippet.body.toCaseFolded() });
        const QString query = u"straße"_s.toCaseFolded();
        int matches = 0;
        QBENCHMARK
        {
            matches = 0;
            for (const auto& [title, body] : folded)
                matches += PromptListModel::matches(title, body, query) ? 1 : 0;
        }
        QVERIFY(matches > 0);
    }

    // ...versus QString::contains with Qt::CaseInsensitive on the stored texts.
    void filterCaseInsensitiveContains()
    {
        const QString query = u"straße"_s;
        int matches = 0;
        QBENCHMARK
        {
            matches = 0;
            for (const PromptSnippet& snippet : m_library->store->prompts())
                matches += snippet.title.contains(query, Qt::CaseInsensitive)
                        || snippet.body.contains(query, Qt::CaseInsensitive)
                    ? 1
                    : 0;
        }
        QVERIFY(matches > 0);
    }
};

QTEST_MAIN(LibrarySearchBenchmark)
#include "bench_LibrarySearch.moc"
