// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/StatusNotifierItem.h"
#include "support/ChildProcess.h"
#include "support/PrivateSessionBus.h"
#include "support/StatusNotifierHostStandIn.h"

#include <QDBusArgument>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Owns the watcher name and takes every call, answering none: a watcher that has hung.
class SilentWatcher : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")

public:
    explicit SilentWatcher(const QString& address)
        : m_bus(QDBusConnection::connectToBus(address, u"tst-sni-silent"_s))
    {
        // The object is exported before the name is claimed, so a caller that sees the name finds
        // the object. If either step fails, isRunning() is false. The slots appear under the
        // interface named in Q_CLASSINFO.
        m_running = m_bus.registerObject(u"/StatusNotifierWatcher"_s, this, QDBusConnection::ExportAllSlots)
            && m_bus.registerService(u"org.kde.StatusNotifierWatcher"_s);
    }
    // Dropping the connection also gives up the watcher name.
    ~SilentWatcher() override { QDBusConnection::disconnectFromBus(u"tst-sni-silent"_s); }

    bool isRunning() const { return m_running; }
    int calls = 0;

public Q_SLOTS:
    // The slot's name and argument are the D-Bus method's name and signature, so renaming it would
    // make the item's call fail at once instead of hanging.
    void RegisterStatusNotifierItem(const QString&)
    {
        ++calls;
        // Without this, Qt would send an empty success reply as soon as the slot returns, and the
        // item would take itself for registered.
        setDelayedReply(true);
    }

private:
    QDBusConnection m_bus;
    bool m_running = false;
};

// Picks the picture of the given side out of an IconPixmap value, an array of width, height and
// bytes. The result is a null image when that size is missing.
QImage pictureOf(const QVariant& pixmapArray, int side)
{
    // The const matters: the reading forms of beginArray() and beginStructure() are the const
    // ones, and a non-const object would select those for writing.
    const QDBusArgument argument = qvariant_cast<QDBusArgument>(pixmapArray);
    argument.beginArray();
    QImage found;
    while (!argument.atEnd()) {
        int width = 0;
        int height = 0;
        QByteArray pixels;
        argument.beginStructure();
        argument >> width >> height >> pixels;
        argument.endStructure();
        // The structure has been read to its end by now, so skipping it leaves the reader at the
        // next element. The length check keeps the loop below inside the data: a side of 16 needs
        // 16 * 16 * 4 = 1024 bytes.
        if (width != side || height != side || pixels.size() != width * height * 4)
            continue;
        found = QImage(width, height, QImage::Format_ARGB32);
        // Pixels come row by row. With a width of 16, i = 33 is x = 1, y = 2 and starts at byte
        // 132. Each one is alpha, red, green, blue, and reading it as big-endian gives the number
        // that setPixel() takes on any machine.
        for (int i = 0; i < width * height; ++i)
            found.setPixel(i % width, i / width, qFromBigEndian<quint32>(pixels.constData() + 4 * i));
    }
    argument.endArray();
    return found;
}

QIcon testIcon()
{
    QIcon icon;
    for (const int side : { 16, 32 }) {
        QImage image(side, side, QImage::Format_ARGB32);
        image.fill(QColor(10, 20, 30, 255));
        // One pixel differs, off the diagonal and half transparent, so swapped axes, swapped
        // channels or lost alpha all show up in the comparison.
        image.setPixel(1, 2, qRgba(200, 100, 50, 128));
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

} // namespace

// The app's StatusNotifierItem against a real dbus-daemon (a private one) and a watcher and host of the test's own.
class tst_StatusNotifierItem : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void withoutBusThereIsNoTrayAtOnce();
    void withoutWatcherThereIsNoTray();
    void registersAndIsShownWhenAHostIsThere_data();
    void registersAndIsShownWhenAHostIsThere();
    void registersAgainWithEachNewWatcher();
    void silentWatcherLeavesTheTrayUnknown();
    void describesItselfToHosts();
    void namesTheSymbolicIconOnlyWhenInstalled_data();
    void namesTheSymbolicIconOnlyWhenInstalled();
    void clicksCarryTheirPoint();
    void exportsTheMenuAndTriggersItsActions();

private:
    std::unique_ptr<StatusNotifierItem> makeItem();
    QString waitForItem(StatusNotifierHostStandIn& host);

    std::unique_ptr<PrivateSessionBus> m_bus;
    std::unique_ptr<QMenu> m_menu;
    // Both actions belong to m_menu, so these pointers are valid only from init() to cleanup().
    QAction* m_open = nullptr;
    QAction* m_quit = nullptr;
};

