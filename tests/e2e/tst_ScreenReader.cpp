// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DesktopSession.h"
#include "LibraryFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;
using Window = DesktopSession::Window;

// The real quillbox binary read and driven the way a screen reader does it: on a desktop of its own with the
// accessibility bus of at-spi2-core, a client of that bus (accessibility_walk.py on python3-pyatspi) finds each
// screen's controls by role and name and acts through the accessibility actions alone, with no pointer and no key.
// What the walk saw of each screen is printed and kept as walk-<screen>.txt beside the screenshots.
class tst_ScreenReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void everyScreenIsReadAndWorkedThroughAccessibility();
    void aGermanUserHearsGerman();

private:
    // Runs the walk's steps against the app; fails the test with what the walk said when a step fails.
    bool walk(const QString& screen, const QStringList& steps);
    QString waitForClipboard(const QString& expected);

    std::unique_ptr<DesktopSession> m_session;
};

#define E2E_WAIT_FOR(condition)                                                                                        \
    QVERIFY2(QTest::qWaitFor([&] { return static_cast<bool>(condition); }, DesktopSession::waitTimeoutMs),             \
             qPrintable(m_session->describe()))
#define E2E_VERIFY(condition) QVERIFY2((condition), qPrintable(m_session->describe()))

namespace {

const QString binary = QStringLiteral(QUILLBOX_BINARY);
const QString walker = QStringLiteral(ACCESSIBILITY_WALK);
const QString python = u"/usr/bin/python3"_s;

const QStringList builtInTitles { u"Review current changes"_s, u"Create an implementation plan"_s,
                                  u"Explain this code"_s, u"Fix and verify"_s, u"Draft a commit message"_s };

} // namespace

void tst_ScreenReader::initTestCase()
{
    for (const QString& tool :
         { u"Xvfb"_s, u"dbus-daemon"_s, u"xclip"_s, u"xwininfo"_s, u"xdotool"_s, u"xwd"_s, u"import"_s }) {
        QVERIFY2(!QStandardPaths::findExecutable(tool).isEmpty(),
                 qPrintable(tool + u" is not installed; scripts/install-deps.sh installs it"_s));
    }
    QVERIFY2(QFileInfo(u"/usr/libexec/at-spi-bus-launcher"_s).isExecutable(),
             "at-spi2-core is not installed; scripts/install-deps.sh installs it");
    QProcess check;
    check.start(python, { u"-c"_s, u"import pyatspi"_s });
    QVERIFY2(check.waitForFinished(ChildProcess::waitTimeoutMs) && check.exitCode() == 0,
             "python3-pyatspi is not installed for /usr/bin/python3; scripts/install-deps.sh installs it");
    QVERIFY2(QFileInfo(binary).isExecutable(), qPrintable(binary + u" has not been built"_s));
}

void tst_ScreenReader::init()
{
    const QString output = QStringLiteral(E2E_OUTPUT_DIR) + u'/' + QString::fromLatin1(QTest::currentTestFunction());
    m_session = std::make_unique<DesktopSession>(output);
    QString error;
    QVERIFY2(m_session->start(&error), qPrintable(error));
    QVERIFY2(m_session->startAccessibilityBus(&error), qPrintable(error));
}

void tst_ScreenReader::cleanup()
{
    if (m_session && QTest::currentTestFailed())
        qInfo("screen at the failure: %s", qPrintable(m_session->screenshot(u"failure"_s)));
    m_session.reset();
}

bool tst_ScreenReader::walk(const QString& screen, const QStringList& steps)
{
    QString output;
    QString errors;
    const int status = m_session->runClient(python, QStringList { walker, u"Quillbox"_s } + steps, &output, &errors);
    if (!output.isEmpty()) {
        qInfo("%s, as a screen reader finds it:\n%s", qPrintable(screen), qPrintable(output));
        QFile file(QDir(m_session->outputDirectory()).filePath(u"walk-%1.txt"_s.arg(screen)));
        if (file.open(QIODevice::WriteOnly))
            file.write(output.toUtf8());
    }
    m_session->screenshot(screen);
    if (status != 0)
        qWarning("the walk of %s ended with %d:\n%s", qPrintable(screen), status, qPrintable(errors));
    return status == 0;
}

