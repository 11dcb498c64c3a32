// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DesktopSession.h"
#include "DirectoryWatch.h"
#include "FileManagerStandIn.h"
#include "LibraryFile.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>
#include <QUuid>
#include <csignal>
#include <memory>
#include <sys/stat.h>

using namespace Qt::StringLiterals;
using Window = DesktopSession::Window;

// The real quillbox binary on a desktop of its own (Xvfb, trayer, a private session bus, a temporary home), driven
// the way a user drives it: clicks and keys through XTEST, the clipboard read back by another X client, files read
// back from disk. Every test function starts from a fresh desktop and a fresh home.
class tst_EndToEnd : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void firstStartDocksTheIconAndSeedsTheLibrary();
    void iconClickOpensTheWindowBesideItAndARowClickCopies();
    void variableFormCopiesTheTypedValues();
    void closeAfterCopyingHidesTheWindowAndReopensOnTheLibrary();
    void newPromptSurvivesQuitAndRestart();
    void sigtermInsideTheSaveDelayKeepsTheChange();
    void secondLaunchHandsOverWithoutTouchingTheLibrary();
    void corruptLibraryIsReportedAndKeptAside();
    void anotherProgramsWriteIsShownAndKept();
    void launchAtLoginWritesAndRemovesTheAutostartEntry();
    void showInFilesAsksTheFileManager();
    void globalShortcutOpensTheLibraryReadyToType();

private:
    std::optional<Window> launchAndWaitForIcon(ChildProcess** run = nullptr);
    std::optional<Window> openFromIcon(const Window& icon);
    // Through "Open Quillbox" in the icon's menu.
    std::optional<Window> openFromTrayMenu(const Window& icon);
    // Right-clicks the icon and clicks the menu item `item` (0 for the first) once the menu is up.
    bool chooseFromTrayMenu(const Window& icon, int item);
    std::optional<Window> waitForMainWindow();
    bool waitForNoMainWindow();
    // Points at `offset` in `window` and lets the hover effects settle, clicks, and waits for the picture the click
    // brings; nothing when the click changes nothing. What changes is then the click's doing, not the pointer's.
    std::optional<QByteArray> clickAndWaitForChange(const Window& window, const QPoint& offset);
    // The same for keys sent to the focused window.
    std::optional<QByteArray> keyAndWaitForChange(const Window& window, const QString& keys);
    // The clipboard's text once it is `expected`, or what it holds when the wait gives up.
    QString waitForClipboard(const QString& expected);

    std::unique_ptr<DesktopSession> m_session;
};

// Waits for `condition`, polling; on timeout fails with the desktop's state (the app's stderr, focus, window tree).
#define E2E_WAIT_FOR(condition)                                                                                        \
    QVERIFY2(QTest::qWaitFor([&] { return static_cast<bool>(condition); }, DesktopSession::waitTimeoutMs),             \
             qPrintable(m_session->describe()))
#define E2E_VERIFY(condition) QVERIFY2((condition), qPrintable(m_session->describe()))

