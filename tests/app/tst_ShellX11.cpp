// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "X11Probe.h"
#include "support/ChildProcess.h"
#include "support/PanelContrast.h"
#include "support/SandboxHome.h"
#include "support/XvfbServer.h"

#include <QImage>
#include <QTest>

using namespace Qt::StringLiterals;

// The real quillbox binary on a real X server (Xvfb, no window manager), with and without a system tray (trayer,
// an XEmbed tray host). Windows are looked at over xcb; clicks and focus changes are real X events (xdotool).
class tst_ShellX11 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void iconDocksInTheTrayAndTogglesThePopupBelowIt();
    void popupHidesWhenAnotherApplicationIsActivated();
    void withoutTrayAnOrdinaryWindowShowsAndALaterTrayGetsTheIcon();
    void secondLaunchOpensThePopupNextToTheIcon();
    void quitInTheTrayMenuEndsTheApp();
    void toggleCommandStartsShowsAndHides();
    void iconStandsOutOnABlackOrWhitePanel_data();
    void iconStandsOutOnABlackOrWhitePanel();
    void lateTrayHidesTheUntouchedWindow_data();
    void lateTrayHidesTheUntouchedWindow();
};

namespace {

const QString binary = QStringLiteral(QUILLBOX_BINARY);
constexpr int timeoutMs = ChildProcess::waitTimeoutMs;
const QSize mainWindowSize(460, 640);
const QRect screen(0, 0, 1024, 768);

// One X server with, on demand, a tray and Quillbox runs, all stopped (by pid) when it goes away.
class Desktop
{
public:
    Desktop()
        : m_probe(std::make_unique<X11Probe>(m_x.display()))
    {
    }

    bool isRunning() const { return m_x.isRunning() && m_probe->isConnected(); }

    // trayer docked at the top right, 100 x 24 pixels; `options` added to its command line.
    void startTray(const QStringList& options = {})
    {
        m_tray = std::make_unique<ChildProcess>(u"trayer"_s,
                                                QStringList { u"--edge"_s, u"top"_s, u"--align"_s, u"right"_s,
                                                              u"--widthtype"_s, u"pixel"_s, u"--width"_s, u"100"_s,
                                                              u"--heighttype"_s, u"pixel"_s, u"--height"_s, u"24"_s }
                                                    + options,
                                                m_x.environment());
    }
    bool trayIsUp() { return !panel().frame.isEmpty(); }

    ChildProcess& launch(const QStringList& arguments = {})
    {
        m_runs.push_back(std::make_unique<ChildProcess>(binary, arguments, m_home.environment(m_x)));
        return *m_runs.back();
    }

    // Quillbox's icon inside trayer's panel, or an empty rect while it is not docked.
    QRect dockedIcon()
    {
        const QList<X11Probe::Window> windows = m_probe->windows();
        const X11Probe::Window tray = panel(windows);
        for (const X11Probe::Window& window : windows) {
            if (isOurs(window) && window.viewable && hasAncestor(windows, window, tray.id))
                return window.frame;
        }
        return QRect();
    }

    // The mapped popup or window of Quillbox (the tray icon and menus are smaller).
    X11Probe::Window mainWindow()
    {
        for (const X11Probe::Window& window : m_probe->windows()) {
            if (isOurs(window) && window.viewable && window.frame.size() == mainWindowSize)
                return window;
        }
        return X11Probe::Window();
    }

    // A mapped window of Quillbox that is neither the icon nor the main window: the tray menu.
    QRect menu()
    {
        const QRect icon = dockedIcon();
        for (const X11Probe::Window& window : m_probe->windows()) {
            if (isOurs(window) && window.viewable && window.frame != icon && window.frame.size() != mainWindowSize
                && window.frame.height() > 20 && window.depth == 0)
                return window.frame;
        }
        return QRect();
    }

    X11Probe& probe() { return *m_probe; }
    const XvfbServer& x() const { return m_x; }

    void click(const QPoint& point, int button = 1)
    {
        m_x.query(u"xdotool"_s,
                  { u"mousemove"_s, QString::number(point.x()), QString::number(point.y()), u"click"_s,
                    QString::number(button) });
    }

