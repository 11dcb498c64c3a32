#include "ShellSandbox.h"

#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;
using ShellSandbox::Home;
using ShellSandbox::Run;
using ShellSandbox::XServer;

// The real quillbox binary on a real X server (Xvfb, no window manager), with and without a system tray (trayer,
// an XEmbed tray host). Windows are found with xwininfo and xdotool; clicks are real pointer events.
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
};

namespace {

const QString binary = QStringLiteral(QUILLBOX_BINARY);
constexpr int timeoutMs = ShellSandbox::processTimeoutMs;
const QSize popupSize(460, 640);

// trayer docked at the top right, 100 x 24 pixels.
Run* startTray(const XServer& x)
{
    return new Run(u"trayer"_s,
                   { u"--edge"_s, u"top"_s, u"--align"_s, u"right"_s, u"--widthtype"_s, u"pixel"_s, u"--width"_s,
                     u"100"_s, u"--heighttype"_s, u"pixel"_s, u"--height"_s, u"24"_s },
                   x.environment());
}

struct TreeWindow
{
    int depth = 0;
    QString line;
    QRect frame; // absolute
};

// The window tree as xwininfo prints it, in order, each window with its depth and absolute frame.
QList<TreeWindow> windowTree(const XServer& x)
{
    static const QRegularExpression pattern(u"^(\\s*)0x[0-9a-f]+ .*\\s(\\d+)x(\\d+)[+-]-?\\d+[+-]-?\\d+\\s+\\+?(-?\\d+)\\+?(-?\\d+)\\s*$"_s);
    QList<TreeWindow> windows;
    for (const QString& line : x.query(u"xwininfo"_s, { u"-root"_s, u"-tree"_s }).split(u'\n')) {
        const QRegularExpressionMatch match = pattern.match(line);
        if (!match.hasMatch())
            continue;
        windows.append(TreeWindow { int(match.capturedLength(1)), line,
                                    QRect(match.captured(4).toInt(), match.captured(5).toInt(),
                                          match.captured(2).toInt(), match.captured(3).toInt()) });
    }
    return windows;
}

// The frame of Quillbox's icon inside trayer's panel, or an empty rect while it is not docked.
QRect dockedIcon(const XServer& x)
{
    const QList<TreeWindow> tree = windowTree(x);
    for (qsizetype i = 0; i < tree.size(); ++i) {
        if (!tree[i].line.contains(u"(\"panel\" \"trayer\")"))
            continue;
        for (qsizetype j = i + 1; j < tree.size() && tree[j].depth > tree[i].depth; ++j) {
            if (tree[j].line.contains(u"(\"quillbox\" \"Quillbox\")") && tree[i].frame.contains(tree[j].frame))
                return tree[j].frame;
        }
    }
    return QRect();
}

bool trayIsUp(const XServer& x)
{
    const QList<TreeWindow> tree = windowTree(x);
    return std::any_of(tree.cbegin(), tree.cend(),
                       [](const TreeWindow& window) { return window.line.contains(u"(\"panel\" \"trayer\")"); });
}

struct MappedWindow
{
    QString id;
    QRect frame;
};

// Quillbox's mapped windows (the popup or window, a menu, the tray icon).
QList<MappedWindow> mappedQuillboxWindows(const XServer& x)
{
    QList<MappedWindow> windows;
    const QString ids = x.query(u"xdotool"_s, { u"search"_s, u"--onlyvisible"_s, u"--class"_s, u"quillbox"_s });
    for (const QString& id : ids.split(u'\n', Qt::SkipEmptyParts)) {
        const QString info = x.query(u"xwininfo"_s, { u"-id"_s, id });
        auto field = [&info](const QString& name) {
            const QRegularExpression pattern(u"\\s"_s + QRegularExpression::escape(name) + u":\\s+(-?\\d+)"_s);
            return pattern.match(info).captured(1).toInt();
        };
        windows.append(MappedWindow { id, QRect(field(u"Absolute upper-left X"_s), field(u"Absolute upper-left Y"_s),
                                                field(u"Width"_s), field(u"Height"_s)) });
    }
    return windows;
}

// The mapped main window (popup or ordinary), or an empty id.
MappedWindow mainWindow(const XServer& x)
{
    for (const MappedWindow& window : mappedQuillboxWindows(x)) {
        if (window.frame.size() == popupSize)
            return window;
    }
    return MappedWindow();
}

void click(const XServer& x, const QPoint& point, int button = 1)
{
    x.query(u"xdotool"_s, { u"mousemove"_s, QString::number(point.x()), QString::number(point.y()), u"click"_s,
                            QString::number(button) });
}

// What a failed wait should show: the window tree and what the app said.
QString describe(const XServer& x, Run& quillbox)
{
    return u"windows:\n"_s + x.query(u"xwininfo"_s, { u"-root"_s, u"-tree"_s }) + u"\nfocus: "_s
        + x.query(u"xdotool"_s, { u"getwindowfocus"_s }) + u"quillbox stderr:\n"_s + quillbox.errorOutput();
}

QString windowProperty(const XServer& x, const QString& id, const QString& name)
{
    return x.query(u"xprop"_s, { u"-id"_s, id, name });
}

} // namespace