QString tst_ScreenReader::waitForClipboard(const QString& expected)
{
    QString last;
    const bool copied = QTest::qWaitFor(
        [&] {
            const std::optional<QString> text = m_session->clipboardText();
            last = text.value_or(u"(nothing on the clipboard)"_s);
            return text.has_value() && last == expected;
        },
        DesktopSession::waitTimeoutMs);
    return copied ? expected : last;
}

void tst_ScreenReader::everyScreenIsReadAndWorkedThroughAccessibility()
{
    // No tray: the app shows its window at start, and it stays while the screen reader, which has no window of its
    // own, works in it.
    ChildProcess& app = m_session->launch();
    std::optional<Window> window;
    E2E_WAIT_FOR((window = m_session->mainWindow()).has_value() || !app.isRunning());
    E2E_VERIFY(window);
    std::optional<LibraryFile::Document> library;
    E2E_WAIT_FOR((library = LibraryFile::read(m_session->libraryFile())).has_value());
    QCOMPARE(library->titles(), builtInTitles);
    E2E_VERIFY(m_session->waitForStillPicture(window->id));

    // The library: the toolbar's buttons, the search field, and every prompt as a list item named by its title,
    // described with its variables and offering its actions. Copy through the action puts the body on the clipboard.
    QStringList steps { u"expect|frame|Quillbox"_s,       u"expect|push button|Toggle appearance"_s,
                        u"expect|push button|Settings"_s, u"expect|push button|New Prompt"_s,
                        u"expect|text|Search"_s,          u"expect|list|Prompts"_s };
    for (const QString& title : builtInTitles) {
        steps << u"expect|list item|"_s + title;
        steps << u"offers|list item|%1|Copy,Edit,Delete"_s.arg(title);
    }
    steps << u"describes|list item|Explain this code|2 variables"_s
          << u"describes|list item|Fix and verify|1 variable"_s << u"tree"_s
          << u"do|list item|Review current changes|Copy"_s;
    QVERIFY2(walk(u"library"_s, steps), qPrintable(m_session->describe()));
    const QString body = library->prompt(u"Review current changes"_s)->body;
    QCOMPARE(waitForClipboard(body), body);

    // The editor of a new prompt, opened by the toolbar button's action and left by its Cancel.
    QVERIFY2(walk(u"editor"_s,
                  { u"do|push button|New Prompt|Press"_s, u"expect|text|Name"_s, u"expect|text|Prompt content"_s,
                    u"expect|push button|Save"_s, u"expect|push button|Back"_s, u"tree"_s,
                    u"do|push button|Cancel|Press"_s, u"expect|list|Prompts"_s }),
             qPrintable(m_session->describe()));

    // The fill form of a prompt with variables: one field per variable, named by it.
    QVERIFY2(
        walk(u"fill-form"_s,
             { u"do|list item|Explain this code|Copy"_s, u"expect|text|file"_s, u"expect|text|topic"_s,
               u"expect|push button|Copy"_s, u"tree"_s, u"do|push button|Cancel|Press"_s, u"expect|list|Prompts"_s }),
        qPrintable(m_session->describe()));

    // Settings, and back with Done.
    QVERIFY2(walk(u"settings"_s,
                  { u"do|push button|Settings|Press"_s, u"expect|push button|Done"_s, u"expect|push button|Export…"_s,
                    u"tree"_s, u"do|push button|Done|Press"_s, u"expect|list|Prompts"_s }),
             qPrintable(m_session->describe()));

    // Delete through the row's action: the question is a dialog named by its title; its Delete button's action
    // deletes, and the toast saying so is announced once.
    QVERIFY2(
        walk(u"delete-dialog"_s,
             { u"listen"_s, u"do|list item|Draft a commit message|Delete"_s, u"expect|dialog|Delete Prompt?"_s,
               u"describes|dialog|Delete Prompt?|\u201CDraft a commit message\u201D"_s, u"expect|push button|Cancel"_s,
               u"tree"_s, u"do|push button|Delete|Press"_s, u"gone|dialog|Delete Prompt?"_s,
               u"gone|list item|Draft a commit message"_s, u"announced|Deleted"_s }),
        qPrintable(m_session->describe()));
    E2E_WAIT_FOR((library = LibraryFile::read(m_session->libraryFile())).has_value()
                 && !library->titles().contains(u"Draft a commit message"_s));
    QCOMPARE(library->titles(), builtInTitles.mid(0, 4));
    E2E_VERIFY(app.isRunning());
}