    // What a failed wait should show: the mapped windows, the focus, and what the tray and the apps said.
    QString describe()
    {
        QString text = u"mapped windows:\n"_s;
        for (const X11Probe::Window& window : m_probe->windows()) {
            if (window.viewable)
                text += u"  %1%2 \"%3\" (%4 %5) %6x%7+%8+%9\n"_s.arg(QString(window.depth * 2, u' '))
                            .arg(window.id, 0, 16)
                            .arg(window.name, window.instance, window.windowClass)
                            .arg(window.frame.width())
                            .arg(window.frame.height())
                            .arg(window.frame.x())
                            .arg(window.frame.y());
        }
        text += u"focus: %1\n"_s.arg(m_probe->focus(), 0, 16);
        if (m_tray)
            text += u"trayer running: %1, stderr: %2\n"_s.arg(m_tray->isRunning()).arg(m_tray->errorOutput());
        for (const auto& run : m_runs)
            text += u"quillbox running: %1, stderr:\n%2\n"_s.arg(run->isRunning()).arg(run->errorOutput());
        return text;
    }

private:
    static bool isOurs(const X11Probe::Window& window) { return window.windowClass == u"Quillbox"; }

    X11Probe::Window panel() { return panel(m_probe->windows()); }
    static X11Probe::Window panel(const QList<X11Probe::Window>& windows)
    {
        for (const X11Probe::Window& window : windows) {
            if (window.instance == u"panel" && window.windowClass == u"trayer" && window.viewable)
                return window;
        }
        return X11Probe::Window();
    }

    static bool hasAncestor(const QList<X11Probe::Window>& windows, const X11Probe::Window& window,
                            xcb_window_t ancestor)
    {
        for (xcb_window_t parent = window.parent; parent != XCB_WINDOW_NONE && ancestor != XCB_WINDOW_NONE;) {
            if (parent == ancestor)
                return true;
            const auto found = std::find_if(windows.cbegin(), windows.cend(),
                                            [parent](const X11Probe::Window& w) { return w.id == parent; });
            parent = found == windows.cend() ? xcb_window_t(XCB_WINDOW_NONE) : found->parent;
        }
        return false;
    }

    // Declared in start order: destroyed (stopped) in reverse.
    XvfbServer m_x { screen.size() };
    std::unique_ptr<X11Probe> m_probe;
    SandboxHome m_home;
    std::unique_ptr<ChildProcess> m_tray;
    std::vector<std::unique_ptr<ChildProcess>> m_runs;
};

} // namespace

void tst_ShellX11::initTestCase()
{
    for (const QString& tool : { u"Xvfb"_s, u"trayer"_s, u"xdotool"_s, u"xlogo"_s }) {
        if (!ChildProcess::isInstalled(tool))
            QSKIP(qPrintable(tool + u" is not installed (scripts/install-deps.sh installs it)"_s));
    }
}

void tst_ShellX11::iconDocksInTheTrayAndTogglesThePopupBelowIt()
{
    Desktop desktop;
    QVERIFY(desktop.isRunning());
    desktop.startTray();
    QTRY_VERIFY2_WITH_TIMEOUT(desktop.trayIsUp(), qPrintable(desktop.describe()), timeoutMs);
    ChildProcess& quillbox = desktop.launch();

    QRect icon;
    QTRY_VERIFY2_WITH_TIMEOUT(!(icon = desktop.dockedIcon()).isEmpty(), qPrintable(desktop.describe()), timeoutMs);
    // With a tray, nothing but the icon shows at start.
    QVERIFY2(desktop.mainWindow().id == XCB_WINDOW_NONE, qPrintable(desktop.describe()));

    // Two clicks on one spot in quick succession make a double click, which is not a toggle: the clicks land a
    // few pixels apart, as a user's separate clicks do.
    desktop.click(icon.center() - QPoint(icon.width() / 3, 0));
    X11Probe::Window popup;
    QTRY_VERIFY2_WITH_TIMEOUT((popup = desktop.mainWindow()).id != XCB_WINDOW_NONE, qPrintable(desktop.describe()),
                              timeoutMs);
    // Below the icon (the tray is at the top edge), across the icon's column, inside the screen.
    QVERIFY2(popup.frame.top() > icon.bottom() && popup.frame.top() <= icon.bottom() + 10,
             qPrintable(desktop.describe()));
    QVERIFY(popup.frame.left() <= icon.center().x() && icon.center().x() <= popup.frame.right());
    QVERIFY(screen.contains(popup.frame));
    // A frameless utility window: Motif hints with the decorations flag (2) and no decorations.
    QVERIFY(desktop.probe().atomNames(popup.id, "_NET_WM_WINDOW_TYPE").contains(u"_NET_WM_WINDOW_TYPE_UTILITY"));
    const QList<quint32> hints = desktop.probe().values(popup.id, "_MOTIF_WM_HINTS");
    QVERIFY(hints.size() >= 3 && (hints[0] & 2) && hints[2] == 0);

    desktop.click(icon.center() + QPoint(icon.width() / 3, 0));
    QTRY_VERIFY2_WITH_TIMEOUT(desktop.mainWindow().id == XCB_WINDOW_NONE, qPrintable(desktop.describe()), timeoutMs);
    QVERIFY(quillbox.isRunning());
}

