// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DesktopSession.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString binary = QStringLiteral(QUILLBOX_BINARY);

// One line of `xwininfo -root -tree`, e.g.
//      0x400005 "Quillbox": ("quillbox" "Quillbox")  22x22+1+1  +1001+1
struct TreeLine
{
    int depth = 0;
    quint64 id = 0;
    QString windowClass;
    QRect frame; // root coordinates
};

QList<TreeLine> parseTree(const QByteArray& output)
{
    // Indentation, id, name, ("instance" "class"), WxH+x+y in the parent, then +x+y on the root window.
    static const QRegularExpression pattern(uR"re(^(\s*)0x([0-9a-fA-F]+) .*: \((?:"([^"]*)" "([^"]*)")?\))re"
                                            uR"re(\s+(\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+)\s*$)re"_s);
    QList<TreeLine> lines;
    for (const QByteArray& raw : output.split('\n')) {
        const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(raw));
        if (!match.hasMatch())
            continue;
        TreeLine line;
        line.depth = static_cast<int>(match.capturedLength(1));
        line.id = match.captured(2).toULongLong(nullptr, 16);
        line.windowClass = match.captured(4);
        line.frame = QRect(match.captured(7).toInt(), match.captured(8).toInt(), match.captured(5).toInt(),
                           match.captured(6).toInt());
        lines.append(line);
    }
    return lines;
}

} // namespace

DesktopSession::DesktopSession(const QString& outputDirectory)
    : m_outputDirectory(outputDirectory)
{
    QDir(m_outputDirectory).removeRecursively();
    QDir().mkpath(m_outputDirectory);
}

DesktopSession::~DesktopSession()
{
    // The app first (it may still write its library), the X server last (the others are its clients).
    while (!m_runs.empty())
        m_runs.pop_back();
    m_tray.reset();
    m_accessibilityRegistry.reset();
    m_accessibilityBus.reset();
    m_bus.reset();
    m_xvfb.reset();
}

bool DesktopSession::start(QString* error)
{
    if (!m_home.isValid()) {
        *error = u"no temporary folder: "_s + m_home.errorString();
        return false;
    }
    m_xvfb = std::make_unique<XvfbServer>(screenSize);
    if (!m_xvfb->isRunning()) {
        *error = u"Xvfb did not start: "_s + m_xvfb->errorOutput();
        return false;
    }
    m_bus = std::make_unique<PrivateSessionBus>();
    if (!m_bus->isRunning()) {
        *error = u"dbus-daemon did not start: "_s + m_bus->errorOutput();
        return false;
    }
    return true;
}

bool DesktopSession::startAccessibilityBus(QString* error)
{
    // The launcher owns org.a11y.Bus on the session bus and starts the accessibility bus itself; clients (the app's
    // bridge, the screen reader) ask it for that bus's address. The private session bus starts nothing by itself, so
    // the launcher is started here and waited for.
    m_accessibilityBus = std::make_unique<ChildProcess>(u"/usr/libexec/at-spi-bus-launcher"_s,
                                                        QStringList { u"--launch-immediately"_s }, appEnvironment());
    const QString sessionName = u"desktop-session-%1"_s.arg(quintptr(this));
    const QString accessibilityName = sessionName + u"-accessibility"_s;
    QString accessibilityAddress;
    bool registered = false;
    {
        QDBusConnection session = QDBusConnection::connectToBus(busAddress(), sessionName);
        const bool launched = QTest::qWaitFor(
            [&] {
                return session.interface()->isServiceRegistered(u"org.a11y.Bus"_s).value()
                    || !m_accessibilityBus->isRunning();
            },
            waitTimeoutMs);
        if (launched && m_accessibilityBus->isRunning()) {
            const QDBusMessage reply = session.call(QDBusMessage::createMethodCall(
                u"org.a11y.Bus"_s, u"/org/a11y/bus"_s, u"org.a11y.Bus"_s, u"GetAddress"_s));
            if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
                accessibilityAddress = reply.arguments().constFirst().toString();
        }
    }
    QDBusConnection::disconnectFromBus(sessionName);
    if (accessibilityAddress.isEmpty()) {
        *error = u"at-spi-bus-launcher did not come up: "_s + m_accessibilityBus->errorOutput();
        m_accessibilityBus.reset();
        return false;
    }

    // The registry, which clients call to find the applications, is started here too rather than by the
    // accessibility bus on the first call: one the bus starts outlives the bus, and everything a test starts is
    // stopped by its process id.
    QProcessEnvironment registryEnvironment = appEnvironment();
    registryEnvironment.insert(u"AT_SPI_BUS_ADDRESS"_s, accessibilityAddress);
    m_accessibilityRegistry
        = std::make_unique<ChildProcess>(u"/usr/libexec/at-spi2-registryd"_s, QStringList {}, registryEnvironment);
    {
        QDBusConnection accessibility = QDBusConnection::connectToBus(accessibilityAddress, accessibilityName);
        registered = QTest::qWaitFor(
                         [&] {
                             return accessibility.interface()->isServiceRegistered(u"org.a11y.atspi.Registry"_s).value()
                                 || !m_accessibilityRegistry->isRunning();
                         },
                         waitTimeoutMs)
            && m_accessibilityRegistry->isRunning();
    }
    QDBusConnection::disconnectFromBus(accessibilityName);
    if (!registered) {
        *error = u"at-spi2-registryd did not come up: "_s + m_accessibilityRegistry->errorOutput();
        m_accessibilityRegistry.reset();
        m_accessibilityBus.reset();
    }
    return registered;
}