void tst_StatusNotifierItem::initTestCase()
{
    QVERIFY2(ChildProcess::isInstalled(u"dbus-daemon"_s), "dbus-daemon is missing: run scripts/install-deps.sh");
}

// A bus per test: no registration or name outlives it.
void tst_StatusNotifierItem::init()
{
    m_bus = std::make_unique<PrivateSessionBus>();
    QVERIFY2(m_bus->isRunning(), qPrintable(m_bus->errorOutput()));
    // Opened under the name that makeItem() looks up. It has to be connected before an item is
    // built.
    QVERIFY(QDBusConnection::connectToBus(m_bus->address(), u"tst-sni-app"_s).isConnected());
    m_menu = std::make_unique<QMenu>();
    // The "&" marks the mnemonic. The menu test expects it to come out as "_" on the bus.
    m_open = m_menu->addAction(u"&Open Quillbox"_s);
    m_quit = m_menu->addAction(u"Quit Quillbox"_s);
}

void tst_StatusNotifierItem::cleanup()
{
    // The items are locals of the tests and already gone, so none still points to the menu. The
    // connection is closed before its daemon stops.
    m_menu.reset();
    QDBusConnection::disconnectFromBus(u"tst-sni-app"_s);
    m_bus.reset();
}

std::unique_ptr<StatusNotifierItem> tst_StatusNotifierItem::makeItem()
{
    // The item gets a plain pointer, and the menu stays with the test class. It is returned
    // unstarted, so a test can attach spies or bring up a watcher before calling start().
    auto item = std::make_unique<StatusNotifierItem>(QDBusConnection(u"tst-sni-app"_s), u"io.github.quillbox"_s,
                                                     m_menu.get());
    item->setTitle(u"Quillbox"_s);
    item->setIcon(testIcon());
    return item;
}

QString tst_StatusNotifierItem::waitForItem(StatusNotifierHostStandIn& host)
{
    // On timeout the result is an empty string and not a failed check, because QVERIFY cannot be
    // used in a function that returns a value. Each caller checks for empty itself.
    if (!QTest::qWaitFor([&] { return !host.registeredItems().isEmpty(); }, ChildProcess::waitTimeoutMs))
        return QString();
    return host.registeredItems().constFirst();
}

void tst_StatusNotifierItem::withoutBusThereIsNoTrayAtOnce()
{
    // No connection was ever opened under this name, so the item gets one that is not connected.
    // The answer must then be there right after start(), without the event loop running.
    StatusNotifierItem item(QDBusConnection(u"tst-sni-none"_s), u"io.github.quillbox"_s, m_menu.get());
    QCOMPARE(item.host(), TrayItem::Host::unknown);
    item.start();
    QCOMPARE(item.host(), TrayItem::Host::none);
}

void tst_StatusNotifierItem::withoutWatcherThereIsNoTray()
{
    const auto item = makeItem();
    item->start();
    // Nothing has answered yet: start() never waits.
    QCOMPARE(item->host(), TrayItem::Host::unknown);
    QTRY_COMPARE_WITH_TIMEOUT(item->host(), TrayItem::Host::none, ChildProcess::waitTimeoutMs);
}