void tst_ShellX11::initTestCase()
{
    for (const QString& tool : { u"Xvfb"_s, u"trayer"_s, u"xdotool"_s, u"xwininfo"_s, u"xprop"_s, u"xlogo"_s }) {
        if (QStandardPaths::findExecutable(tool).isEmpty())
            QSKIP(qPrintable(tool + u" is not installed (scripts/install-deps.sh installs it)"_s));
    }
}

void tst_ShellX11::iconDocksInTheTrayAndTogglesThePopupBelowIt()
{
    XServer x;
    QVERIFY(x.isRunning());
    std::unique_ptr<Run> tray(startTray(x));
    QTRY_VERIFY_WITH_TIMEOUT(trayIsUp(x), timeoutMs);
    Home home;
    Run quillbox(binary, {}, home.environment(u"data"_s, x.display()));

    QRect icon;
    QTRY_VERIFY2_WITH_TIMEOUT(!(icon = dockedIcon(x)).isEmpty(), qPrintable(describe(x, quillbox)), timeoutMs);
    // With a tray, nothing but the icon shows at start.
    QVERIFY(mainWindow(x).id.isEmpty());

    // Two clicks on one spot in quick succession make a double click, which is not a toggle: the clicks land a
    // few pixels apart, as a user's separate clicks do.
    const QPoint firstSpot = icon.center() - QPoint(icon.width() / 3, 0);
    const QPoint secondSpot = icon.center() + QPoint(icon.width() / 3, 0);
    click(x, firstSpot);
    MappedWindow popup;
    QTRY_VERIFY2_WITH_TIMEOUT(!(popup = mainWindow(x)).id.isEmpty(), qPrintable(describe(x, quillbox)), timeoutMs);
    // Below the icon (the tray is at the top edge), reaching across the icon's column, inside the screen.
    QVERIFY2(popup.frame.top() > icon.bottom() && popup.frame.top() <= icon.bottom() + 10,
             qPrintable(u"icon %1,%2 popup %3,%4"_s.arg(icon.x()).arg(icon.y()).arg(popup.frame.x()).arg(popup.frame.y())));
    QVERIFY(popup.frame.left() <= icon.center().x() && icon.center().x() <= popup.frame.right());
    QVERIFY(QRect(0, 0, 1024, 768).contains(popup.frame));
    // A frameless utility window.
    QVERIFY(windowProperty(x, popup.id, u"_NET_WM_WINDOW_TYPE"_s).contains(u"_NET_WM_WINDOW_TYPE_UTILITY"));
    QVERIFY(windowProperty(x, popup.id, u"_MOTIF_WM_HINTS"_s).contains(u"= 0x2, 0x1, 0x0,"));

    click(x, secondSpot);
    QTRY_VERIFY2_WITH_TIMEOUT(mainWindow(x).id.isEmpty(), qPrintable(describe(x, quillbox)), timeoutMs);
    QVERIFY(quillbox.isRunning());
}

