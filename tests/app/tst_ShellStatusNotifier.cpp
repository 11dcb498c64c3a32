// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "X11Probe.h"
#include "support/ChildProcess.h"
#include "support/HungService.h"
#include "support/PrivateSessionBus.h"
#include "support/SandboxHome.h"
#include "support/StatusNotifierHostStandIn.h"
#include "support/XvfbServer.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The real quillbox binary on an X server of its own with a StatusNotifier tray on a private session bus: the
// watcher and host of the test (StatusNotifierHostStandIn) register the app's item, click it and read its menu the
// way panels do. Also start-up against services on the bus that own their names and never answer.
class tst_ShellStatusNotifier : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void activateTogglesThePopupNextToThePoint_data();
    void activateTogglesThePopupNextToThePoint();
    void menuOffersOpenAndQuit();
    void contextMenuOpensTheMenuAtThePoint();
    void hungServiceDoesNotHoldUpTheStart_data();
    void hungServiceDoesNotHoldUpTheStart();
};

namespace {

const QString binary = QStringLiteral(QUILLBOX_BINARY);
constexpr int timeoutMs = ChildProcess::waitTimeoutMs;
const QSize mainWindowSize(460, 640);
const QRect screen(0, 0, 1024, 768);
const QString windowPainted = u"quillbox-shell: window painted"_s;
const QString windowShown = u"quillbox-shell: window shown"_s;

// An X server, a session bus, and on demand a StatusNotifier tray and Quillbox runs, all stopped when it goes away.
class Desktop
{
public:
    Desktop()
        : m_probe(std::make_unique<X11Probe>(m_x.display()))
    {
    }

    bool isRunning() const { return m_x.isRunning() && m_probe->isConnected() && m_bus.isRunning(); }
    QString busAddress() const { return m_bus.address(); }

    StatusNotifierHostStandIn& startTray()
    {
        m_tray = std::make_unique<StatusNotifierHostStandIn>(m_bus.address());
        return *m_tray;
    }

    ChildProcess& launch()
    {
        QProcessEnvironment environment = m_home.environment(m_x);
        environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, m_bus.address());
        m_runs.push_back(std::make_unique<ChildProcess>(binary, QStringList(), environment));
        return *m_runs.back();
    }

    StatusNotifierHostStandIn& tray() { return *m_tray; }
    // The item the tray registered, once there is one.
    QString registeredItem()
    {
        return m_tray && !m_tray->registeredItems().isEmpty() ? m_tray->registeredItems().constFirst() : QString();
    }

    X11Probe::Window mainWindow()
    {
        return find([](const X11Probe::Window& w) { return w.frame.size() == mainWindowSize; });
    }
    // A mapped window of Quillbox that is not the main window: the menu.
    X11Probe::Window menu()
    {
        return find(
            [](const X11Probe::Window& w) { return w.frame.size() != mainWindowSize && w.frame.height() > 20; });
    }

    X11Probe& probe() { return *m_probe; }
    const XvfbServer& x() const { return m_x; }

    QString describe()
    {
        QString text = u"mapped windows of Quillbox:\n"_s;
        for (const X11Probe::Window& window : m_probe->windows()) {
            if (window.viewable && window.windowClass == u"Quillbox")
                text += u"  %1x%2+%3+%4\n"_s.arg(window.frame.width())
                            .arg(window.frame.height())
                            .arg(window.frame.x())
                            .arg(window.frame.y());
        }
        if (m_tray)
            text += u"registered items: %1\n"_s.arg(m_tray->registeredItems().join(u", "_s));
        for (const auto& run : m_runs)
            text += u"quillbox running: %1, stderr:\n%2\n"_s.arg(run->isRunning()).arg(run->errorOutput());
        return text;
    }

private:
    template <typename Predicate> X11Probe::Window find(Predicate matches)
    {
        for (const X11Probe::Window& window : m_probe->windows()) {
            if (window.windowClass == u"Quillbox" && window.viewable && window.depth == 0 && matches(window))
                return window;
        }
        return X11Probe::Window();
    }