void tst_StatusNotifierItem::registersAndIsShownWhenAHostIsThere_data()
{
    QTest::addColumn<bool>("hostAtStart");
    QTest::newRow("host already there") << true;
    QTest::newRow("host comes later") << false;
}

void tst_StatusNotifierItem::registersAndIsShownWhenAHostIsThere()
{
    QFETCH(bool, hostAtStart);
    StatusNotifierHostStandIn host(m_bus->address(), hostAtStart);
    QVERIFY(host.isRunning());
    const auto item = makeItem();
    item->start();

    const QString registered = waitForItem(host);
    QVERIFY(!registered.isEmpty());
    // The item registers its path; the watcher takes the sender's unique name for the service.
    QVERIFY2(registered.startsWith(u':') && registered.endsWith(u"/StatusNotifierItem"), qPrintable(registered));
    if (!hostAtStart) {
        // Hidden is the state in between: the watcher has accepted the item but no host shows it.
        QTRY_COMPARE_WITH_TIMEOUT(item->host(), TrayItem::Host::hidden, ChildProcess::waitTimeoutMs);
        host.registerHost();
    }
    QTRY_COMPARE_WITH_TIMEOUT(item->host(), TrayItem::Host::shown, ChildProcess::waitTimeoutMs);
    // A host that comes later must not make the item register a second time.
    QCOMPARE(host.registrationCount(), 1);
}

