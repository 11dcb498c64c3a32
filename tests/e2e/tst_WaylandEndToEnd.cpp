// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "LibraryFile.h"
#include "SwaySession.h"
#include "WindowLayout.h"
#include "support/UnprivilegedUser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QStandardPaths>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;
using View = SwaySession::View;

// The real quillbox binary in a Wayland session: headless sway, swaybar as the StatusNotifier host, sway's XWayland
// beside it, a private session bus and a temporary home. The app is clicked in the tray the way swaybar does it
// (Activate over the bus), clicked and typed at through a virtual pointer and keyboard, and read back from sway's
// window tree and the Wayland clipboard. Every test function starts from a fresh desktop and home.
class tst_WaylandEndToEnd : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void activationShowsTheNativeWindowAtTheIconAndARowClickCopies();
    void activationShowsTheWindowAgainAfterEveryWayOfLosingTheFocus();
    void toggleCommandOpensTheLibraryReadyToType();
    void rightClickOpensTheWindowAtTheIcon();
    void copyCommandTakesTheClipboardWithAndWithoutTheApp();
    void activationAtTheIconOfAHighDensityOutput();

private:
    ChildProcess* launchAndWaitForItem();
    // Activates the item as a click on the icon does and waits for the window to be shown with the keyboard focus.
    std::optional<View> showFromIcon(const QString& step);
    std::optional<View> waitForFocusedWindow();
    bool waitForNoWindow();
    // Saves a screenshot once the output no longer shows the window; false when it keeps showing it.
    bool screenshotOnceHidden(const QString& step);
    // The clipboard's text once it is `expected`, or what it holds when the wait gives up.
    QString waitForClipboard(const QString& expected);

    std::unique_ptr<SwaySession> m_session;
    // The output as showFromIcon() last saw it, with the window drawn.
    QByteArray m_shownPicture;
};