void DesktopSession::startTray()
{
    m_tray = std::make_unique<ChildProcess>(u"trayer"_s,
                                            QStringList { u"--edge"_s, u"top"_s, u"--align"_s, u"right"_s,
                                                          u"--widthtype"_s, u"pixel"_s, u"--width"_s, u"100"_s,
                                                          u"--heighttype"_s, u"pixel"_s, u"--height"_s, u"24"_s },
                                            m_xvfb->environment());
}

bool DesktopSession::trayIsUp()
{
    // Mapped, not merely created: by then trayer serves the tray. An app started before that would find no tray and
    // show its window at once.
    int exitCode = -1;
    const QByteArray found
        = runTool(u"xdotool"_s, { u"search"_s, u"--onlyvisible"_s, u"--class"_s, u"^trayer$"_s }, &exitCode);
    return exitCode == 0 && !found.trimmed().isEmpty();
}

QString DesktopSession::dataHome() const
{
    return m_home.path(SandboxHome::defaultDataHome());
}

QString DesktopSession::configHome() const
{
    return m_home.configHome();
}

QString DesktopSession::libraryDirectory() const
{
    return m_home.libraryDirectory();
}

QString DesktopSession::libraryFile() const
{
    return libraryDirectory() + u"/prompts.json"_s;
}

QString DesktopSession::settingsFile() const
{
    return configHome() + u"/Quillbox/Quillbox.conf"_s;
}

QString DesktopSession::autostartFile() const
{
    return configHome() + u"/autostart/quillbox.desktop"_s;
}

QProcessEnvironment DesktopSession::appEnvironment() const
{
    // The home's variables on top of a client's of our display; the home leaves the machine's session bus out.
    QProcessEnvironment environment = m_home.environment(*m_xvfb);
    environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, busAddress());
    // Nothing of the desktop the suite happens to run in: its theme plug-in, its scaling, its identity.
    for (const QString& name :
         { u"QT_QPA_PLATFORMTHEME"_s, u"QT_STYLE_OVERRIDE"_s, u"QT_SCALE_FACTOR"_s, u"QT_SCREEN_SCALE_FACTORS"_s,
           u"XDG_CURRENT_DESKTOP"_s, u"XDG_SESSION_TYPE"_s, u"DESKTOP_SESSION"_s, u"QT_QUICK_BACKEND"_s,
           u"QT_LINUX_ACCESSIBILITY_ALWAYS_ON"_s, u"QT_ACCESSIBILITY"_s, u"AT_SPI_BUS_ADDRESS"_s })
        environment.remove(name);
    // Qt's bridge otherwise waits for the desktop's accessibility setting, which only a full desktop session sets.
    if (m_accessibilityBus)
        environment.insert(u"QT_LINUX_ACCESSIBILITY_ALWAYS_ON"_s, u"1"_s);
    return environment;
}