void tst_StatusNotifierItem::registersAgainWithEachNewWatcher()
{
    const auto item = makeItem();
    auto first = std::make_unique<StatusNotifierHostStandIn>(m_bus->address());
    QVERIFY(first->isRunning());
    item->start();
    QTRY_COMPARE_WITH_TIMEOUT(item->host(), TrayItem::Host::shown, ChildProcess::waitTimeoutMs);

    // The panel restarts: its watcher goes, and a new one comes with an empty list.
    first.reset();
    // Seen before the second watcher starts, so the later wait for shown cannot be met by the
    // state left from the first.
    QTRY_COMPARE_WITH_TIMEOUT(item->host(), TrayItem::Host::none, ChildProcess::waitTimeoutMs);
    StatusNotifierHostStandIn second(m_bus->address());
    QVERIFY(second.isRunning());
    // start() was called only once. The item has to notice the new owner of the watcher name and
    // register again by itself.
    QVERIFY(!waitForItem(second).isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(item->host(), TrayItem::Host::shown, ChildProcess::waitTimeoutMs);
}

void tst_StatusNotifierItem::silentWatcherLeavesTheTrayUnknown()
{
    SilentWatcher watcher(m_bus->address());
    QVERIFY(watcher.isRunning());
    const auto item = makeItem();
    // Connected before start(), so no change can slip by unseen.
    QSignalSpy changes(item.get(), &TrayItem::hostChanged);
    item->start();
    // Waits until the call has really arrived. Before that, an unknown host would only mean that
    // nothing had been asked yet.
    QTRY_COMPARE_WITH_TIMEOUT(watcher.calls, 1, ChildProcess::waitTimeoutMs);
    // Asked, unanswered: neither shown nor known to be missing.
    QCOMPARE(item->host(), TrayItem::Host::unknown);
    QVERIFY(changes.isEmpty());
}

void tst_StatusNotifierItem::describesItselfToHosts()
{
    StatusNotifierHostStandIn host(m_bus->address());
    const auto item = makeItem();
    item->start();
    const QString registered = waitForItem(host);
    QVERIFY(!registered.isEmpty());

    const QList<QPair<QString, QVariant>> expected {
        { u"Id"_s, u"io.github.quillbox"_s }, { u"Title"_s, u"Quillbox"_s }, { u"Category"_s, u"ApplicationStatus"_s },
        { u"Status"_s, u"Active"_s },         { u"ItemIsMenu"_s, false },
    };
    for (const auto& [name, value] : expected) {
        const StatusNotifierHostStandIn::Reply reply = host.itemProperty(registered, name);
        // The message carries the property's name, since all of them share this one check.
        QVERIFY2(reply.ok, qPrintable(name + u": "_s + reply.error));
        QCOMPARE(reply.value, value);
    }
    const StatusNotifierHostStandIn::Reply toolTip = host.itemProperty(registered, u"ToolTip"_s);
    QVERIFY2(toolTip.ok, qPrintable(toolTip.error));
    // The signature stands for an icon name, a list of pictures, a title and a text. Hosts read
    // the structure by position, so order and types must match exactly.
    QCOMPARE(qvariant_cast<QDBusArgument>(toolTip.value).currentSignature(), u"(sa(iiay)ss)"_s);

    // Every size of the icon, ARGB32 in network byte order: the same pixels, half-transparent one included.
    const StatusNotifierHostStandIn::Reply pixmaps = host.itemProperty(registered, u"IconPixmap"_s);
    QVERIFY2(pixmaps.ok, qPrintable(pixmaps.error));
    for (const int side : { 16, 32 }) {
        const QImage sent = pictureOf(pixmaps.value, side);
        // A size that was not sent gives a null image and fails here, before any pixel is read.
        QCOMPARE(sent.size(), QSize(side, side));
        QCOMPARE(sent.pixel(0, 0), qRgba(10, 20, 30, 255));
        // The expected value goes through the icon as well, since a pixmap may store colours
        // multiplied by alpha and round them: red 200 at alpha 128 becomes 100 and comes back as
        // 199. The opaque pixel above has no such loss and is compared with plain numbers.
        QCOMPARE(sent.pixel(1, 2),
                 testIcon().pixmap(side).toImage().convertToFormat(QImage::Format_ARGB32).pixel(1, 2));
    }
}

void tst_StatusNotifierItem::namesTheSymbolicIconOnlyWhenInstalled_data()
{
    QTest::addColumn<bool>("installed");
    QTest::newRow("installed in a data folder") << true;
    QTest::newRow("not installed") << false;
}

void tst_StatusNotifierItem::namesTheSymbolicIconOnlyWhenInstalled()
{
    QFETCH(bool, installed);
    QTemporaryDir data;
    QVERIFY(data.isValid());
    if (installed) {
        // The layout of an icon theme below a data folder. The item is expected to find the file
        // by this path.
        QVERIFY(QDir(data.path()).mkpath(u"icons/hicolor/symbolic/apps"_s));
        QFile icon(data.filePath(u"icons/hicolor/symbolic/apps/io.github.quillbox-symbolic.svg"_s));
        QVERIFY(icon.open(QIODevice::WriteOnly));
        icon.write("<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
    }
    const QByteArray dataDirs = qgetenv("XDG_DATA_DIRS");
    // Points the search at the temporary folder alone, so an icon installed on the machine through
    // these folders cannot turn the "not installed" row around.
    qputenv("XDG_DATA_DIRS", QFile::encodeName(data.path()));
    StatusNotifierHostStandIn host(m_bus->address());
    const auto item = makeItem();
    item->setThemeIconName(u"io.github.quillbox-symbolic"_s);
    // Put back before start(), so the lookup has to happen inside setThemeIconName(). Moving it to
    // a later point in the item would break this test.
    qputenv("XDG_DATA_DIRS", dataDirs);
    item->start();
    const QString registered = waitForItem(host);
    QVERIFY(!registered.isEmpty());

    const StatusNotifierHostStandIn::Reply name = host.itemProperty(registered, u"IconName"_s);
    const StatusNotifierHostStandIn::Reply themePath = host.itemProperty(registered, u"IconThemePath"_s);
    QVERIFY(name.ok && themePath.ok);
    QCOMPARE(name.value.toString(), installed ? u"io.github.quillbox-symbolic"_s : QString());
    // The path is the "icons" folder, the one that holds the themes, and neither the data folder
    // above it nor "hicolor" below. Without the file both properties are empty, so a host is not
    // sent after a name it cannot draw.
    QCOMPARE(themePath.value.toString(), installed ? QDir(data.path()).filePath(u"icons"_s) : QString());
    // The picture stays, for hosts that draw no names.
    QVERIFY(!pictureOf(host.itemProperty(registered, u"IconPixmap"_s).value, 16).isNull());
}

void tst_StatusNotifierItem::clicksCarryTheirPoint()
{
    StatusNotifierHostStandIn host(m_bus->address());
    const auto item = makeItem();
    QSignalSpy activated(item.get(), &TrayItem::activated);
    QSignalSpy contextMenu(item.get(), &TrayItem::contextMenuRequested);
    item->start();
    const QString registered = waitForItem(host);
    QVERIFY(!registered.isEmpty());

    // The reply comes after the item has handled the call, so the signal can be counted without
    // waiting. The two coordinates differ widely, which would expose a swap.
    QVERIFY(host.activate(registered, 1500, 12).ok);
    QCOMPARE(activated.count(), 1);
    QCOMPARE(activated.first().first().toPoint(), QPoint(1500, 12));
    QVERIFY(host.contextMenu(registered, 30, 740).ok);
    QCOMPARE(contextMenu.count(), 1);
    QCOMPARE(contextMenu.first().first().toPoint(), QPoint(30, 740));
}

void tst_StatusNotifierItem::exportsTheMenuAndTriggersItsActions()
{
    StatusNotifierHostStandIn host(m_bus->address());
    const auto item = makeItem();
    item->start();
    const QString registered = waitForItem(host);
    QVERIFY(!registered.isEmpty());

    QString error;
    QList<StatusNotifierHostStandIn::MenuEntry> entries = host.menu(registered, &error);
    // The size is checked before any entry is indexed, and the error text explains an empty list.
    QVERIFY2(entries.size() == 2, qPrintable(error));
    // Qt's mnemonic marker becomes the protocol's.
    QCOMPARE(entries[0].label, u"_Open Quillbox"_s);
    QCOMPARE(entries[1].label, u"Quit Quillbox"_s);
    QVERIFY(entries[0].enabled && entries[0].visible && entries[0].type == u"standard");

    QSignalSpy quit(m_quit, &QAction::triggered);
    // Entries are clicked by the id that the item gave them in its menu, not by their position.
    QVERIFY(host.clickMenuEntry(registered, entries[1].id).ok);
    QTRY_COMPARE(quit.count(), 1);

    // Later changes to the menu reach the host's next look.
    m_open->setEnabled(false);
    // Inserted before Quit, so the order becomes Open, separator, Quit.
    m_menu->insertSeparator(m_quit);
    // The change may reach the exported menu a little later, so the menu is read again until it
    // has three entries.
    QTRY_COMPARE(host.menu(registered).size(), 3);
    entries = host.menu(registered);
    QVERIFY(!entries[0].enabled);
    QCOMPARE(entries[1].type, u"separator"_s);
    QCOMPARE(entries[2].label, u"Quit Quillbox"_s);
    // A disabled entry does nothing when clicked.
    QSignalSpy open(m_open, &QAction::triggered);
    // The call succeeds although the entry is disabled; the item just triggers nothing.
    QVERIFY(host.clickMenuEntry(registered, entries[0].id).ok);
    QVERIFY(host.clickMenuEntry(registered, entries[2].id).ok);
    // Quit was clicked after the disabled entry, so once its second trigger is counted the earlier
    // click has been handled, and a count of 0 for Open is final.
    QTRY_COMPARE(quit.count(), 2);
    QCOMPARE(open.count(), 0);
}

// A full QApplication is needed here, because the tests build a QMenu and pixmaps.
QTEST_MAIN(tst_StatusNotifierItem)
#include "tst_StatusNotifierItem.moc"