// A user whose language is German: the window, the row's actions, Settings, the delete dialog and the empty library
// speak German, as the screen reader reads them. The prompt itself is the user's own text and stays as written.
void tst_ScreenReader::aGermanUserHearsGerman()
{
    const QString title = u"Änderungen prüfen"_s;
    QVERIFY(QDir().mkpath(m_session->libraryDirectory()));
    const QJsonObject prompt { { u"id"_s, u"5E1F0C2B-7A4D-4E8B-9C3F-1D2E3F4A5B6C"_s },
                               { u"title"_s, title },
                               { u"body"_s, u"Prüfe {{datei}} gründlich."_s },
                               { u"createdAt"_s, 800000000.0 },
                               { u"updatedAt"_s, 800000000.0 } };
    QFile file(m_session->libraryFile());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(
        QJsonDocument(QJsonObject { { u"schemaVersion"_s, 2 }, { u"prompts"_s, QJsonArray { prompt } } }).toJson());
    file.close();

    QProcessEnvironment german;
    german.insert(u"LANG"_s, u"de_DE.UTF-8"_s);
    ChildProcess& app = m_session->launch(QString(), {}, german);
    std::optional<Window> window;
    E2E_WAIT_FOR((window = m_session->mainWindow()).has_value() || !app.isRunning());
    E2E_VERIFY(window);
    E2E_VERIFY(m_session->waitForStillPicture(window->id));

    // The library's controls by their German names; the row described with its variable, its actions (named alike in
    // every language) explained in German.
    QVERIFY2(
        walk(u"german-library"_s,
             { u"expect|push button|Erscheinungsbild wechseln"_s, u"expect|push button|Einstellungen"_s,
               u"expect|push button|Neuer Prompt"_s, u"expect|text|Suchen"_s, u"expect|list|Prompts"_s,
               u"describes|list item|%1|1 Variable"_s.arg(title), u"offers|list item|%1|Copy,Edit,Delete"_s.arg(title),
               u"explains|list item|%1|Copy|Variablen ausfüllen und kopieren"_s.arg(title),
               u"explains|list item|%1|Edit|Den Prompt bearbeiten"_s.arg(title),
               u"explains|list item|%1|Delete|Vor dem Löschen des Prompts nachfragen"_s.arg(title), u"tree"_s }),
        qPrintable(m_session->describe()));

    QVERIFY2(walk(u"german-settings"_s,
                  { u"do|push button|Einstellungen|Press"_s, u"expect|push button|Fertig"_s,
                    u"expect|push button|Quillbox beenden"_s, u"expect|push button|Importieren…"_s,
                    u"expect|push button|Exportieren…"_s, u"expect|check box|Bei Anmeldung starten"_s, u"tree"_s }),
             qPrintable(m_session->describe()));
    QVERIFY2(walk(u"german-settings-done"_s, { u"do|push button|Fertig|Press"_s, u"expect|list|Prompts"_s }),
             qPrintable(m_session->describe()));

    // Delete through the row's action: the question is a dialog named by its German title, the prompt in German
    // quotation marks. The walk ends with the dialog open, so the screenshot shows it.
    QVERIFY2(walk(u"german-delete-dialog"_s,
                  { u"do|list item|%1|Delete"_s.arg(title), u"expect|dialog|Prompt löschen?"_s,
                    u"describes|dialog|Prompt löschen?|\u201E%1\u201C Das kann nicht rückgängig gemacht werden."_s.arg(
                        title),
                    u"expect|push button|Abbrechen"_s, u"expect|push button|Löschen"_s, u"tree"_s }),
             qPrintable(m_session->describe()));

    // Its Löschen deletes; the toast says so in German, and the empty library has its German title.
    QVERIFY2(walk(u"german-empty-library"_s,
                  { u"listen"_s, u"do|push button|Löschen|Press"_s, u"gone|dialog|Prompt löschen?"_s,
                    u"announced|Gelöscht"_s, u"expect|label|Noch keine Prompts"_s,
                    u"expect|label|Klicken Sie oben rechts auf +, um einen anzulegen"_s, u"tree"_s }),
             qPrintable(m_session->describe()));
    std::optional<LibraryFile::Document> library;
    E2E_WAIT_FOR((library = LibraryFile::read(m_session->libraryFile())).has_value() && library->prompts.isEmpty());
    E2E_VERIFY(app.isRunning());
}

QTEST_MAIN(tst_ScreenReader)
#include "tst_ScreenReader.moc"