namespace {

// The clipboard keepers `quillbox copy` leaves behind (`quillbox --serve-clipboard`, from the session's copy of the
// binary or any other), whoever runs them.
QList<qint64> clipboardKeepers()
{
    QList<qint64> found;
    for (const QString& entry : QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isProcess = false;
        const qint64 pid = entry.toLongLong(&isProcess);
        QFile commandLine(u"/proc/%1/cmdline"_s.arg(entry));
        if (!isProcess || !commandLine.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> arguments = commandLine.readAll().split('\0');
        if (arguments.size() >= 2 && arguments.at(0).endsWith("/quillbox") && arguments.at(1) == "--serve-clipboard")
            found.append(pid);
    }
    return found;
}

} // namespace

#define E2E_WAIT_FOR(condition)                                                                                        \
    QVERIFY2(QTest::qWaitFor([&] { return static_cast<bool>(condition); }, SwaySession::waitTimeoutMs),                \
             qPrintable(m_session->describe()))
#define E2E_VERIFY(condition) QVERIFY2((condition), qPrintable(m_session->describe()))

namespace {

constexpr int timeoutMs = SwaySession::waitTimeoutMs;
const QString appId = u"io.github.quillbox"_s;

// swaybar draws the tray at the right end of its bar, at the top; a click there reports this point.
constexpr QPoint iconPoint(SwaySession::outputSize.width() - 12, 12);
// Somewhere on the workspace away from the window beside the icon.
constexpr QPoint elsewhere(200, 400);

// The popup takes an activation that comes this soon after it hid itself for the click that hid it, and stays hidden
// (PopupWindow::dismissTogglePeriodMilliseconds, 300 ms, with room to spare). Waiting longer only costs time: the
// hide has happened before it is seen.
constexpr int afterDismissalMs = 600;

// Beside the icon as the popup is on X11: right below the clicked point, across its column, on the output.
bool isAtTheIcon(const QRect& window)
{
    return window.top() > iconPoint.y() && window.top() <= iconPoint.y() + 24 && window.left() <= iconPoint.x()
        && iconPoint.x() <= window.right() && QRect(QPoint(), SwaySession::outputSize).contains(window);
}

} // namespace

void tst_WaylandEndToEnd::initTestCase()
{
    // The suite is part of the README's test command: a missing tool is a broken set-up, not a reason to pass.
    QStringList tools { u"sway"_s,     u"swaybar"_s, u"swaymsg"_s, u"Xwayland"_s,   u"wtype"_s,
                        u"wl-paste"_s, u"grim"_s,    u"xlogo"_s,   u"dbus-daemon"_s };
    if (UnprivilegedUser::isSwitching())
        tools.append(u"setpriv"_s);
    for (const QString& tool : tools) {
        QVERIFY2(!QStandardPaths::findExecutable(tool).isEmpty(),
                 qPrintable(tool + u" is not installed; scripts/install-deps.sh installs it"_s));
    }
    const QString waylandPlugin
        = QLibraryInfo::path(QLibraryInfo::PluginsPath) + u"/platforms/libqwayland-generic.so"_s;
    QVERIFY2(
        QFileInfo::exists(waylandPlugin),
        qPrintable(u"Qt's Wayland platform (%1) is not installed; scripts/install-deps.sh installs qt6-wayland"_s.arg(
            waylandPlugin)));
    QVERIFY2(QFileInfo(QStringLiteral(QUILLBOX_BINARY)).isExecutable(), QUILLBOX_BINARY " has not been built");
}

void tst_WaylandEndToEnd::init()
{
    const QString output
        = QStringLiteral(E2E_OUTPUT_DIR) + u"/wayland/"_s + QString::fromLatin1(QTest::currentTestFunction());
    m_session = std::make_unique<SwaySession>(output);
    qInfo("screenshots: %s", qPrintable(output));
    QString error;
    QVERIFY2(m_session->start(&error), qPrintable(error));
}

void tst_WaylandEndToEnd::cleanup()
{
    if (m_session && QTest::currentTestFailed())
        qInfo("screen at the failure: %s", qPrintable(m_session->screenshot(u"failure"_s)));
    m_session.reset();
}

ChildProcess* tst_WaylandEndToEnd::launchAndWaitForItem()
{
    ChildProcess& app = m_session->launchApp();
    (void)QTest::qWaitFor([&] { return !m_session->registeredItems().isEmpty() || !app.isRunning(); }, timeoutMs);
    return m_session->registeredItems().isEmpty() ? nullptr : &app;
}

std::optional<View> tst_WaylandEndToEnd::waitForFocusedWindow()
{
    std::optional<View> window;
    if (!QTest::qWaitFor([&] { return (window = m_session->appWindow()) && window->focused; }, timeoutMs))
        return std::nullopt;
    return window;
}

bool tst_WaylandEndToEnd::waitForNoWindow()
{
    return QTest::qWaitFor([&] { return !m_session->appWindow(); }, timeoutMs);
}

bool tst_WaylandEndToEnd::screenshotOnceHidden(const QString& step)
{
    // The window is out of sway's tree; the picture without it follows with the next frame.
    if (!m_session->waitForStillPicture(m_shownPicture))
        return false;
    qInfo("%s: %s", qPrintable(step), qPrintable(m_session->screenshot(step)));
    return true;
}

std::optional<View> tst_WaylandEndToEnd::showFromIcon(const QString& step)
{
    const QByteArray before = m_session->capture();
    QString error;
    if (!m_session->activateItem(iconPoint, &error)) {
        qWarning("%s", qPrintable(error));
        return std::nullopt;
    }
    std::optional<View> window = waitForFocusedWindow();
    // Mapped where sway puts a new window first, then moved beside the icon; the screenshot waits for the picture.
    if (!window
        || !QTest::qWaitFor([&] { return (window = m_session->appWindow()) && isAtTheIcon(window->rect); }, timeoutMs))
        return std::nullopt;
    const std::optional<QByteArray> picture = m_session->waitForStillPicture(before);
    if (!picture)
        return std::nullopt;
    m_shownPicture = *picture;
    qInfo("%s: %s", qPrintable(step), qPrintable(m_session->screenshot(step)));
    return window;
}

QString tst_WaylandEndToEnd::waitForClipboard(const QString& expected)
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

void tst_WaylandEndToEnd::activationShowsTheNativeWindowAtTheIconAndARowClickCopies()
{
    ChildProcess* app = launchAndWaitForItem();
    E2E_VERIFY(app);
    std::optional<LibraryFile::Document> library;
    E2E_WAIT_FOR((library = LibraryFile::read(m_session->libraryFile())).has_value());
    // With a tray, the icon is all there is at start.
    E2E_VERIFY(!m_session->appWindow());
    qInfo("icon in swaybar: %s", qPrintable(m_session->screenshot(u"icon-in-swaybar"_s)));

    const std::optional<View> window = showFromIcon(u"shown-at-the-icon"_s);
    E2E_VERIFY(window);
    // A native Wayland window, although sway's XWayland is there too (DISPLAY is set): the app's choice.
    QCOMPARE(window->shell, u"xdg_shell"_s);
    QCOMPARE(window->appId, appId);
    QCOMPARE(window->pid, app->pid());
    QCOMPARE(app->errorLineCount(u"quillbox-shell: window shown"_s), 1);

    // Nothing is on the clipboard until a prompt is copied; a click on the first row copies it.
    QVERIFY(!m_session->clipboardText());
    E2E_VERIFY(m_session->clickAt(window->rect.topLeft() + Layout::rowCopyArea(0)));
    const QString expected = library->prompt(u"Review current changes"_s)->body;
    QCOMPARE(waitForClipboard(expected), expected);
    qInfo("copied: %s", qPrintable(m_session->screenshot(u"copied"_s)));
    // "Close After Copying" is off by default: the window stays, in front.
    const std::optional<View> after = m_session->appWindow();
    E2E_VERIFY(after && after->focused);
    QVERIFY(app->isRunning());
}

void tst_WaylandEndToEnd::activationShowsTheWindowAgainAfterEveryWayOfLosingTheFocus()
{
    ChildProcess* app = launchAndWaitForItem();
    E2E_VERIFY(app);
    std::optional<LibraryFile::Document> library;
    E2E_WAIT_FOR((library = LibraryFile::read(m_session->libraryFile())).has_value());
    int shown = 0;
    const auto showAgain = [&](const QString& step) {
        QTest::qWait(afterDismissalMs);
        const bool ok = showFromIcon(step).has_value();
        if (ok)
            ++shown;
        return ok;
    };

    // A click on the empty workspace.
    E2E_VERIFY(showAgain(u"shown"_s));
    E2E_VERIFY(m_session->clickAt(elsewhere));
    E2E_VERIFY(waitForNoWindow());
    E2E_WAIT_FOR(m_session->focusedName() == u"workspace 1"_s);
    E2E_VERIFY(screenshotOnceHidden(u"hidden-by-a-click-on-the-workspace"_s));

    // Another program's window opens and takes the focus (an X11 one, through sway's XWayland).
    E2E_VERIFY(showAgain(u"shown-again"_s));
    E2E_VERIFY(m_session->swaymsg(u"exec xlogo"_s));
    E2E_WAIT_FOR(m_session->viewTitled(u"xlogo"_s).has_value());
    E2E_VERIFY(waitForNoWindow());
    E2E_VERIFY(screenshotOnceHidden(u"hidden-by-a-new-window"_s));

    // A click on that window.
    E2E_VERIFY(showAgain(u"shown-over-another-window"_s));
    E2E_VERIFY(m_session->clickAt(elsewhere));
    E2E_VERIFY(waitForNoWindow());
    E2E_WAIT_FOR(m_session->focusedName() == u"xlogo"_s);
    E2E_VERIFY(screenshotOnceHidden(u"hidden-by-a-click-on-another-window"_s));

    // The focus moved by the keyboard (a sway binding's focus command).
    E2E_VERIFY(showAgain(u"shown-once-more"_s));
    E2E_VERIFY(m_session->swaymsg(u"[title=\"^xlogo$\"] focus"_s));
    E2E_VERIFY(waitForNoWindow());
    E2E_VERIFY(screenshotOnceHidden(u"hidden-by-a-focus-command"_s));

    // A second click on the icon, and Escape.
    E2E_VERIFY(showAgain(u"shown-to-be-toggled"_s));
    E2E_VERIFY(m_session->activateItem(iconPoint));
    E2E_VERIFY(waitForNoWindow());
    E2E_VERIFY(showAgain(u"shown-for-escape"_s));
    E2E_VERIFY(m_session->keys({ u"-k"_s, u"Escape"_s }));
    E2E_VERIFY(waitForNoWindow());

    // After all that, shown once more and working: from the keyboard (Shift+Tab from the fresh library outlines the
    // first row), the second row copies.
    E2E_VERIFY(showAgain(u"shown-after-every-way"_s));
    E2E_VERIFY(m_session->keys({ u"-M"_s, u"shift"_s, u"-k"_s, u"Tab"_s, u"-m"_s, u"shift"_s }));
    E2E_VERIFY(m_session->keys({ u"-k"_s, u"Down"_s, u"-k"_s, u"Return"_s }));
    const QString expected = library->prompts.at(1).body;
    QCOMPARE(waitForClipboard(expected), expected);
    qInfo("copied: %s", qPrintable(m_session->screenshot(u"copied-after-every-way"_s)));
    QCOMPARE(app->errorLineCount(u"quillbox-shell: window shown"_s), shown);
    QVERIFY(app->isRunning());
}

void tst_WaylandEndToEnd::toggleCommandOpensTheLibraryReadyToType()
{
    // On sway the shortcut is a binding of the user's: `bindsym ... exec quillbox --toggle`. The app itself takes no
    // key: there is no portal, and an X11 grab through XWayland would see only keys typed into X11 windows.
    ChildProcess* app = launchAndWaitForItem();
    E2E_VERIFY(app);
    std::optional<LibraryFile::Document> library;
    E2E_WAIT_FOR((library = LibraryFile::read(m_session->libraryFile())).has_value());
    E2E_WAIT_FOR(app->errorLineCount(u"quillbox-shell: global shortcut not in effect"_s) == 1);

    const auto toggle = [&] {
        ChildProcess& command = m_session->launchApp({ u"--toggle"_s });
        return command.waitForExit(timeoutMs) && command.exitStatus() == QProcess::NormalExit
            && command.exitCode() == 0;
    };
    const QByteArray before = m_session->capture();
    E2E_VERIFY(toggle());
    const std::optional<View> window = waitForFocusedWindow();
    E2E_VERIFY(window);
    QCOMPARE(window->shell, u"xdg_shell"_s);
    const std::optional<QByteArray> shown = m_session->waitForStillPicture(before);
    E2E_VERIFY(shown);
    qInfo("shown by the command: %s", qPrintable(m_session->screenshot(u"shown-by-the-command"_s)));

    // Typed straight into the search field; Down outlines the first match, Return copies it.
    E2E_VERIFY(m_session->keys({ u"implementation"_s }));
    E2E_VERIFY(m_session->keys({ u"-k"_s, u"Down"_s }));
    E2E_VERIFY(m_session->waitForStillPicture(*shown));
    qInfo("typed and outlined: %s", qPrintable(m_session->screenshot(u"typed-and-outlined"_s)));
    E2E_VERIFY(m_session->keys({ u"-k"_s, u"Return"_s }));
    const QString expected = library->prompt(u"Create an implementation plan"_s)->body;
    QCOMPARE(waitForClipboard(expected), expected);

    // The command again hides the window; shown once more, Escape hides it.
    E2E_VERIFY(toggle());
    E2E_VERIFY(waitForNoWindow());
    E2E_VERIFY(toggle());
    E2E_VERIFY(waitForFocusedWindow());
    E2E_VERIFY(m_session->keys({ u"-k"_s, u"Escape"_s }));
    E2E_VERIFY(waitForNoWindow());
    // The copy outlives the window: the clipboard is served by the running app.
    QCOMPARE(m_session->clipboardText().value_or(QString()), expected);
    QVERIFY(app->isRunning());
}

void tst_WaylandEndToEnd::copyCommandTakesTheClipboardWithAndWithoutTheApp()
{
    // sway drops a clipboard request from a client without the focus, and Qt still reports the text as set: the
    // command has to take the clipboard another way, and say so only once it has.
    const auto rendered = [&](const QString& prompt) {
        int exitCode = -1;
        QString text = QString::fromUtf8(
            m_session->runTool(QStringLiteral(QUILLBOX_BINARY), { u"render"_s, prompt }, &exitCode));
        text.chop(1); // the line break render ends with
        return exitCode == 0 ? text : QString();
    };
    const auto copy = [&](const QString& prompt) {
        ChildProcess& command = m_session->launchApp({ u"copy"_s, prompt });
        return command.waitForExit(timeoutMs) && command.exitStatus() == QProcess::NormalExit
            && command.exitCode() == 0;
    };

    // No app runs: the command leaves a keeper that holds the clipboard until another program takes it.
    const QString first = rendered(u"1"_s);
    QVERIFY(!first.isEmpty());
    const QList<qint64> othersKeepers = clipboardKeepers();
    const auto ourKeepers = [&] {
        QList<qint64> ours = clipboardKeepers();
        ours.removeIf([&](qint64 pid) { return othersKeepers.contains(pid); });
        return ours;
    };
    E2E_VERIFY(copy(u"1"_s));
    QCOMPARE(m_session->clipboardText().value_or(QString()), first);
    QCOMPARE(ourKeepers().size(), 1);
    int exitCode = -1;
    m_session->runTool(u"wl-copy"_s, { u"taken by another program"_s }, &exitCode);
    QCOMPARE(exitCode, 0);
    QCOMPARE(waitForClipboard(u"taken by another program"_s), u"taken by another program"_s);
    E2E_WAIT_FOR(ourKeepers().isEmpty());

    // The app runs, and its window is not focused: it leaves the copy to the command, which takes it the same way.
    ChildProcess* app = launchAndWaitForItem();
    E2E_VERIFY(app);
    const QString second = rendered(u"2"_s);
    QVERIFY(!second.isEmpty() && second != first);
    E2E_VERIFY(copy(u"2"_s));
    QCOMPARE(m_session->clipboardText().value_or(QString()), second);
    E2E_WAIT_FOR(
        app->errorLineCount(
            u"quillbox-shell: copy request left to the command: no Wayland window can take the clipboard unfocused"_s)
        == 1);
}

void tst_WaylandEndToEnd::rightClickOpensTheWindowAtTheIcon()
{
    // swaybar draws no menus of items: on a right click it asks the item for its menu. A menu of the app's own has no
    // window of the app to hang from there, so the window itself opens, beside the click (Quit is in its Settings).
    ChildProcess* app = launchAndWaitForItem();
    E2E_VERIFY(app);
    const QByteArray before = m_session->capture();
    QString error;
    QVERIFY2(m_session->askItemForMenu(iconPoint, &error), qPrintable(error));
    std::optional<View> window = waitForFocusedWindow();
    E2E_VERIFY(window);
    E2E_WAIT_FOR((window = m_session->appWindow()) && isAtTheIcon(window->rect));
    E2E_VERIFY(m_session->waitForStillPicture(before));
    qInfo("opened by a right click: %s", qPrintable(m_session->screenshot(u"opened-by-a-right-click"_s)));
    // The window is the app's only one.
    int windowsOfTheApp = 0;
    for (const View& view : m_session->views())
        windowsOfTheApp += view.pid == app->pid() ? 1 : 0;
    E2E_VERIFY(windowsOfTheApp == 1);
}

void tst_WaylandEndToEnd::activationAtTheIconOfAHighDensityOutput()
{
    // At a scale of 2, swaybar still reports the click in layout coordinates, not in the output's pixels.
    const QString output = m_session->outputDirectory();
    m_session.reset();
    m_session = std::make_unique<SwaySession>(output, 2);
    QString error;
    QVERIFY2(m_session->start(&error), qPrintable(error));

    ChildProcess* app = launchAndWaitForItem();
    E2E_VERIFY(app);
    const std::optional<View> window = showFromIcon(u"shown-at-the-icon-at-scale-2"_s);
    E2E_VERIFY(window);
    QCOMPARE(window->rect.size(), QSize(460, 640));
}

QTEST_GUILESS_MAIN(tst_WaylandEndToEnd)
#include "tst_WaylandEndToEnd.moc"
