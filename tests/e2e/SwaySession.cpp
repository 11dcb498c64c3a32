// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SwaySession.h"

#include "support/UnprivilegedUser.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <algorithm>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

const QString binary = QStringLiteral(QUILLBOX_BINARY);
const QString pointerHelper = QStringLiteral(WAYLAND_POINTER_HELPER);
const QString watcherService = u"org.kde.StatusNotifierWatcher"_s;
// The app's window as sway lists it; dialogs of the app have other sizes.
constexpr QSize appWindowSize(460, 640);

// One output of a known size, and swaybar with its tray at the top. The last line writes the environment sway gives
// the programs it starts (WAYLAND_DISPLAY, SWAYSOCK, DISPLAY) where the session reads it.
QByteArray configuration(const QString& environmentFile, int scale)
{
    return uR"(output HEADLESS-1 resolution %1x%2 position 0 0 scale %4
bar {
    position top
    tray_output *
}
exec env > %3.part && mv %3.part %3
)"_s.arg(SwaySession::outputSize.width() * scale)
        .arg(SwaySession::outputSize.height() * scale)
        .arg(environmentFile)
        .arg(scale)
        .toUtf8();
}

bool writeFile(const QString& path, const QByteArray& bytes, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        *error = u"cannot write %1: %2"_s.arg(path, file.errorString());
        return false;
    }
    return true;
}

QString environmentValue(const QByteArray& dump, const QByteArray& name)
{
    for (const QByteArray& line : dump.split('\n')) {
        if (line.startsWith(name + '='))
            return QString::fromLocal8Bit(line.mid(name.size() + 1));
    }
    return QString();
}

// The windows of a tree, depth first: tiled and floating ones.
void collectViews(const QJsonObject& node, QList<SwaySession::View>* views)
{
    if (node.contains(u"pid"_s) && node.value(u"type"_s).toString().endsWith(u"con"_s)) {
        const QJsonObject rect = node.value(u"rect"_s).toObject();
        QString appId = node.value(u"app_id"_s).toString();
        if (appId.isEmpty())
            appId = node.value(u"window_properties"_s).toObject().value(u"class"_s).toString();
        views->append({ node.value(u"id"_s).toInteger(), node.value(u"pid"_s).toInteger(), appId,
                        node.value(u"name"_s).toString(), node.value(u"shell"_s).toString(),
                        QRect(rect.value(u"x"_s).toInt(), rect.value(u"y"_s).toInt(), rect.value(u"width"_s).toInt(),
                              rect.value(u"height"_s).toInt()),
                        node.value(u"focused"_s).toBool() });
    }
    for (const char* children : { "nodes", "floating_nodes" }) {
        const QJsonArray list = node.value(QLatin1StringView(children)).toArray();
        for (const QJsonValue& child : list)
            collectViews(child.toObject(), views);
    }
}

QString focusedIn(const QJsonObject& node)
{
    if (node.value(u"focused"_s).toBool())
        return node.value(u"type"_s).toString() == u"workspace"_s ? u"workspace "_s + node.value(u"name"_s).toString()
                                                                  : node.value(u"name"_s).toString();
    for (const char* children : { "nodes", "floating_nodes" }) {
        const QJsonArray list = node.value(QLatin1StringView(children)).toArray();
        for (const QJsonValue& child : list) {
            const QString found = focusedIn(child.toObject());
            if (!found.isEmpty())
                return found;
        }
    }
    return QString();
}

} // namespace

SwaySession::SwaySession(const QString& outputDirectory, int scale)
    : m_outputDirectory(outputDirectory)
    , m_scale(scale)
{
    QDir(m_outputDirectory).removeRecursively();
    QDir().mkpath(m_outputDirectory);
}

SwaySession::~SwaySession()
{
    // The app first (it may still write its library), then the keyboard, sway (swaybar and XWayland go with it) and
    // the bus last.
    while (!m_runs.empty())
        m_runs.pop_back();
    m_pointer.reset();
    m_keyboard.reset();
    m_sway.reset();
    if (m_bus)
        QDBusConnection::disconnectFromBus(busConnection().name());
    m_bus.reset();
}