namespace {

const QString binary = QStringLiteral(QUILLBOX_BINARY);
constexpr int timeoutMs = DesktopSession::waitTimeoutMs;

const QStringList builtInTitles { u"Review current changes"_s, u"Create an implementation plan"_s,
                                  u"Explain this code"_s, u"Fix and verify"_s, u"Draft a commit message"_s };

// Where things are inside the 460 x 640 window. The screens have a fixed layout; these follow from its measures.
namespace Layout {

// Library header: the toolbar (13 above, 38 high, 12 below) with three 30-point buttons 9 apart at 14 from the right
// edge, then the search card (38 high, 14 from the sides, 12 below).
constexpr int toolbarCentreY = 13 + 38 / 2;
constexpr QPoint settingsButton(460 - 14 - 30 - 9 - 30 / 2, toolbarCentreY);
constexpr QPoint searchField(200, 13 + 38 + 12 + 38 / 2);
// Below the header a 1-point divider, then the list: rows 80 high and 9 apart, the first 12 below the list's top,
// 13 from the sides. A row's delete button (28 wide) sits 9 from its right edge; most of the rest copies.
constexpr int firstRowTop = 13 + 38 + 12 + 38 + 12 + 1 + 12;
constexpr int rowSlot = 80 + 9;
constexpr QPoint rowCopyArea(int row)
{
    return { 200, firstRowTop + row * rowSlot + 80 / 2 };
}
constexpr QPoint rowDeleteButton(int row)
{
    return { 460 - 13 - 9 - 28 / 2, firstRowTop + row * rowSlot + 80 / 2 };
}

// Settings, with the fonts the project installs (DejaVu Sans): below the 60-point header and the 16-point margin,
// the "Appearance" card, then the "Behavior" card with its two switch rows, then the "Data" card whose first row
// ends in "Show in Files". The switches and the button sit at the right end of their rows.
constexpr QPoint launchAtLoginSwitch(398, 268);
constexpr QPoint closeAfterCopySwitch(398, 319);
constexpr QPoint showInFilesButton(358, 428);

} // namespace Layout

QPoint at(const Window& window, const QPoint& offset)
{
    return window.frame.topLeft() + offset;
}

std::optional<bool> storedCloseAfterCopy(const QString& settingsFile)
{
    if (!QFileInfo::exists(settingsFile))
        return std::nullopt;
    const QVariant value = QSettings(settingsFile, QSettings::IniFormat).value(u"closeAfterCopy"_s);
    return value.isValid() ? std::optional<bool>(value.toBool()) : std::nullopt;
}

// The unescaped arguments of a desktop entry's Exec value: the file format's string escapes first, then the Exec
// quoting rules (a double-quoted argument with \" \` \$ \\ inside).
QStringList execArguments(const QString& value)
{
    QString unescaped;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == u'\\' && i + 1 < value.size()) {
            const QChar next = value[++i];
            if (next == u's')
                unescaped += u' ';
            else if (next == u'n')
                unescaped += u'\n';
            else if (next == u't')
                unescaped += u'\t';
            else if (next == u'r')
                unescaped += u'\r';
            else if (next == u'\\')
                unescaped += u'\\';
            else
                unescaped += u'\\' + QString(next);
        } else {
            unescaped += value[i];
        }
    }
    QStringList arguments;
    QString current;
    bool quoted = false;
    bool inArgument = false;
    for (qsizetype i = 0; i < unescaped.size(); ++i) {
        const QChar c = unescaped[i];
        if (quoted) {
            if (c == u'\\' && i + 1 < unescaped.size())
                current += unescaped[++i];
            else if (c == u'"')
                quoted = false;
            else
                current += c;
        } else if (c == u'"') {
            quoted = true;
            inArgument = true;
        } else if (c == u' ') {
            if (inArgument)
                arguments.append(std::exchange(current, QString()));
            inArgument = false;
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (inArgument)
        arguments.append(current);
    return arguments;
}

QString desktopEntryValue(const QString& path, const QString& key)
{
    const QList<QByteArray> lines = LibraryFile::bytes(path).split('\n');
    for (const QByteArray& line : lines) {
        if (line.startsWith(key.toUtf8() + '='))
            return QString::fromUtf8(line.mid(key.size() + 1));
    }
    return QString();
}

struct FileIdentity
{
    ino_t inode = 0;
    qint64 modifiedNs = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

FileIdentity identityOf(const QString& path)
{
    struct stat status
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    return { status.st_ino, qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec };
}

} // namespace

void tst_EndToEnd::initTestCase()
{
    // The suite is part of the README's test command: a missing tool is a broken set-up, not a reason to pass.
    for (const QString& tool : { u"Xvfb"_s, u"dbus-daemon"_s, u"trayer"_s, u"xdotool"_s, u"xclip"_s, u"xwininfo"_s,
                                 u"xwd"_s, u"import"_s, u"desktop-file-validate"_s }) {
        QVERIFY2(!QStandardPaths::findExecutable(tool).isEmpty(),
                 qPrintable(tool + u" is not installed; scripts/install-deps.sh installs it"_s));
    }
    QVERIFY2(QFileInfo(binary).isExecutable(), qPrintable(binary + u" has not been built"_s));
}

void tst_EndToEnd::globalShortcutOpensTheLibraryReadyToType()
{
    // The private session bus has no portal: the shortcut is a key grab on the X server.
    ChildProcess* app = nullptr;
    const std::optional<Window> icon = launchAndWaitForIcon(&app);
    E2E_VERIFY(icon);
    std::optional<LibraryFile::Document> library;
    E2E_WAIT_FOR((library = LibraryFile::read(m_session->libraryFile())).has_value());
    E2E_WAIT_FOR(app->errorLineCount(u"quillbox-shell: global shortcut active"_s) == 1);
    E2E_VERIFY(!m_session->mainWindow());

    // From whatever has the keyboard (here the root window), the default shortcut.
    m_session->key(u"ctrl+alt+space"_s);
    const std::optional<Window> window = waitForMainWindow();
    E2E_VERIFY(window);
    E2E_WAIT_FOR(m_session->focusedWindow() == window->id);
    E2E_VERIFY(m_session->waitForStillPicture(window->id));
    m_session->screenshot(u"shown-by-shortcut"_s);

    // Typed straight into the search field; Down outlines the first match, Return copies it.
    m_session->type(u"implementation"_s);
    const QString expected = library->prompt(u"Create an implementation plan"_s)->body;
    m_session->key(u"Down"_s);
    E2E_VERIFY(m_session->waitForStillPicture(window->id));
    m_session->screenshot(u"typed-and-outlined"_s);
    m_session->key(u"Return"_s);
    QCOMPARE(waitForClipboard(expected), expected);

    // The shortcut again hides the window; Escape does too once it is back.
    m_session->key(u"ctrl+alt+space"_s);
    E2E_VERIFY(waitForNoMainWindow());
    m_session->key(u"ctrl+alt+space"_s);
    const std::optional<Window> again = waitForMainWindow();
    E2E_VERIFY(again);
    E2E_WAIT_FOR(m_session->focusedWindow() == again->id);
    m_session->key(u"Escape"_s);
    E2E_VERIFY(waitForNoMainWindow());
    E2E_VERIFY(app->isRunning());
}

void tst_EndToEnd::init()
{
    const QString output = QStringLiteral(E2E_OUTPUT_DIR) + u'/' + QString::fromLatin1(QTest::currentTestFunction());
    m_session = std::make_unique<DesktopSession>(output);
    qInfo("screenshots: %s", qPrintable(output));

    QString error;
    QVERIFY2(m_session->start(&error), qPrintable(error));
    m_session->startTray();
    E2E_WAIT_FOR(m_session->trayIsUp() || !m_session->trayIsRunning());
    E2E_VERIFY(m_session->trayIsUp());
}

void tst_EndToEnd::cleanup()
{
    if (m_session && QTest::currentTestFailed())
        qInfo("screen at the failure: %s", qPrintable(m_session->screenshot(u"failure"_s)));
    m_session.reset();
}

std::optional<Window> tst_EndToEnd::launchAndWaitForIcon(ChildProcess** run)
{
    ChildProcess& app = m_session->launch();
    if (run)
        *run = &app;
    // Docking takes a few steps (reparenting, moving, mapping, the first paint); a click sent before the last one is
    // lost or lands beside the icon. The icon is ready when it has kept its place across two looks and is drawn.
    std::optional<Window> icon;
    std::optional<Window> previous;
    const bool docked = QTest::qWaitFor(
        [&] {
            const std::optional<Window> now = m_session->trayIcon();
            const bool settled = now && previous && now->id == previous->id && now->frame == previous->frame
                && m_session->waitForStillPicture(now->id) && m_session->trayIcon() == now;
            previous = now;
            if (settled)
                icon = now;
            return settled || !app.isRunning();
        },
        timeoutMs);
    return docked ? icon : std::nullopt;
}

std::optional<Window> tst_EndToEnd::waitForMainWindow()
{
    std::optional<Window> window;
    if (!QTest::qWaitFor([&] { return (window = m_session->mainWindow()).has_value(); }, timeoutMs))
        return std::nullopt;
    return window;
}

bool tst_EndToEnd::waitForNoMainWindow()
{
    return QTest::qWaitFor([&] { return !m_session->mainWindow().has_value(); }, timeoutMs);
}

std::optional<Window> tst_EndToEnd::openFromIcon(const Window& icon)
{
    m_session->click(icon.frame.center());
    return waitForMainWindow();
}

std::optional<QByteArray> tst_EndToEnd::clickAndWaitForChange(const Window& window, const QPoint& offset)
{
    m_session->moveMouse(at(window, offset));
    const std::optional<QByteArray> before = m_session->waitForStillPicture(window.id);
    if (!before)
        return std::nullopt;
    m_session->click(at(window, offset));
    return m_session->waitForStillPicture(window.id, *before);
}

std::optional<QByteArray> tst_EndToEnd::keyAndWaitForChange(const Window& window, const QString& keys)
{
    const std::optional<QByteArray> before = m_session->waitForStillPicture(window.id);
    if (!before)
        return std::nullopt;
    m_session->key(keys);
    return m_session->waitForStillPicture(window.id, *before);
}

bool tst_EndToEnd::chooseFromTrayMenu(const Window& icon, int item)
{
    m_session->click(icon.frame.center(), 3);
    std::optional<Window> menu;
    if (!QTest::qWaitFor([&] { return (menu = m_session->menuWindow()).has_value(); }, timeoutMs))
        return false;
    m_session->screenshot(u"tray-menu"_s);
    // Two items of equal height: "Open Quillbox", then "Quit Quillbox".
    m_session->click(QPoint(menu->frame.center().x(), menu->frame.top() + menu->frame.height() * (2 * item + 1) / 4));
    return true;
}

std::optional<Window> tst_EndToEnd::openFromTrayMenu(const Window& icon)
{
    if (!chooseFromTrayMenu(icon, 0))
        return std::nullopt;
    return waitForMainWindow();
}

QString tst_EndToEnd::waitForClipboard(const QString& expected)
{
    QString last;
    const bool copied = QTest::qWaitFor(
        [&] {
            const std::optional<QString> text = m_session->clipboardText();
            last = text.value_or(u"(nothing on the clipboard)"_s);
            return text.has_value() && last == expected;
        },
        timeoutMs);
    return copied ? expected : last;
}

void tst_EndToEnd::firstStartDocksTheIconAndSeedsTheLibrary()
{
    ChildProcess* app = nullptr;
    const std::optional<Window> icon = launchAndWaitForIcon(&app);
    E2E_VERIFY(icon);
    // Docked in the panel at the top right of the screen.
    E2E_VERIFY(QRect(QPoint(), DesktopSession::screenSize).contains(icon->frame));
    QVERIFY(icon->frame.top() < 24 && icon->frame.left() >= DesktopSession::screenSize.width() - 100);
    // With a tray, the icon is all that shows at start.
    E2E_VERIFY(!m_session->mainWindow());
    m_session->screenshot(u"icon-docked"_s);

    // The first start writes the five built-in prompts at once, before anything is edited.
    std::optional<LibraryFile::Document> library;
    E2E_WAIT_FOR((library = LibraryFile::read(m_session->libraryFile())).has_value());
    QCOMPARE(library->schemaVersion, 2);
    QCOMPARE(library->titles(), builtInTitles);
    QSet<QString> ids;
    for (const LibraryFile::Prompt& prompt : library->prompts) {
        QVERIFY(!prompt.body.trimmed().isEmpty());
        QVERIFY2(!QUuid::fromString(prompt.id).isNull(), qPrintable(prompt.id));
        ids.insert(prompt.id);
    }
    QCOMPARE(ids.size(), builtInTitles.size());
    QVERIFY(app->isRunning());
}

void tst_EndToEnd::iconClickOpensTheWindowBesideItAndARowClickCopies()
{
    const std::optional<Window> icon = launchAndWaitForIcon();
    E2E_VERIFY(icon);
    std::optional<LibraryFile::Document> library;
    E2E_WAIT_FOR((library = LibraryFile::read(m_session->libraryFile())).has_value());

    const std::optional<Window> popup = openFromIcon(*icon);
    E2E_VERIFY(popup);
    // Right below the icon (the tray is at the top edge), across the icon's column, on the screen.
    E2E_VERIFY(popup->frame.top() > icon->frame.bottom() && popup->frame.top() <= icon->frame.bottom() + 10);
    E2E_VERIFY(popup->frame.left() <= icon->frame.center().x() && icon->frame.center().x() <= popup->frame.right());
    E2E_VERIFY(QRect(QPoint(), DesktopSession::screenSize).contains(popup->frame));
    E2E_VERIFY(m_session->waitForStillPicture(popup->id));
    m_session->screenshot(u"window-open"_s);

    // Nothing is on the clipboard until a prompt is copied.
    QVERIFY(!m_session->clipboardText());
    m_session->click(at(*popup, Layout::rowCopyArea(0)));
    const QString expected = library->prompt(u"Review current changes"_s)->body;
    QCOMPARE(waitForClipboard(expected), expected);
    m_session->screenshot(u"copied"_s);
    // "Close After Copying" is off by default: the window stays.
    E2E_VERIFY(m_session->mainWindow());
}

void tst_EndToEnd::variableFormCopiesTheTypedValues()
{
    const std::optional<Window> icon = launchAndWaitForIcon();
    E2E_VERIFY(icon);
    std::optional<LibraryFile::Document> library;
    E2E_WAIT_FOR((library = LibraryFile::read(m_session->libraryFile())).has_value());
    const QString body = library->prompt(u"Explain this code"_s)->body;
    QVERIFY(body.contains(u"{{file}}"_s) && body.contains(u"{{topic}}"_s));

    const std::optional<Window> popup = openFromIcon(*icon);
    E2E_VERIFY(popup);

    const std::optional<QByteArray> form = clickAndWaitForChange(*popup, Layout::rowCopyArea(2));
    E2E_VERIFY(form);
    m_session->screenshot(u"fill-form"_s);

    // The first field has the focus; Tab leads to the second.
    m_session->type(u"src/main.cpp"_s);
    m_session->key(u"Tab"_s);
    m_session->type(u"the event loop"_s);
    E2E_VERIFY(m_session->waitForStillPicture(popup->id, *form));
    m_session->screenshot(u"fill-form-filled"_s);
    // Choosing the prompt copied nothing; Copy does.
    QVERIFY(!m_session->clipboardText());

    m_session->key(u"ctrl+Return"_s);
    QString expected = body;
    expected.replace(u"{{file}}"_s, u"src/main.cpp"_s).replace(u"{{topic}}"_s, u"the event loop"_s);
    QCOMPARE(waitForClipboard(expected), expected);
    m_session->screenshot(u"copied"_s);
}

void tst_EndToEnd::closeAfterCopyingHidesTheWindowAndReopensOnTheLibrary()
{
    const std::optional<Window> icon = launchAndWaitForIcon();
    E2E_VERIFY(icon);
    std::optional<LibraryFile::Document> library;
    E2E_WAIT_FOR((library = LibraryFile::read(m_session->libraryFile())).has_value());

    std::optional<Window> popup = openFromIcon(*icon);
    E2E_VERIFY(popup);

    // The gear opens the settings; the switch turns "Close After Copying" on and stores it at once.
    E2E_VERIFY(clickAndWaitForChange(*popup, Layout::settingsButton));
    m_session->screenshot(u"settings"_s);
    QCOMPARE(storedCloseAfterCopy(m_session->settingsFile()).value_or(false), false);
    E2E_VERIFY(clickAndWaitForChange(*popup, Layout::closeAfterCopySwitch));
    E2E_WAIT_FOR(storedCloseAfterCopy(m_session->settingsFile()) == true);
    m_session->screenshot(u"close-after-copying-on"_s);

    // Escape leaves the settings; a copy from the library hides the window.
    E2E_VERIFY(keyAndWaitForChange(*popup, u"Escape"_s));
    m_session->click(at(*popup, Layout::rowCopyArea(0)));
    const QString firstBody = library->prompts.at(0).body;
    QCOMPARE(waitForClipboard(firstBody), firstBody);
    E2E_VERIFY(waitForNoMainWindow());
    m_session->screenshot(u"hidden-after-copy"_s);

    // A copy from the fill form hides the window too, and the next opening shows the library, not the form: a click
    // on the second row copies that row.
    popup = openFromIcon(*icon);
    E2E_VERIFY(popup);
    E2E_VERIFY(clickAndWaitForChange(*popup, Layout::rowCopyArea(2)));
    m_session->type(u"a.cpp"_s);
    m_session->key(u"Tab"_s);
    m_session->type(u"errors"_s);
    m_session->key(u"ctrl+Return"_s);
    QString rendered = library->prompts.at(2).body;
    rendered.replace(u"{{file}}"_s, u"a.cpp"_s).replace(u"{{topic}}"_s, u"errors"_s);
    QCOMPARE(waitForClipboard(rendered), rendered);
    E2E_VERIFY(waitForNoMainWindow());

    popup = openFromIcon(*icon);
    E2E_VERIFY(popup);
    E2E_VERIFY(m_session->waitForStillPicture(popup->id));
    m_session->screenshot(u"reopened-on-library"_s);
    m_session->click(at(*popup, Layout::rowCopyArea(1)));
    const QString secondBody = library->prompts.at(1).body;
    QCOMPARE(waitForClipboard(secondBody), secondBody);
    E2E_VERIFY(waitForNoMainWindow());
}

void tst_EndToEnd::newPromptSurvivesQuitAndRestart()
{
    const QString title = u"Summarize the release notes"_s;
    const QString body = u"List the user-visible changes since the last tag, grouped by area."_s;

    ChildProcess* app = nullptr;
    std::optional<Window> icon = launchAndWaitForIcon(&app);
    E2E_VERIFY(icon);
    E2E_WAIT_FOR(LibraryFile::read(m_session->libraryFile()).has_value());
    std::optional<Window> popup = openFromIcon(*icon);
    E2E_VERIFY(popup);

    // Ctrl+N opens the editor on the name; Tab leads to the content; Ctrl+S saves.
    const std::optional<QByteArray> editor = keyAndWaitForChange(*popup, u"ctrl+n"_s);
    E2E_VERIFY(editor);
    m_session->screenshot(u"editor"_s);
    m_session->type(title);
    m_session->key(u"Tab"_s);
    m_session->type(body);
    E2E_VERIFY(m_session->waitForStillPicture(popup->id, *editor));
    m_session->screenshot(u"editor-filled"_s);
    E2E_VERIFY(keyAndWaitForChange(*popup, u"ctrl+s"_s));
    m_session->screenshot(u"saved"_s);

    // "Quit Quillbox" in the icon's menu.
    E2E_VERIFY(chooseFromTrayMenu(*icon, 1));
    E2E_VERIFY(app->waitForExit(timeoutMs));
    QCOMPARE(app->exitStatus(), QProcess::NormalExit);
    QCOMPARE(app->exitCode(), 0);

    const std::optional<LibraryFile::Document> library = LibraryFile::read(m_session->libraryFile());
    QVERIFY(library);
    QCOMPARE(library->prompts.size(), builtInTitles.size() + 1);
    const std::optional<LibraryFile::Prompt> added = library->prompt(title);
    QVERIFY2(added, qPrintable(library->titles().join(u", "_s)));
    QCOMPARE(added->body, body);

    // A new start lists it: searching for its title leaves it alone in the first row, and a click copies it.
    icon = launchAndWaitForIcon();
    E2E_VERIFY(icon);
    popup = openFromIcon(*icon);
    E2E_VERIFY(popup);
    const std::optional<QByteArray> searching = clickAndWaitForChange(*popup, Layout::searchField);
    E2E_VERIFY(searching);
    m_session->type(u"release notes"_s);
    E2E_VERIFY(m_session->waitForStillPicture(popup->id, *searching));
    m_session->screenshot(u"found-after-restart"_s);
    m_session->click(at(*popup, Layout::rowCopyArea(0)));
    QCOMPARE(waitForClipboard(body), body);
}

void tst_EndToEnd::sigtermInsideTheSaveDelayKeepsTheChange()
{
    ChildProcess* app = nullptr;
    const std::optional<Window> icon = launchAndWaitForIcon(&app);
    E2E_VERIFY(icon);
    std::optional<LibraryFile::Document> library;
    E2E_WAIT_FOR((library = LibraryFile::read(m_session->libraryFile())).has_value());
    const std::optional<Window> popup = openFromIcon(*icon);
    E2E_VERIFY(popup);
    E2E_VERIFY(m_session->waitForStillPicture(popup->id));

    // From now on the app serves the clipboard, so reading it is a round trip through the app's event queue: once it
    // is answered, the keys sent before it have been taken in.
    m_session->click(at(*popup, Layout::rowCopyArea(1)));
    QCOMPARE(waitForClipboard(library->prompts.at(1).body), library->prompts.at(1).body);

    // Delete the first prompt (its delete button, then Return confirms) and send SIGTERM right after, while the save
    // still waits out its delay. When the machine is too slow for that and the delayed save lands first, the next
    // prompt is deleted and the attempt repeated.
    QStringList deletedIds;
    bool signalledInsideDelay = false;
    for (int attempt = 0; attempt < 3 && !signalledInsideDelay; ++attempt) {
        const QByteArray onDisk = LibraryFile::bytes(m_session->libraryFile());
        deletedIds.append(LibraryFile::read(m_session->libraryFile())->prompts.at(0).id);
        E2E_VERIFY(clickAndWaitForChange(*popup, Layout::rowDeleteButton(0)));
        if (attempt == 0)
            m_session->screenshot(u"delete-confirmation"_s);
        m_session->key(u"Return"_s);
        // The first read is answered in the same pass over the app's X events that takes in the Return; the second
        // one after it, when the Return has been delivered and the deletion is waiting to be saved.
        m_session->clipboardText();
        m_session->clipboardText();
        if (LibraryFile::bytes(m_session->libraryFile()) == onDisk) {
            QVERIFY(app->signal(SIGTERM));
            signalledInsideDelay = true;
        } else {
            qInfo("attempt %d: the delayed save was written before SIGTERM could be sent; trying again", attempt + 1);
        }
    }
    if (!signalledInsideDelay)
        QVERIFY(app->signal(SIGTERM));

    E2E_VERIFY(app->waitForExit(timeoutMs));
    QCOMPARE(app->exitStatus(), QProcess::NormalExit);
    QCOMPARE(app->exitCode(), 0);
    const std::optional<LibraryFile::Document> after = LibraryFile::read(m_session->libraryFile());
    QVERIFY(after);
    QCOMPARE(after->prompts.size(), builtInTitles.size() - deletedIds.size());
    for (const LibraryFile::Prompt& prompt : after->prompts)
        QVERIFY2(!deletedIds.contains(prompt.id), qPrintable(prompt.title));

    if (!signalledInsideDelay)
        QSKIP("Every delayed save reached the disk before SIGTERM could be sent; the machine is too slow to show "
              "the write on termination (the deletions were still all kept).");
}

void tst_EndToEnd::secondLaunchHandsOverWithoutTouchingTheLibrary()
{
    ChildProcess* first = nullptr;
    const std::optional<Window> icon = launchAndWaitForIcon(&first);
    E2E_VERIFY(icon);
    E2E_WAIT_FOR(LibraryFile::read(m_session->libraryFile()).has_value());
    E2E_VERIFY(!m_session->mainWindow());
    const FileIdentity before = identityOf(m_session->libraryFile());

    // From here on, any process that opens, writes, replaces or removes anything in the library folder shows up.
    DirectoryWatch watch(m_session->libraryDirectory());
    QVERIFY(watch.isValid());

    ChildProcess& second = m_session->launch();
    E2E_VERIFY(second.waitForExit(timeoutMs));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);

    // The running one shows its window, beside its icon.
    const std::optional<Window> popup = waitForMainWindow();
    E2E_VERIFY(popup);
    E2E_VERIFY(popup->frame.top() > icon->frame.bottom() && popup->frame.top() <= icon->frame.bottom() + 10);
    E2E_VERIFY(m_session->waitForStillPicture(popup->id));
    m_session->screenshot(u"shown-for-the-second-launch"_s);

    const QStringList events = watch.takeEvents();
    QVERIFY2(events.isEmpty(), qPrintable(events.join(u'\n')));
    QVERIFY(identityOf(m_session->libraryFile()) == before);
    QVERIFY(first->isRunning());
}