    // Declared in start order: destroyed (stopped) in reverse.
    XvfbServer m_x { screen.size() };
    std::unique_ptr<X11Probe> m_probe;
    PrivateSessionBus m_bus;
    SandboxHome m_home;
    std::unique_ptr<StatusNotifierHostStandIn> m_tray;
    std::vector<std::unique_ptr<ChildProcess>> m_runs;
};

// Starts the app with a tray and waits until the tray shows its item: registered, and the app says so.
QString launchWithTray(Desktop& desktop, ChildProcess** run = nullptr)
{
    StatusNotifierHostStandIn& tray = desktop.startTray();
    if (!tray.isRunning())
        return QString();
    ChildProcess& quillbox = desktop.launch();
    if (run)
        *run = &quillbox;
    if (!QTest::qWaitFor(
            [&] {
                return !desktop.registeredItem().isEmpty()
                    && quillbox.errorLineCount(u"quillbox-shell: tray available"_s) == 1;
            },
            timeoutMs))
        return QString();
    return desktop.registeredItem();
}

} // namespace

void tst_ShellStatusNotifier::initTestCase()
{
    for (const QString& tool : { u"Xvfb"_s, u"dbus-daemon"_s, QString::fromLatin1(HungService::python) }) {
        QVERIFY2(ChildProcess::isInstalled(tool), qPrintable(tool + u" is missing: run scripts/install-deps.sh"_s));
    }
}

void tst_ShellStatusNotifier::activateTogglesThePopupNextToThePoint_data()
{
    // Where the host was clicked, and which edge of the screen its panel is on.
    QTest::addColumn<QPoint>("click");
    QTest::addColumn<bool>("panelAtTop");
    QTest::newRow("top right, as on most panels") << QPoint(1000, 12) << true;
    QTest::newRow("top, middle of the screen") << QPoint(500, 12) << true;
    QTest::newRow("bottom left") << QPoint(20, 755) << false;
}

void tst_ShellStatusNotifier::activateTogglesThePopupNextToThePoint()
{
    QFETCH(QPoint, click);
    QFETCH(bool, panelAtTop);
    Desktop desktop;
    QVERIFY(desktop.isRunning());
    ChildProcess* quillbox = nullptr;
    const QString item = launchWithTray(desktop, &quillbox);
    QVERIFY2(!item.isEmpty(), qPrintable(desktop.describe()));
    // With a tray, nothing but the icon shows at start.
    QVERIFY2(desktop.mainWindow().id == XCB_WINDOW_NONE, qPrintable(desktop.describe()));
    QCOMPARE(quillbox->errorLineCount(windowShown), 0);

    QVERIFY(desktop.tray().activate(item, click.x(), click.y()).ok);
    X11Probe::Window popup;
    QTRY_VERIFY2_WITH_TIMEOUT((popup = desktop.mainWindow()).id != XCB_WINDOW_NONE, qPrintable(desktop.describe()),
                              timeoutMs);
    // Beside the click, on the panel's side of it, across its column, inside the screen: the host's point is used.
    const QRect frame = popup.frame;
    if (panelAtTop)
        QVERIFY2(frame.top() > click.y() && frame.top() <= click.y() + 20, qPrintable(desktop.describe()));
    else
        QVERIFY2(frame.bottom() < click.y() && frame.bottom() >= click.y() - 20, qPrintable(desktop.describe()));
    QVERIFY2(frame.left() <= click.x() && click.x() <= frame.right(), qPrintable(desktop.describe()));
    QVERIFY(screen.contains(frame));
    // The frameless popup, as with an XEmbed tray: Motif hints with the decorations flag (2) and no decorations.
    const QList<quint32> hints = desktop.probe().values(popup.id, "_MOTIF_WM_HINTS");
    QVERIFY(hints.size() >= 3 && (hints[0] & 2) && hints[2] == 0);

    // The second click closes it.
    QVERIFY(desktop.tray().activate(item, click.x(), click.y()).ok);
    QTRY_VERIFY2_WITH_TIMEOUT(desktop.mainWindow().id == XCB_WINDOW_NONE, qPrintable(desktop.describe()), timeoutMs);
    QVERIFY(quillbox->isRunning());
}