ChildProcess& DesktopSession::launch(const QString& program, const QStringList& arguments,
                                     const QProcessEnvironment& variables)
{
    QProcessEnvironment environment = appEnvironment();
    environment.insert(variables);
    m_runs.push_back(std::make_unique<ChildProcess>(program.isEmpty() ? binary : program, arguments, environment));
    return *m_runs.back();
}

QByteArray DesktopSession::runTool(const QString& program, const QStringList& arguments, int* exitCode) const
{
    if (!m_xvfb) {
        if (exitCode)
            *exitCode = -1;
        return QByteArray();
    }
    return m_xvfb->query(program, arguments, exitCode);
}

int DesktopSession::runClient(const QString& program, const QStringList& arguments, QString* output, QString* errors,
                              int timeoutMs)
{
    QProcessEnvironment environment = appEnvironment();
    // The system's Python with its own packages (python3-pyatspi), whatever Python the tests were started from.
    for (const QString& name : { u"PYTHONPATH"_s, u"PYTHONHOME"_s, u"PYTHONSTARTUP"_s })
        environment.remove(name);
    ChildProcess client(program, arguments, environment);
    const bool finished = client.waitForExit(timeoutMs);
    *output = QString::fromUtf8(client.readOutput());
    *errors = client.errorOutput();
    return finished && client.exitStatus() == QProcess::NormalExit ? client.exitCode() : -1;
}

bool DesktopSession::isViewable(quint64 window) const
{
    const QByteArray info = runTool(u"xwininfo"_s, { u"-id"_s, u"0x"_s + QString::number(window, 16) });
    return info.contains("Map State: IsViewable");
}

std::optional<DesktopSession::Window> DesktopSession::trayIcon()
{
    const QList<TreeLine> tree = parseTree(runTool(u"xwininfo"_s, { u"-root"_s, u"-tree"_s }));
    // trayer's panel, then the lines below it that are indented deeper: the windows docked in it.
    for (qsizetype i = 0; i < tree.size(); ++i) {
        if (tree[i].windowClass != u"trayer")
            continue;
        for (qsizetype j = i + 1; j < tree.size() && tree[j].depth > tree[i].depth; ++j) {
            if (tree[j].windowClass == u"Quillbox" && !tree[j].frame.isEmpty() && isViewable(tree[j].id))
                return Window { tree[j].id, tree[j].frame };
        }
    }
    return std::nullopt;
}

namespace {

std::optional<DesktopSession::Window> geometryOf(const DesktopSession& session, const QByteArray& id)
{
    int exitCode = -1;
    const QByteArray output
        = session.runTool(u"xdotool"_s, { u"getwindowgeometry"_s, u"--shell"_s, QString::fromLatin1(id) }, &exitCode);
    if (exitCode != 0)
        return std::nullopt;
    QHash<QByteArray, int> values;
    for (const QByteArray& line : output.split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals > 0)
            values.insert(line.left(equals), line.mid(equals + 1).toInt());
    }
    return DesktopSession::Window {
        id.toULongLong(), QRect(values.value("X"), values.value("Y"), values.value("WIDTH"), values.value("HEIGHT"))
    };
}

QList<QByteArray> searchVisible(const DesktopSession& session, const QString& option, const QString& pattern)
{
    QList<QByteArray> ids;
    for (const QByteArray& line :
         session.runTool(u"xdotool"_s, { u"search"_s, u"--onlyvisible"_s, option, pattern }).split('\n')) {
        if (!line.trimmed().isEmpty())
            ids.append(line.trimmed());
    }
    return ids;
}

} // namespace

std::optional<DesktopSession::Window> DesktopSession::mainWindow()
{
    for (const QByteArray& id : searchVisible(*this, u"--name"_s, u"^Quillbox$"_s)) {
        const std::optional<Window> window = geometryOf(*this, id);
        if (window && window->frame.size() == QSize(460, 640))
            return window;
    }
    return std::nullopt;
}

std::optional<DesktopSession::Window> DesktopSession::windowNamed(const QString& title)
{
    for (const QByteArray& id :
         searchVisible(*this, u"--name"_s, u"^"_s + QRegularExpression::escape(title) + u"$"_s)) {
        if (std::optional<Window> window = geometryOf(*this, id))
            return window;
    }
    return std::nullopt;
}