void tst_EndToEnd::corruptLibraryIsReportedAndKeptAside()
{
    const QByteArray corrupt = "{\"prompts\": [ {\"title\": \"half a libr";
    QVERIFY(QDir().mkpath(m_session->libraryDirectory()));
    QFile file(m_session->libraryFile());
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(corrupt) == corrupt.size());
    file.close();

    const std::optional<Window> icon = launchAndWaitForIcon();
    E2E_VERIFY(icon);
    // Reading it wrote nothing.
    QCOMPARE(LibraryFile::bytes(m_session->libraryFile()), corrupt);

    // The alert comes with the window. Its message ("The selected file is not a valid Quillbox document.") is only
    // pixels to an outside observer: the screenshot shows it; the title is what is checked.
    const std::optional<Window> popup = openFromIcon(*icon);
    E2E_VERIFY(popup);
    std::optional<Window> alert;
    E2E_WAIT_FOR((alert = m_session->windowNamed(u"Unable to Read the Library"_s)).has_value());
    E2E_VERIFY(m_session->waitForStillPicture(alert->id));
    m_session->screenshot(u"alert"_s);
    m_session->focusWindow(alert->id);
    // OK (Escape) closes it; the built-in prompts are listed in their order. With no window manager to hand the focus
    // back, it goes to the root window when the alert closes, and the popup, like a menu, may hide itself for that:
    // the wait is over once it has either gone or kept the focus. "Open Quillbox" in the icon's menu brings it back
    // (a click on the icon right after the popup hid itself would count as the click that closed it).
    m_session->key(u"Escape"_s);
    E2E_WAIT_FOR(!m_session->windowNamed(u"Unable to Read the Library"_s).has_value());
    std::optional<Window> window;
    E2E_WAIT_FOR(!(window = m_session->mainWindow()) || m_session->focusedWindow() == window->id);
    if (!window)
        window = openFromTrayMenu(*icon);
    E2E_VERIFY(window);
    E2E_VERIFY(m_session->waitForStillPicture(window->id));
    m_session->screenshot(u"built-in-prompts"_s);
    m_session->click(at(*window, Layout::rowCopyArea(4)));
    std::optional<QString> copied;
    E2E_WAIT_FOR((copied = m_session->clipboardText()).value_or(QString()).startsWith(u"Write a concise commit"_s));
    QCOMPARE(LibraryFile::bytes(m_session->libraryFile()), corrupt);

    // An edit (deleting the first prompt) writes the library; the unreadable bytes are kept beside it first.
    E2E_VERIFY(clickAndWaitForChange(*window, Layout::rowDeleteButton(0)));
    m_session->key(u"Return"_s);
    std::optional<LibraryFile::Document> library;
    E2E_WAIT_FOR((library = LibraryFile::read(m_session->libraryFile())).has_value());
    QCOMPARE(library->titles(), builtInTitles.mid(1));

    const QStringList kept
        = QDir(m_session->libraryDirectory()).entryList({ u"prompts.json.unreadable-*"_s }, QDir::Files);
    QCOMPARE(kept.size(), 1);
    QCOMPARE(LibraryFile::bytes(QDir(m_session->libraryDirectory()).filePath(kept.constFirst())), corrupt);
}