bool SwaySession::start(QString* error)
{
    if (!m_home.isValid()) {
        *error = u"no temporary folder: "_s + m_home.errorString();
        return false;
    }
    // The binary runs as the desktop's user, who may not reach the build folder.
    m_appBinary = m_home.path(u"quillbox"_s);
    if (!QFile::copy(binary, m_appBinary)) {
        *error = u"cannot copy %1 to %2"_s.arg(binary, m_appBinary);
        return false;
    }
    if (!UnprivilegedUser::handOver(m_home.rootPath(), error))
        return false;
    // Where there is no folder for X11 sockets yet, sway makes one for its XWayland, owned by the user it runs as
    // and closed to everyone else. Made here first, the way X servers run by root make it, it stays usable for the
    // X servers of the other tests.
    if (UnprivilegedUser::isSwitching() && ::mkdir("/tmp/.X11-unix", 01777) == 0)
        ::chmod("/tmp/.X11-unix", 01777);
    m_bus = std::make_unique<PrivateSessionBus>(UnprivilegedUser::isSwitching() ? PrivateSessionBus::Clients::anyUser
                                                                                : PrivateSessionBus::Clients::owner);
    if (!m_bus->isRunning()) {
        *error = u"dbus-daemon did not start: "_s + m_bus->errorOutput();
        return false;
    }
    if (!startSway(error))
        return false;

    // Each wtype run brings a virtual keyboard of its own and removes it as it ends. A seat whose last keyboard goes
    // away takes the keyboard focus from every window (wl_keyboard.leave), which the popup rightly takes for the user
    // turning elsewhere. A real desktop always has its keyboard; this one keeps one for the whole session (wtype
    // waiting a day before it types nothing).
    m_keyboard = std::make_unique<ChildProcess>(u"wtype"_s, QStringList { u"-s"_s, u"86400000"_s }, toolEnvironment());
    const auto hasKeyboard = [this] {
        const QJsonArray inputs
            = QJsonDocument::fromJson(runTool(u"swaymsg"_s, { u"--raw"_s, u"--type"_s, u"get_inputs"_s })).array();
        return std::any_of(inputs.cbegin(), inputs.cend(), [](const QJsonValue& input) {
            return input.toObject().value(u"type"_s).toString() == u"keyboard"_s;
        });
    };
    (void)QTest::qWaitFor([&] { return !m_keyboard->isRunning() || hasKeyboard(); }, waitTimeoutMs);
    if (!m_keyboard->isRunning() || !hasKeyboard()) {
        *error = u"wtype did not give the seat a keyboard: "_s + m_keyboard->errorOutput();
        return false;
    }

    // The seat has no pointer either: without one, sway moves the focus for a click (swaymsg seat - cursor press) but
    // no program receives it.
    m_pointer = std::make_unique<ChildProcess>(
        pointerHelper, QStringList { QString::number(outputSize.width()), QString::number(outputSize.height()) },
        toolEnvironment());
    if (m_pointer->readReadyLine() != u"ready"_s) {
        *error = u"no virtual pointer: "_s + m_pointer->errorOutput();
        return false;
    }

    // swaybar's tray is up once its watcher is on the bus and its host has registered with it.
    const bool trayIsUp
        = QTest::qWaitFor([&] { return watcherProperty(u"IsStatusNotifierHostRegistered"_s).toBool(); }, waitTimeoutMs);
    if (!trayIsUp) {
        *error = u"swaybar's tray did not come up; sway said:\n"_s + m_sway->errorOutput().right(4000);
        return false;
    }
    return true;
}

bool SwaySession::startSway(QString* error)
{
    const QString environmentFile = m_home.path(u"sway-client.env"_s);
    const QString configFile = m_home.path(u"sway.conf"_s);
    if (!writeFile(configFile, configuration(environmentFile, m_scale), error)
        || !UnprivilegedUser::handOver(configFile, error))
        return false;

    // Headless: no screen, no input devices (WLR_LIBINPUT_NO_DEVICES lets sway start without any), drawn in software.
    QProcessEnvironment environment = m_home.withHome(QProcessEnvironment::systemEnvironment());
    for (const QString& name : { u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"SWAYSOCK"_s, u"I3SOCK"_s, u"QT_QPA_PLATFORM"_s,
                                 u"XDG_SESSION_TYPE"_s, u"XDG_CURRENT_DESKTOP"_s, u"QUILLBOX_DEBUG_SHELL"_s })
        environment.remove(name);
    environment.insert(u"WLR_BACKENDS"_s, u"headless"_s);
    environment.insert(u"WLR_LIBINPUT_NO_DEVICES"_s, u"1"_s);
    environment.insert(u"WLR_RENDERER"_s, u"pixman"_s);
    environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, m_bus->address());
    const QString sway = u"sway"_s;
    m_sway = std::make_unique<ChildProcess>(
        UnprivilegedUser::program(sway), UnprivilegedUser::arguments(sway, { u"--config"_s, configFile }), environment);
    (void)QTest::qWaitFor([&] { return QFileInfo::exists(environmentFile) || !m_sway->isRunning(); }, waitTimeoutMs);
    if (!m_sway->isRunning() || !QFileInfo::exists(environmentFile)) {
        *error = u"sway did not start; it said:\n"_s + m_sway->errorOutput().right(4000);
        return false;
    }
    return readSwayEnvironment(error);
}