void tst_ShellX11::popupHidesWhenAnotherApplicationIsActivated()
{
    XServer x;
    QVERIFY(x.isRunning());
    std::unique_ptr<Run> tray(startTray(x));
    QTRY_VERIFY_WITH_TIMEOUT(trayIsUp(x), timeoutMs);
    Home home;
    Run quillbox(binary, {}, home.environment(u"data"_s, x.display()));
    QRect icon;
    QTRY_VERIFY2_WITH_TIMEOUT(!(icon = dockedIcon(x)).isEmpty(), qPrintable(describe(x, quillbox)), timeoutMs);
    click(x, icon.center());
    MappedWindow popup;
    QTRY_VERIFY_WITH_TIMEOUT(!(popup = mainWindow(x)).id.isEmpty(), timeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(x.query(u"xdotool"_s, { u"getwindowfocus"_s }).trimmed(), popup.id, timeoutMs);

    Run other(u"xlogo"_s, { u"-geometry"_s, u"100x100+10+600"_s }, x.environment());
    QString otherId;
    QTRY_VERIFY_WITH_TIMEOUT(
        !(otherId = x.query(u"xdotool"_s, { u"search"_s, u"--onlyvisible"_s, u"--class"_s, u"xlogo"_s }).trimmed())
             .isEmpty(),
        timeoutMs);
    x.query(u"xdotool"_s, { u"windowfocus"_s, otherId.section(u'\n', 0, 0) });

    QTRY_VERIFY_WITH_TIMEOUT(mainWindow(x).id.isEmpty(), timeoutMs);
    QVERIFY(quillbox.isRunning());
}

void tst_ShellX11::withoutTrayAnOrdinaryWindowShowsAndALaterTrayGetsTheIcon()
{
    XServer x;
    QVERIFY(x.isRunning());
    Home home;
    Run quillbox(binary, {}, home.environment(u"data"_s, x.display()));

    MappedWindow window;
    QTRY_VERIFY_WITH_TIMEOUT(!(window = mainWindow(x)).id.isEmpty(), timeoutMs);
    QVERIFY(windowProperty(x, window.id, u"_NET_WM_WINDOW_TYPE"_s).contains(u"_NET_WM_WINDOW_TYPE_NORMAL"));
    QVERIFY(!windowProperty(x, window.id, u"_NET_WM_WINDOW_TYPE"_s).contains(u"_NET_WM_WINDOW_TYPE_UTILITY"));
    QVERIFY(windowProperty(x, window.id, u"WM_NAME"_s).contains(u"\"Quillbox\""));
    QVERIFY(!windowProperty(x, window.id, u"_MOTIF_WM_HINTS"_s).contains(u"= 0x2, 0x1, 0x0,"));

    // The panel starts after the app (as at login): the icon appears without a restart.
    std::unique_ptr<Run> tray(startTray(x));
    QTRY_VERIFY_WITH_TIMEOUT(!dockedIcon(x).isEmpty(), timeoutMs);
    QVERIFY(quillbox.isRunning());
}

void tst_ShellX11::secondLaunchOpensThePopupNextToTheIcon()
{
    XServer x;
    QVERIFY(x.isRunning());
    std::unique_ptr<Run> tray(startTray(x));
    QTRY_VERIFY_WITH_TIMEOUT(trayIsUp(x), timeoutMs);
    Home home;
    Run quillbox(binary, {}, home.environment(u"data"_s, x.display()));
    QRect icon;
    QTRY_VERIFY2_WITH_TIMEOUT(!(icon = dockedIcon(x)).isEmpty(), qPrintable(describe(x, quillbox)), timeoutMs);
    QVERIFY(mainWindow(x).id.isEmpty());

    Run second(binary, {}, home.environment(u"data"_s, x.display()));
    QVERIFY(second.waitForFinished());
    QCOMPARE(second.process().exitCode(), 0);

    MappedWindow popup;
    QTRY_VERIFY_WITH_TIMEOUT(!(popup = mainWindow(x)).id.isEmpty(), timeoutMs);
    QVERIFY(popup.frame.top() > icon.bottom() && popup.frame.top() <= icon.bottom() + 10);
    QVERIFY(quillbox.isRunning());
}

void tst_ShellX11::quitInTheTrayMenuEndsTheApp()
{
    XServer x;
    QVERIFY(x.isRunning());
    std::unique_ptr<Run> tray(startTray(x));
    QTRY_VERIFY_WITH_TIMEOUT(trayIsUp(x), timeoutMs);
    Home home;
    Run quillbox(binary, {}, home.environment(u"data"_s, x.display()));
    QRect icon;
    QTRY_VERIFY2_WITH_TIMEOUT(!(icon = dockedIcon(x)).isEmpty(), qPrintable(describe(x, quillbox)), timeoutMs);

    click(x, icon.center(), 3);
    // The menu: a mapped window of ours that is neither the icon nor the main window.
    QRect menu;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            for (const MappedWindow& window : mappedQuillboxWindows(x)) {
                if (window.frame != icon && window.frame.size() != popupSize && window.frame.height() > 20)
                    menu = window.frame;
            }
            return !menu.isEmpty();
        }(),
        timeoutMs);
    // Two items, "Open Quillbox" above "Quit Quillbox": the lower quarter is the second.
    click(x, QPoint(menu.center().x(), menu.top() + menu.height() * 3 / 4));

    QVERIFY(quillbox.waitForFinished());
    QCOMPARE(quillbox.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(quillbox.process().exitCode(), 0);
}

QTEST_GUILESS_MAIN(tst_ShellX11)
#include "tst_ShellX11.moc"