// An editor or a sync tool replaces the library by rename while the app runs: the app shows the new version, and its
// own next change keeps it (before, that change wrote the app's old copy over it).
void tst_EndToEnd::anotherProgramsWriteIsShownAndKept()
{
    const std::optional<Window> icon = launchAndWaitForIcon();
    E2E_VERIFY(icon);
    std::optional<LibraryFile::Document> library;
    E2E_WAIT_FOR((library = LibraryFile::read(m_session->libraryFile())).has_value());

    // A prompt put first by another program, written beside the file and renamed over it.
    QJsonDocument json = QJsonDocument::fromJson(LibraryFile::bytes(m_session->libraryFile()));
    QJsonObject root = json.object();
    QJsonArray prompts = root.value(u"prompts"_s).toArray();
    prompts.prepend(QJsonObject { { u"id"_s, u"0B0E5C3A-9D5E-4C1B-8F3A-2B7C6D5E4F30"_s },
                                  { u"title"_s, u"Written elsewhere"_s },
                                  { u"body"_s, u"Added by another program while Quillbox ran."_s },
                                  { u"createdAt"_s, 800000000.0 },
                                  { u"updatedAt"_s, 800000000.0 } });
    root.insert(u"prompts"_s, prompts);
    const QString swap = m_session->libraryDirectory() + u"/.prompts.json.swp"_s;
    QFile file(swap);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(root).toJson());
    file.close();
    QVERIFY(::rename(QFile::encodeName(swap).constData(), QFile::encodeName(m_session->libraryFile()).constData())
            == 0);

    // The first row is the new prompt: a click on it copies its body.
    const std::optional<Window> popup = openFromIcon(*icon);
    E2E_VERIFY(popup);
    E2E_VERIFY(m_session->waitForStillPicture(popup->id));
    std::optional<QString> copied;
    const auto firstRowCopies = [&] {
        m_session->click(at(*popup, Layout::rowCopyArea(0)));
        return QTest::qWaitFor(
            [&] { return (copied = m_session->clipboardText()).value_or(QString()).startsWith(u"Added by another"_s); },
            2000);
    };
    E2E_WAIT_FOR(firstRowCopies());
    m_session->screenshot(u"reloaded"_s);

    // The app's own change (deleting the first built-in prompt) is written over the new version, not over its old copy.
    std::optional<Window> window = m_session->mainWindow();
    if (!window)
        window = openFromIcon(*icon);
    E2E_VERIFY(window);
    E2E_VERIFY(clickAndWaitForChange(*window, Layout::rowDeleteButton(1)));
    m_session->key(u"Return"_s);
    E2E_WAIT_FOR((library = LibraryFile::read(m_session->libraryFile())).has_value()
                 && library->titles().size() == builtInTitles.size());
    QCOMPARE(library->titles(), QStringList { u"Written elsewhere"_s } + builtInTitles.mid(1));
}