void tst_ShellStatusNotifier::menuOffersOpenAndQuit()
{
    Desktop desktop;
    QVERIFY(desktop.isRunning());
    ChildProcess* quillbox = nullptr;
    const QString item = launchWithTray(desktop, &quillbox);
    QVERIFY2(!item.isEmpty(), qPrintable(desktop.describe()));

    QString error;
    const QList<StatusNotifierHostStandIn::MenuEntry> entries = desktop.tray().menu(item, &error);
    QVERIFY2(entries.size() == 2, qPrintable(error));
    QCOMPARE(entries[0].label, u"Open Quillbox"_s);
    QCOMPARE(entries[1].label, u"Quit Quillbox"_s);

    QVERIFY(desktop.tray().clickMenuEntry(item, entries[0].id).ok);
    QTRY_VERIFY2_WITH_TIMEOUT(desktop.mainWindow().id != XCB_WINDOW_NONE, qPrintable(desktop.describe()), timeoutMs);

    QVERIFY(desktop.tray().clickMenuEntry(item, entries[1].id).ok);
    QVERIFY2(quillbox->waitForExit(), qPrintable(desktop.describe()));
    QCOMPARE(quillbox->exitStatus(), QProcess::NormalExit);
    QCOMPARE(quillbox->exitCode(), 0);
}

// For hosts that draw no menu of their own (swaybar asks the app for it with ContextMenu).
void tst_ShellStatusNotifier::contextMenuOpensTheMenuAtThePoint()
{
    Desktop desktop;
    QVERIFY(desktop.isRunning());
    ChildProcess* quillbox = nullptr;
    const QString item = launchWithTray(desktop, &quillbox);
    QVERIFY2(!item.isEmpty(), qPrintable(desktop.describe()));

    const QPoint click(700, 15);
    QVERIFY(desktop.tray().contextMenu(item, click.x(), click.y()).ok);
    X11Probe::Window menu;
    QTRY_VERIFY2_WITH_TIMEOUT((menu = desktop.menu()).id != XCB_WINDOW_NONE, qPrintable(desktop.describe()), timeoutMs);
    QCOMPARE(menu.frame.topLeft(), click);

    // Its lower item quits, as in the XEmbed tray's menu.
    desktop.x().query(u"xdotool"_s,
                      { u"mousemove"_s, QString::number(menu.frame.center().x()),
                        QString::number(menu.frame.top() + menu.frame.height() * 3 / 4), u"click"_s, u"1"_s });
    QVERIFY2(quillbox->waitForExit(), qPrintable(desktop.describe()));
    QCOMPARE(quillbox->exitCode(), 0);
}

void tst_ShellStatusNotifier::hungServiceDoesNotHoldUpTheStart_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("StatusNotifier watcher") << u"org.kde.StatusNotifierWatcher"_s;
    QTest::newRow("desktop portal") << u"org.freedesktop.portal.Desktop"_s;
}

// A service that owns its name on the bus and never answers (hung, or stopped in a debugger): D-Bus callers wait
// 25 s for their reply. The app must come up, and hand over to a later launch, long before any of its calls to that
// service could have timed out. The test gives up after hungCallMs / 2.
void tst_ShellStatusNotifier::hungServiceDoesNotHoldUpTheStart()
{
    QFETCH(QString, name);
    constexpr int hungCallMs = 25000;
    Desktop desktop;
    QVERIFY(desktop.isRunning());
    HungService hung(desktop.busAddress(), name);
    QVERIFY2(hung.isRunning(), qPrintable(hung.errorOutput()));

    ChildProcess& first = desktop.launch();
    QTRY_VERIFY2_WITH_TIMEOUT(first.errorLineCount(windowPainted) == 1, qPrintable(desktop.describe()), hungCallMs / 2);
    QCOMPARE(first.errorLineCount(windowShown), 1);

    ChildProcess& second = desktop.launch();
    QVERIFY2(second.waitForExit(hungCallMs / 2), qPrintable(desktop.describe()));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QTRY_VERIFY2_WITH_TIMEOUT(first.errorLineCount(windowShown) == 2, qPrintable(desktop.describe()), hungCallMs / 2);
    QVERIFY(desktop.mainWindow().id != XCB_WINDOW_NONE);
    QVERIFY(hung.isRunning());
}

QTEST_GUILESS_MAIN(tst_ShellStatusNotifier)
#include "tst_ShellStatusNotifier.moc"