bool SwaySession::readSwayEnvironment(QString* error)
{
    QFile file(m_home.path(u"sway-client.env"_s));
    if (!file.open(QIODevice::ReadOnly)) {
        *error = u"cannot read the environment of sway's clients: "_s + file.errorString();
        return false;
    }
    const QByteArray dump = file.readAll();
    m_waylandDisplay = environmentValue(dump, "WAYLAND_DISPLAY");
    m_swaySocket = environmentValue(dump, "SWAYSOCK");
    m_xwaylandDisplay = environmentValue(dump, "DISPLAY");
    if (m_waylandDisplay.isEmpty() || m_swaySocket.isEmpty() || m_xwaylandDisplay.isEmpty()) {
        *error = u"sway's clients get no WAYLAND_DISPLAY, SWAYSOCK or DISPLAY (XWayland):\n"_s
            + QString::fromLocal8Bit(dump);
        return false;
    }
    return true;
}

QString SwaySession::libraryFile() const
{
    return m_home.libraryDirectory() + u"/prompts.json"_s;
}

QProcessEnvironment SwaySession::toolEnvironment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"XDG_RUNTIME_DIR"_s, m_home.runtimeDirectory());
    environment.insert(u"WAYLAND_DISPLAY"_s, m_waylandDisplay);
    environment.insert(u"SWAYSOCK"_s, m_swaySocket);
    environment.remove(u"DISPLAY"_s);
    return environment;
}

QProcessEnvironment SwaySession::clientEnvironment() const
{
    QProcessEnvironment environment = m_home.withHome(toolEnvironment());
    environment.insert(u"DISPLAY"_s, m_xwaylandDisplay);
    environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, busAddress());
    // Nothing of the desktop the suite happens to run in, and no choice of platform made for the app.
    for (const QString& name : { u"QT_QPA_PLATFORM"_s, u"QT_QPA_PLATFORMTHEME"_s, u"QT_STYLE_OVERRIDE"_s,
                                 u"QT_SCALE_FACTOR"_s, u"QT_SCREEN_SCALE_FACTORS"_s, u"XDG_CURRENT_DESKTOP"_s,
                                 u"XDG_SESSION_TYPE"_s, u"DESKTOP_SESSION"_s, u"QT_QUICK_BACKEND"_s })
        environment.remove(name);
    return environment;
}

ChildProcess& SwaySession::launchApp(const QStringList& arguments)
{
    m_runs.push_back(std::make_unique<ChildProcess>(UnprivilegedUser::program(m_appBinary),
                                                    UnprivilegedUser::arguments(m_appBinary, arguments),
                                                    clientEnvironment()));
    return *m_runs.back();
}

QByteArray SwaySession::runTool(const QString& program, const QStringList& arguments, int* exitCode) const
{
    ChildProcess tool(program, arguments, toolEnvironment());
    const bool finished = tool.waitForExit();
    if (exitCode)
        *exitCode = finished && tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    return tool.readOutput();
}

QJsonObject SwaySession::tree() const
{
    return QJsonDocument::fromJson(runTool(u"swaymsg"_s, { u"--raw"_s, u"--type"_s, u"get_tree"_s })).object();
}

QList<SwaySession::View> SwaySession::views() const
{
    QList<View> views;
    collectViews(tree(), &views);
    return views;
}

std::optional<SwaySession::View> SwaySession::appWindow() const
{
    for (const View& view : views()) {
        if (view.title == u"Quillbox"_s && view.rect.size() == appWindowSize)
            return view;
    }
    return std::nullopt;
}

std::optional<SwaySession::View> SwaySession::viewTitled(const QString& title) const
{
    for (const View& view : views()) {
        if (view.title == title)
            return view;
    }
    return std::nullopt;
}

QString SwaySession::focusedName() const
{
    return focusedIn(tree());
}

bool SwaySession::swaymsg(const QString& command) const
{
    int exitCode = -1;
    const QJsonArray results
        = QJsonDocument::fromJson(runTool(u"swaymsg"_s, { u"--raw"_s, command }, &exitCode)).array();
    if (exitCode != 0 || results.isEmpty())
        return false;
    for (const QJsonValue& result : results) {
        if (!result.toObject().value(u"success"_s).toBool())
            return false;
    }
    return true;
}

bool SwaySession::clickAt(const QPoint& position) const
{
    // Answered once sway has taken the move and both button events in.
    m_pointer->writeInput(u"click %1 %2\n"_s.arg(position.x()).arg(position.y()).toLatin1());
    return m_pointer->readReadyLine() == u"done"_s;
}

QDBusConnection SwaySession::busConnection() const
{
    // Named after the bus: a connection of an earlier session's bus, gone with it, keeps its name in QtDBus.
    return QDBusConnection::connectToBus(busAddress(), u"sway-session "_s + busAddress());
}

