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

using namespace Qt::StringLiterals;

namespace {

constexpr int libraryPrompts = 10000;

QList<PromptSnippet> largeLibrary()
{
    static const QStringList words {u"review"_s, u"diff"_s, u"plan"_s,    u"explain"_s, u"code"_s,  u"test"_s,
                                    u"commit"_s, u"fix"_s,  u"verify"_s,  u"summary"_s, u"risk"_s,  u"Äpfel"_s,
                                    u"naïve"_s,  u"file"_s, u"{{file}}"_s, u"Straße"_s,  u"query"_s, u"design"_s};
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
        m_view = std::make_unique<LibraryView>(m_library->store.get(), AppearanceMode::system, LibraryView::Callbacks {});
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
        QBENCHMARK {
            QTest::keyClick(edit, key.toLatin1());
            viewport->repaint();
            m_view->repaint();
            QTest::keyClick(edit, Qt::Key_Backspace);
        }
    }

    // The same, timed one keystroke at a time so the slowest one shows (the 16 ms budget is per keystroke).
    void keystrokeWorstCase()
    {
        QLineEdit* edit = m_view->searchField()->lineEdit();
        const QString typed = u"review diff"_s;
        QList<qint64> nanoseconds;
        for (int round = 0; round < 10; ++round) {
            edit->clear();
            QCoreApplication::processEvents();
            for (const QChar c : typed) {
                QElapsedTimer timer;
                timer.start();
                QTest::keyClick(edit, c.toLatin1());
                m_view->repaint();
                nanoseconds.append(timer.nsecsElapsed());
            }
        }
        std::sort(nanoseconds.begin(), nanoseconds.end());
        const auto ms = [](qint64 ns) { return static_cast<double>(ns) / 1e6; };
        qInfo("keystroke + window repaint over %lld keystrokes: median %.2f ms, 90th percentile %.2f ms, max %.2f ms",
              static_cast<long long>(nanoseconds.size()), ms(nanoseconds.at(nanoseconds.size() / 2)),
              ms(nanoseconds.at(nanoseconds.size() * 9 / 10)), ms(nanoseconds.constLast()));
    }

    // The filter alone, 10,000 prompts: folded copies searched case-sensitively (what the model does)...
    void filterFoldedCopies()
    {
        QList<QPair<QString, QString>> folded;
        for (const PromptSnippet& snippet : m_library->store->prompts())
            folded.append({snippet.title.toCaseFolded(), snippet.body.toCaseFolded()});
        const QString query = u"straße"_s.toCaseFolded();
        int matches = 0;
        QBENCHMARK {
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
        QBENCHMARK {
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