std::optional<DesktopSession::Window> DesktopSession::menuWindow()
{
    for (const QByteArray& id : searchVisible(*this, u"--class"_s, u"^Quillbox$"_s)) {
        const std::optional<Window> window = geometryOf(*this, id);
        // The icon is a small square; the main window has its fixed size; the menu holds two items.
        if (window && window->frame.size() != QSize(460, 640) && window->frame.height() > 30)
            return window;
    }
    return std::nullopt;
}

// No --sync anywhere: the X server takes XTEST requests in order, so the pointer is in place before the button goes
// down and the focus is set before the next key, and --sync would wait for a move that never comes when the pointer
// is already there.
void DesktopSession::click(const QPoint& position, int button)
{
    runTool(u"xdotool"_s,
            { u"mousemove"_s, QString::number(position.x()), QString::number(position.y()), u"click"_s,
              QString::number(button) });
}

void DesktopSession::moveMouse(const QPoint& position)
{
    runTool(u"xdotool"_s, { u"mousemove"_s, QString::number(position.x()), QString::number(position.y()) });
}

void DesktopSession::key(const QString& keys)
{
    runTool(u"xdotool"_s, { u"key"_s, keys });
}

void DesktopSession::type(const QString& text)
{
    runTool(u"xdotool"_s, { u"type"_s, u"--delay"_s, u"40"_s, u"--"_s, text });
}

void DesktopSession::focusWindow(quint64 window)
{
    runTool(u"xdotool"_s, { u"windowfocus"_s, QString::number(window) });
}

quint64 DesktopSession::focusedWindow()
{
    return runTool(u"xdotool"_s, { u"getwindowfocus"_s }).trimmed().toULongLong();
}

std::optional<QString> DesktopSession::clipboardText()
{
    int exitCode = -1;
    const QByteArray text = runTool(u"xclip"_s, { u"-selection"_s, u"clipboard"_s, u"-o"_s }, &exitCode);
    if (exitCode != 0)
        return std::nullopt;
    return QString::fromUtf8(text);
}

QByteArray DesktopSession::capture(quint64 window) const
{
    int exitCode = -1;
    const QByteArray pixels
        = runTool(u"xwd"_s, { u"-silent"_s, u"-id"_s, u"0x"_s + QString::number(window, 16) }, &exitCode);
    return exitCode == 0 ? pixels : QByteArray();
}

std::optional<QByteArray> DesktopSession::waitForStillPicture(quint64 window, const QByteArray& before)
{
    QByteArray previous;
    QByteArray still;
    const bool settled = QTest::qWaitFor(
        [&] {
            const QByteArray now = capture(window);
            const bool done = !now.isEmpty() && now == previous && now != before;
            previous = now;
            if (done)
                still = now;
            return done;
        },
        waitTimeoutMs);
    if (!settled)
        return std::nullopt;
    return still;
}

QString DesktopSession::screenshot(const QString& step)
{
    const QString path
        = QDir(m_outputDirectory).filePath(u"%1-%2.png"_s.arg(++m_screenshotCount, 2, 10, QLatin1Char('0')).arg(step));
    runTool(u"import"_s, { u"-window"_s, u"root"_s, path });
    return path;
}

QString DesktopSession::describe()
{
    // What the app said first: the window tree is long and a failure message may be cut short.
    QString text;
    for (const auto& run : m_runs) {
        text += u"%1 (pid %2) %3, stderr:\n%4\n"_s.arg(run->program())
                    .arg(run->pid())
                    .arg(run->isRunning() ? u"running"_s : u"ended with %1"_s.arg(run->exitCode()))
                    .arg(run->errorOutput());
    }
    if (m_tray)
        text
            += u"trayer %1, stderr: %2\n"_s.arg(m_tray->isRunning() ? u"running"_s : u"ended"_s, m_tray->errorOutput());
    text += u"display %1, focus on %2, screenshots in %3\n"_s.arg(
        display(), QString::fromLocal8Bit(runTool(u"xdotool"_s, { u"getwindowfocus"_s })).trimmed(), m_outputDirectory);
    text += QString::fromLocal8Bit(runTool(u"xwininfo"_s, { u"-root"_s, u"-tree"_s }));
    return text;
}