QVariant SwaySession::watcherProperty(const QString& name) const
{
    // A plain Properties.Get each time: a QDBusInterface made before the watcher is there stays invalid.
    QDBusMessage get = QDBusMessage::createMethodCall(watcherService, u"/StatusNotifierWatcher"_s,
                                                      u"org.freedesktop.DBus.Properties"_s, u"Get"_s);
    get << watcherService << name;
    const QDBusReply<QDBusVariant> reply = busConnection().call(get);
    return reply.isValid() ? reply.value().variant() : QVariant();
}

QStringList SwaySession::registeredItems() const
{
    return watcherProperty(u"RegisteredStatusNotifierItems"_s).toStringList();
}

bool SwaySession::activateItem(const QPoint& position, QString* error) const
{
    return callItem(u"Activate"_s, position, error);
}

bool SwaySession::askItemForMenu(const QPoint& position, QString* error) const
{
    return callItem(u"ContextMenu"_s, position, error);
}

bool SwaySession::callItem(const QString& method, const QPoint& position, QString* error) const
{
    const QStringList items = registeredItems();
    if (items.isEmpty()) {
        if (error)
            *error = u"no StatusNotifierItem is registered with swaybar's watcher"_s;
        return false;
    }
    // swaybar's watcher lists an item as the bus name of its owner and its object path.
    const QString item = items.constFirst();
    const qsizetype slash = item.indexOf(u'/');
    const QString service = slash < 0 ? item : item.left(slash);
    const QString path = slash < 0 ? u"/StatusNotifierItem"_s : item.mid(slash);
    const QDBusConnection bus = busConnection();
    QDBusInterface itemInterface(service, path, u"org.kde.StatusNotifierItem"_s, bus);
    const QDBusMessage reply = itemInterface.call(method, position.x(), position.y());
    if (reply.type() == QDBusMessage::ErrorMessage) {
        if (error)
            *error = u"%1 on %2: %3"_s.arg(method, item, reply.errorMessage());
        return false;
    }
    return true;
}

bool SwaySession::keys(const QStringList& wtypeArguments) const
{
    int exitCode = -1;
    runTool(u"wtype"_s, wtypeArguments, &exitCode);
    return exitCode == 0;
}

std::optional<QString> SwaySession::clipboardText() const
{
    // wl-clipboard reads through sway's data-control protocol: no window of its own takes the focus to read.
    int exitCode = -1;
    const QByteArray text = runTool(u"wl-paste"_s, { u"--no-newline"_s }, &exitCode);
    if (exitCode != 0)
        return std::nullopt;
    return QString::fromUtf8(text);
}

QByteArray SwaySession::capture() const
{
    return runTool(u"grim"_s, { u"-"_s });
}

std::optional<QByteArray> SwaySession::waitForStillPicture(const QByteArray& before) const
{
    QByteArray previous;
    std::optional<QByteArray> still;
    (void)QTest::qWaitFor(
        [&] {
            const QByteArray now = capture();
            if (!now.isEmpty() && now == previous && now != before)
                still = now;
            previous = now;
            return still.has_value();
        },
        waitTimeoutMs);
    return still;
}

QString SwaySession::screenshot(const QString& step)
{
    const QString path
        = QDir(m_outputDirectory).filePath(u"%1-%2.png"_s.arg(++m_screenshotCount, 2, 10, QLatin1Char('0')).arg(step));
    runTool(u"grim"_s, { path });
    return path;
}

QString SwaySession::describe()
{
    // What the app said first: the window tree is long and a failure message may be cut short.
    QString text;
    for (const auto& run : m_runs) {
        // Every run is the app's (as the desktop's user it is started through setpriv, which it replaces).
        text += u"quillbox (pid %1) %2, stderr:\n%3\n"_s.arg(run->pid())
                    .arg(run->isRunning() ? u"running"_s : u"ended with %1"_s.arg(run->exitCode()))
                    .arg(run->errorOutput());
    }
    if (m_sway) {
        text += u"sway %1, last said:\n%2\n"_s.arg(m_sway->isRunning() ? u"running"_s : u"ended"_s,
                                                   m_sway->errorOutput().right(3000));
    }
    text += u"focus on %1, screenshots in %2, windows:\n"_s.arg(focusedName(), m_outputDirectory);
    for (const View& view : views()) {
        text += u"  %1 \"%2\" (%3, pid %4, %5) at %6,%7 %8x%9%10\n"_s.arg(view.id)
                    .arg(view.title, view.appId)
                    .arg(view.pid)
                    .arg(view.shell)
                    .arg(view.rect.x())
                    .arg(view.rect.y())
                    .arg(view.rect.width())
                    .arg(view.rect.height())
                    .arg(view.focused ? u", focused"_s : QString());
    }
    return text;
}