void tst_EndToEnd::launchAtLoginWritesAndRemovesTheAutostartEntry()
{
    const std::optional<Window> icon = launchAndWaitForIcon();
    E2E_VERIFY(icon);
    std::optional<Window> popup = openFromIcon(*icon);
    E2E_VERIFY(popup);
    E2E_VERIFY(clickAndWaitForChange(*popup, Layout::settingsButton));
    QVERIFY(!QFileInfo::exists(m_session->autostartFile()));

    E2E_VERIFY(clickAndWaitForChange(*popup, Layout::launchAtLoginSwitch));
    E2E_WAIT_FOR(QFileInfo::exists(m_session->autostartFile()));
    m_session->screenshot(u"launch-at-login-on"_s);

    // A valid entry, by the reference validator.
    int exitCode = -1;
    const QByteArray complaints
        = m_session->runTool(u"desktop-file-validate"_s, { m_session->autostartFile() }, &exitCode);
    QVERIFY2(exitCode == 0 && !complaints.contains("error"),
             qPrintable(QString::fromUtf8(complaints + "\n" + LibraryFile::bytes(m_session->autostartFile()))));

    // Its Exec names this binary, and running it does what a login would: with Quillbox already running, the new
    // process hands over (exit 0) and the running one shows its window.
    const QStringList exec = execArguments(desktopEntryValue(m_session->autostartFile(), u"Exec"_s));
    QVERIFY2(!exec.isEmpty(), qPrintable(QString::fromUtf8(LibraryFile::bytes(m_session->autostartFile()))));
    QCOMPARE(QFileInfo(exec.constFirst()).canonicalFilePath(), QFileInfo(binary).canonicalFilePath());

    E2E_VERIFY(keyAndWaitForChange(*popup, u"Escape"_s));
    m_session->click(icon->frame.center());
    E2E_VERIFY(waitForNoMainWindow());
    ChildProcess& login = m_session->launch(exec.constFirst(), exec.mid(1));
    E2E_VERIFY(login.waitForExit(timeoutMs));
    QCOMPARE(login.exitCode(), 0);
    popup = waitForMainWindow();
    E2E_VERIFY(popup);

    // Switched off, the entry is gone.
    E2E_VERIFY(clickAndWaitForChange(*popup, Layout::settingsButton));
    E2E_VERIFY(clickAndWaitForChange(*popup, Layout::launchAtLoginSwitch));
    E2E_WAIT_FOR(!QFileInfo::exists(m_session->autostartFile()));
    m_session->screenshot(u"launch-at-login-off"_s);
}

void tst_EndToEnd::showInFilesAsksTheFileManager()
{
    FileManagerStandIn fileManager;
    QString error;
    QVERIFY2(fileManager.serveOn(m_session->busAddress(), &error), qPrintable(error));

    const std::optional<Window> icon = launchAndWaitForIcon();
    E2E_VERIFY(icon);
    const std::optional<Window> popup = openFromIcon(*icon);
    E2E_VERIFY(popup);
    E2E_VERIFY(clickAndWaitForChange(*popup, Layout::settingsButton));
    m_session->screenshot(u"settings"_s);

    m_session->click(at(*popup, Layout::showInFilesButton));
    E2E_WAIT_FOR(!fileManager.showItemsCalls().isEmpty());
    const FileManagerStandIn::Call call = fileManager.showItemsCalls().constFirst();
    const QString uri = QString::fromUtf8(QUrl::fromLocalFile(m_session->libraryFile()).toEncoded());
    QCOMPARE(call.uris, QStringList { uri });
    QCOMPARE(call.startupId, QString());
    QCOMPARE(fileManager.showItemsCalls().size(), 1);
}

QTEST_GUILESS_MAIN(tst_EndToEnd)
#include "tst_EndToEnd.moc"