void tst_ShellX11::popupHidesWhenAnotherApplicationIsActivated()
{
    Desktop desktop;
    QVERIFY(desktop.isRunning());
    desktop.startTray();
    QTRY_VERIFY2_WITH_TIMEOUT(desktop.trayIsUp(), qPrintable(desktop.describe()), timeoutMs);
    ChildProcess& quillbox = desktop.launch();
    QRect icon;
    QTRY_VERIFY2_WITH_TIMEOUT(!(icon = desktop.dockedIcon()).isEmpty(), qPrintable(desktop.describe()), timeoutMs);
    desktop.click(icon.center());
    X11Probe::Window popup;
    QTRY_VERIFY2_WITH_TIMEOUT((popup = desktop.mainWindow()).id != XCB_WINDOW_NONE, qPrintable(desktop.describe()),
                              timeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(desktop.probe().focus(), popup.id, timeoutMs);

    ChildProcess other(u"xlogo"_s, { u"-geometry"_s, u"100x100+10+600"_s }, desktop.x().environment());
    X11Probe::Window logo;
    QTRY_VERIFY2_WITH_TIMEOUT(
        [&] {
            for (const X11Probe::Window& window : desktop.probe().windows()) {
                if (window.windowClass == u"XLogo" && window.viewable)
                    logo = window;
            }
            return logo.id != XCB_WINDOW_NONE;
        }(),
        qPrintable(desktop.describe()), timeoutMs);
    desktop.x().query(u"xdotool"_s, { u"windowfocus"_s, QString::number(logo.id) });

    QTRY_VERIFY2_WITH_TIMEOUT(desktop.mainWindow().id == XCB_WINDOW_NONE, qPrintable(desktop.describe()), timeoutMs);
    QVERIFY(quillbox.isRunning());
}

void tst_ShellX11::withoutTrayAnOrdinaryWindowShowsAndALaterTrayGetsTheIcon()
{
    Desktop desktop;
    QVERIFY(desktop.isRunning());
    ChildProcess& quillbox = desktop.launch();

    X11Probe::Window window;
    QTRY_VERIFY2_WITH_TIMEOUT((window = desktop.mainWindow()).id != XCB_WINDOW_NONE, qPrintable(desktop.describe()),
                              timeoutMs);
    const QStringList types = desktop.probe().atomNames(window.id, "_NET_WM_WINDOW_TYPE");
    QVERIFY(types.contains(u"_NET_WM_WINDOW_TYPE_NORMAL"));
    QVERIFY(!types.contains(u"_NET_WM_WINDOW_TYPE_UTILITY"));
    QCOMPARE(window.name, u"Quillbox"_s);
    const QList<quint32> hints = desktop.probe().values(window.id, "_MOTIF_WM_HINTS");
    QVERIFY(hints.size() < 3 || !(hints[0] & 2) || hints[2] != 0);

    // The panel starts after the app (as at login): the icon appears without a restart.
    desktop.startTray();
    QTRY_VERIFY2_WITH_TIMEOUT(!desktop.dockedIcon().isEmpty(), qPrintable(desktop.describe()), timeoutMs);
    QVERIFY(quillbox.isRunning());
}

void tst_ShellX11::secondLaunchOpensThePopupNextToTheIcon()
{
    Desktop desktop;
    QVERIFY(desktop.isRunning());
    desktop.startTray();
    QTRY_VERIFY2_WITH_TIMEOUT(desktop.trayIsUp(), qPrintable(desktop.describe()), timeoutMs);
    ChildProcess& quillbox = desktop.launch();
    QRect icon;
    QTRY_VERIFY2_WITH_TIMEOUT(!(icon = desktop.dockedIcon()).isEmpty(), qPrintable(desktop.describe()), timeoutMs);
    QVERIFY(desktop.mainWindow().id == XCB_WINDOW_NONE);

    ChildProcess& second = desktop.launch();
    QVERIFY(second.waitForExit());
    QCOMPARE(second.exitCode(), 0);

    X11Probe::Window popup;
    QTRY_VERIFY2_WITH_TIMEOUT((popup = desktop.mainWindow()).id != XCB_WINDOW_NONE, qPrintable(desktop.describe()),
                              timeoutMs);
    QVERIFY2(popup.frame.top() > icon.bottom() && popup.frame.top() <= icon.bottom() + 10,
             qPrintable(desktop.describe()));
    QVERIFY(quillbox.isRunning());
}

void tst_ShellX11::quitInTheTrayMenuEndsTheApp()
{
    Desktop desktop;
    QVERIFY(desktop.isRunning());
    desktop.startTray();
    QTRY_VERIFY2_WITH_TIMEOUT(desktop.trayIsUp(), qPrintable(desktop.describe()), timeoutMs);
    ChildProcess& quillbox = desktop.launch();
    QRect icon;
    QTRY_VERIFY2_WITH_TIMEOUT(!(icon = desktop.dockedIcon()).isEmpty(), qPrintable(desktop.describe()), timeoutMs);

    desktop.click(icon.center(), 3);
    QRect menu;
    QTRY_VERIFY2_WITH_TIMEOUT(!(menu = desktop.menu()).isEmpty(), qPrintable(desktop.describe()), timeoutMs);
    // Two items, "Open Quillbox" above "Quit Quillbox": the lower quarter is the second.
    desktop.click(QPoint(menu.center().x(), menu.top() + menu.height() * 3 / 4));

    QVERIFY2(quillbox.waitForExit(), qPrintable(desktop.describe()));
    QCOMPARE(quillbox.exitStatus(), QProcess::NormalExit);
    QCOMPARE(quillbox.exitCode(), 0);
}

void tst_ShellX11::toggleCommandStartsShowsAndHides()
{
    Desktop desktop;
    QVERIFY(desktop.isRunning());
    desktop.startTray();
    QTRY_VERIFY2_WITH_TIMEOUT(desktop.trayIsUp(), qPrintable(desktop.describe()), timeoutMs);

    // Nothing running: the command starts the app and, tray or not, shows the window with the keyboard in it.
    ChildProcess& quillbox = desktop.launch({ u"--toggle"_s });
    X11Probe::Window window;
    QTRY_VERIFY2_WITH_TIMEOUT((window = desktop.mainWindow()).id != XCB_WINDOW_NONE, qPrintable(desktop.describe()),
                              timeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(desktop.probe().focus(), window.id, timeoutMs);

    // Running: each command is handed over, and the launch that carried it ends at once.
    const auto command = [&](const QString& option) {
        ChildProcess& run = desktop.launch({ option });
        return run.waitForExit() && run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0;
    };
    QVERIFY2(command(u"--toggle"_s), qPrintable(desktop.describe()));
    QTRY_VERIFY2_WITH_TIMEOUT(desktop.mainWindow().id == XCB_WINDOW_NONE, qPrintable(desktop.describe()), timeoutMs);
    QVERIFY2(command(u"--show"_s), qPrintable(desktop.describe()));
    QTRY_VERIFY2_WITH_TIMEOUT((window = desktop.mainWindow()).id != XCB_WINDOW_NONE, qPrintable(desktop.describe()),
                              timeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(desktop.probe().focus(), window.id, timeoutMs);
    // --show on a shown window keeps it.
    QVERIFY2(command(u"--show"_s), qPrintable(desktop.describe()));
    QVERIFY2(command(u"--toggle"_s), qPrintable(desktop.describe()));
    QTRY_VERIFY2_WITH_TIMEOUT(desktop.mainWindow().id == XCB_WINDOW_NONE, qPrintable(desktop.describe()), timeoutMs);
    QVERIFY(quillbox.isRunning());
}

void tst_ShellX11::iconStandsOutOnABlackOrWhitePanel_data()
{
    QTest::addColumn<QColor>("panel");
    QTest::newRow("black panel") << QColor(Qt::black);
    QTest::newRow("white panel") << QColor(Qt::white);
}

// The icon as a real XEmbed tray shows it: trayer paints its panel in one colour (its tint, fully opaque), and the
// docked icon is read back from the screen. Measured as in the design's own check (PanelContrast).
void tst_ShellX11::iconStandsOutOnABlackOrWhitePanel()
{
    QFETCH(QColor, panel);
    Desktop desktop;
    QVERIFY(desktop.isRunning());
    const QString tint = u"0x%1"_s.arg(uint(panel.rgb() & 0xffffff), 6, 16, QChar(u'0'));
    desktop.startTray({ u"--transparent"_s, u"true"_s, u"--alpha"_s, u"0"_s, u"--tint"_s, tint });
    QTRY_VERIFY2_WITH_TIMEOUT(desktop.trayIsUp(), qPrintable(desktop.describe()), timeoutMs);
    desktop.launch();
    QRect icon;
    QTRY_VERIFY2_WITH_TIMEOUT(!(icon = desktop.dockedIcon()).isEmpty(), qPrintable(desktop.describe()), timeoutMs);

    // The same picture twice in a row, with ink on it: docked, painted, and done.
    const auto capture = [&] {
        const QByteArray png = desktop.x().query(
            u"import"_s,
            { u"-window"_s, u"root"_s, u"-crop"_s,
              u"%1x%2+%3+%4"_s.arg(icon.width()).arg(icon.height()).arg(icon.x()).arg(icon.y()), u"png:-"_s });
        return QImage::fromData(png, "PNG");
    };
    QImage picture;
    QImage previous;
    QTRY_VERIFY2_WITH_TIMEOUT(
        [&] {
            previous = picture;
            picture = capture();
            icon = desktop.dockedIcon();
            return !picture.isNull() && picture == previous && PanelContrast::measure(picture, panel).inkPixels > 0;
        }(),
        qPrintable(desktop.describe()), timeoutMs);
    const PanelContrast::Measure ink = PanelContrast::measure(picture, panel);
    qInfo("docked icon %dx%d: median ink %.2f:1, %.0f%% of %d ink pixels at 3:1 or more", icon.width(), icon.height(),
          ink.medianInk, 100 * ink.shareAtThree, ink.inkPixels);
    QVERIFY2(ink.medianInk >= 3.0, qPrintable(QString::number(ink.medianInk)));
    // Not a speck: the icon covers most of its square.
    QVERIFY2(ink.inkPixels >= picture.width() * picture.height() / 2, qPrintable(QString::number(ink.inkPixels)));
}

void tst_ShellX11::lateTrayHidesTheUntouchedWindow_data()
{
    QTest::addColumn<bool>("typedIn");
    QTest::newRow("untouched: hidden when the icon docks") << false;
    QTest::newRow("typed in: stays open") << true;
}

// At login the panel may come up after the app: the window shown for lack of a tray goes as soon as the icon is in
// the tray, unless the user has taken it.
void tst_ShellX11::lateTrayHidesTheUntouchedWindow()
{
    QFETCH(bool, typedIn);
    Desktop desktop;
    QVERIFY(desktop.isRunning());
    ChildProcess& quillbox = desktop.launch();
    X11Probe::Window window;
    QTRY_VERIFY2_WITH_TIMEOUT((window = desktop.mainWindow()).id != XCB_WINDOW_NONE, qPrintable(desktop.describe()),
                              timeoutMs);
    if (typedIn) {
        QTRY_COMPARE_WITH_TIMEOUT(desktop.probe().focus(), window.id, timeoutMs);
        desktop.x().query(u"xdotool"_s, { u"key"_s, u"shift"_s });
    }

    desktop.startTray();
    QTRY_VERIFY2_WITH_TIMEOUT(!desktop.dockedIcon().isEmpty(), qPrintable(desktop.describe()), timeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(quillbox.errorLineCount(u"quillbox-shell: tray available"_s), 1, timeoutMs);
    if (typedIn) {
        QVERIFY2(desktop.mainWindow().id == window.id, qPrintable(desktop.describe()));
    } else {
        QTRY_VERIFY2_WITH_TIMEOUT(desktop.mainWindow().id == XCB_WINDOW_NONE, qPrintable(desktop.describe()),
                                  timeoutMs);
    }
    QVERIFY(quillbox.isRunning());
}

QTEST_GUILESS_MAIN(tst_ShellX11)
#include "tst_ShellX11.moc"
