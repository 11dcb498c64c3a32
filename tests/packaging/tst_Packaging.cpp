// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Installs the build tree into a temporary prefix the way a user or a package does (`cmake --install`) and checks
// what a desktop sees there: the launcher entry, the AppStream metadata and the icon, with the freedesktop
// reference validators, and that they all point at each other and at the installed binary.

#include "design/AppMarkView.h"
#include "design/LanternShadows.h"
#include "support/PanelContrast.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

struct ProcessResult
{
    int exitCode = -1;
    QString output; // stdout and stderr together, as a user would see them
};

struct Metainfo
{
    QString id;
    QString launchable;
    QString projectLicense;
    QStringList binaries;
    QStringList releaseVersions; // newest first, as listed
    QStringList releaseDates;
};

// The entries of the [Desktop Entry] group; comments, blank lines and other groups are skipped.
QHash<QString, QString> readDesktopEntry(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return {};
    }
    QHash<QString, QString> entries;
    bool inMainGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) {
            continue;
        }
        if (line.startsWith(u'[')) {
            inMainGroup = line == "[Desktop Entry]"_L1;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (inMainGroup && equals > 0) {
            entries.insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
        }
    }
    return entries;
}

Metainfo readMetainfo(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    Metainfo info;
    QXmlStreamReader xml(&file);
    QStringList open;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            open.removeLast();
            continue;
        }
        if (token != QXmlStreamReader::StartElement) {
            continue;
        }
        const QString name = xml.name().toString();
        const QString parent = open.isEmpty() ? QString() : open.last();
        open.append(name);
        if (parent == "component"_L1 && name == "id"_L1) {
            info.id = xml.readElementText();
            open.removeLast();
        } else if (parent == "component"_L1 && name == "launchable"_L1) {
            info.launchable = xml.readElementText();
            open.removeLast();
        } else if (parent == "component"_L1 && name == "project_license"_L1) {
            info.projectLicense = xml.readElementText();
            open.removeLast();
        } else if (parent == "provides"_L1 && name == "binary"_L1) {
            info.binaries.append(xml.readElementText());
            open.removeLast();
        } else if (parent == "releases"_L1 && name == "release"_L1) {
            info.releaseVersions.append(xml.attributes().value("version"_L1).toString());
            info.releaseDates.append(xml.attributes().value("date"_L1).toString());
        }
    }
    if (xml.hasError()) {
        qWarning("%s: %s", qUtf8Printable(path), qUtf8Printable(xml.errorString()));
        return {};
    }
    return info;
}

double meanDifference(const QImage& a, const QImage& b, const QRect& area)
{
    double sum = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q))
                + std::abs(qAlpha(p) - qAlpha(q));
        }
    }
    return sum / (4.0 * area.width() * area.height());
}

} // namespace

class TestPackaging : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void installsTheAppAndItsDesktopFiles();
    void desktopEntryPassesTheValidator();
    void desktopEntryLaunchesTheInstalledBinaryWithTheInstalledIcon();
    void metainfoPassesTheValidator();
    void metainfoDescribesTheInstalledApp();
    void iconIsAValidSquareSvg();
    void iconLooksLikeTheAppMark_data();
    void iconLooksLikeTheAppMark();
    void symbolicIconIsOneGreyThatReadsOnAnyPanel_data();
    void symbolicIconIsOneGreyThatReadsOnAnyPanel();

private:
    ProcessResult run(const QString& program, const QStringList& arguments) const;
    QString installed(const QString& relativePath) const { return m_prefix.filePath(relativePath); }
    QString desktopEntryPath() const;
    QString metainfoPath() const;
    QString iconPath() const;

    QTemporaryDir m_prefix;
    QTemporaryDir m_home;
};

ProcessResult TestPackaging::run(const QString& program, const QStringList& arguments) const
{
    // The tools get a home of their own: nothing they might cache lands in the real one.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"HOME"_s, m_home.path());
    environment.insert(u"XDG_CACHE_HOME"_s, m_home.filePath(u".cache"_s));
    environment.insert(u"XDG_DATA_HOME"_s, m_home.filePath(u".local/share"_s));
    environment.insert(u"XDG_CONFIG_HOME"_s, m_home.filePath(u".config"_s));

    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    ProcessResult result;
    if (!process.waitForStarted()) {
        result.output = process.errorString();
        return result;
    }
    // Generous: a loaded machine may be slow, and a hung tool is caught by the test's own timeout.
    process.waitForFinished(100'000);
    result.output = QString::fromUtf8(process.readAll());
    if (process.exitStatus() == QProcess::NormalExit) {
        result.exitCode = process.exitCode();
    }
    return result;
}

QString TestPackaging::desktopEntryPath() const
{
    return installed(u"share/applications/io.github.quillbox.desktop"_s);
}

QString TestPackaging::metainfoPath() const
{
    return installed(u"share/metainfo/io.github.quillbox.metainfo.xml"_s);
}

QString TestPackaging::iconPath() const
{
    return installed(u"share/icons/hicolor/scalable/apps/io.github.quillbox.svg"_s);
}

void TestPackaging::initTestCase()
{
    QVERIFY(m_prefix.isValid());
    QVERIFY(m_home.isValid());
    for (const auto tool : { "desktop-file-validate"_L1, "appstreamcli"_L1 }) {
        QVERIFY2(!QStandardPaths::findExecutable(tool).isEmpty(),
                 qPrintable(u"%1 is missing: run scripts/install-deps.sh"_s.arg(tool)));
    }
    const ProcessResult install
        = run(QStringLiteral(QUILLBOX_CMAKE_COMMAND),
              { u"--install"_s, QStringLiteral(QUILLBOX_BUILD_DIR), u"--prefix"_s, m_prefix.path() });
    QVERIFY2(install.exitCode == 0, qPrintable(install.output));
}

void TestPackaging::installsTheAppAndItsDesktopFiles()
{
    // Exactly these: anything else (a test binary, a static library, a header) has no business in the package.
    // The licences: the app's own (LICENSE, and Debian's copyright file naming every part), and those of the icons
    // and fonts compiled into the binary.
    QStringList files;
    QDirIterator it(m_prefix.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        files.append(QDir(m_prefix.path()).relativeFilePath(it.next()));
    }
    files.sort();
    const QStringList expected {
        u"bin/quillbox"_s,
        u"share/applications/io.github.quillbox.desktop"_s,
        u"share/doc/quillbox/LICENSE"_s,
        u"share/doc/quillbox/LICENSE-lucide.txt"_s,
        u"share/doc/quillbox/OFL-Comfortaa.txt"_s,
        u"share/doc/quillbox/copyright"_s,
        u"share/icons/hicolor/scalable/apps/io.github.quillbox.svg"_s,
        u"share/icons/hicolor/symbolic/apps/io.github.quillbox-symbolic.svg"_s,
        u"share/metainfo/io.github.quillbox.metainfo.xml"_s,
    };
    QCOMPARE(files, expected);

    const QFileInfo binary(installed(u"bin/quillbox"_s));
    QVERIFY(binary.isExecutable());
    QVERIFY(binary.size() > 0);
    QFile elf(binary.filePath());
    QVERIFY(elf.open(QIODevice::ReadOnly));
    QCOMPARE(elf.read(4),
             QByteArray("\x7f"
                        "ELF"));
}

void TestPackaging::desktopEntryPassesTheValidator()
{
    const ProcessResult result = run(u"desktop-file-validate"_s, { desktopEntryPath() });
    QVERIFY2(result.exitCode == 0, qPrintable(result.output));
    // Warnings and hints do not fail the validator, but every one of them is something a desktop may trip over.
    QVERIFY2(result.output.trimmed().isEmpty(), qPrintable(result.output));
}

void TestPackaging::desktopEntryLaunchesTheInstalledBinaryWithTheInstalledIcon()
{
    const QHash<QString, QString> entry = readDesktopEntry(desktopEntryPath());
    QCOMPARE(entry.value(u"Type"_s), u"Application"_s);

    // The launcher starts the program by name from PATH; it has to be the one this prefix installs in bin.
    const QStringList exec = entry.value(u"Exec"_s).split(u' ', Qt::SkipEmptyParts);
    QVERIFY(!exec.isEmpty());
    QVERIFY2(QFileInfo(installed(u"bin/"_s + exec.first())).isExecutable(), qPrintable(exec.first()));
    // A tray app opens no window of its own, so a desktop must not be told to wait for one, nor open a terminal.
    QCOMPARE(entry.value(u"StartupNotify"_s), u"false"_s);
    QVERIFY(entry.value(u"Terminal"_s, u"false"_s) == "false"_L1);

    // The icon is looked up by name in the icon theme.
    const QString icon = entry.value(u"Icon"_s);
    QVERIFY(!icon.isEmpty());
    QVERIFY2(!icon.contains(u'/'), "a theme icon name, not a path");
    QVERIFY2(QFileInfo::exists(installed(u"share/icons/hicolor/scalable/apps/%1.svg"_s.arg(icon))), qPrintable(icon));

    // Desktops match a running window to its entry by the file name: the app announces "io.github.quillbox".
    QCOMPARE(QFileInfo(desktopEntryPath()).completeBaseName(), u"io.github.quillbox"_s);
}

void TestPackaging::metainfoPassesTheValidator()
{
    const ProcessResult file = run(u"appstreamcli"_s, { u"validate"_s, u"--no-net"_s, metainfoPath() });
    QVERIFY2(file.exitCode == 0, qPrintable(file.output));
    // The tree check also follows the launchable to the desktop entry and looks for the icon beside it.
    const ProcessResult tree = run(u"appstreamcli"_s, { u"validate-tree"_s, u"--no-net"_s, m_prefix.path() });
    QVERIFY2(tree.exitCode == 0, qPrintable(tree.output));
}

void TestPackaging::metainfoDescribesTheInstalledApp()
{
    const Metainfo info = readMetainfo(metainfoPath());
    const QString desktopFile = QFileInfo(desktopEntryPath()).fileName();

    QCOMPARE(info.id + u".desktop"_s, desktopFile);
    QCOMPARE(info.launchable, desktopFile);
    QCOMPARE(info.binaries, QStringList { u"quillbox"_s });
    // The same licence the copyright file gives the app's own files, and the one LICENSE holds.
    QCOMPARE(info.projectLicense, u"GPL-3.0-or-later"_s);
    QFile copyright(installed(u"share/doc/quillbox/copyright"_s));
    QVERIFY(copyright.open(QIODevice::ReadOnly));
    QVERIFY(
        copyright.readAll().contains("Files: *\nCopyright: 2026 The Quillbox developers\nLicense: GPL-3.0-or-later\n"));
    QFile licence(installed(u"share/doc/quillbox/LICENSE"_s));
    QVERIFY(licence.open(QIODevice::ReadOnly));
    QVERIFY(licence.read(200).contains("GNU GENERAL PUBLIC LICENSE\n                       Version 3"));
    QVERIFY(QFileInfo(installed(u"bin/"_s + info.binaries.value(0))).isExecutable());

    // Software centres show the newest release as the installed version: it must be the one being built.
    QVERIFY(!info.releaseVersions.isEmpty());
    QCOMPARE(info.releaseVersions.first(), QStringLiteral(QUILLBOX_VERSION));
    for (const QString& date : info.releaseDates) {
        QVERIFY2(QDate::fromString(date, Qt::ISODate).isValid(), qPrintable(date));
    }
}

void TestPackaging::iconIsAValidSquareSvg()
{
    QSvgRenderer renderer(iconPath());
    QVERIFY(renderer.isValid());
    const QRectF box = renderer.viewBoxF();
    QVERIFY(!box.isEmpty());
    QCOMPARE(box.width(), box.height());
}

void TestPackaging::iconLooksLikeTheAppMark_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("at the size drawn in the file, 128") << 1.0;
    QTest::newRow("on a high-density screen, 256") << 2.0;
}

void TestPackaging::iconLooksLikeTheAppMark()
{
    // The icon is the mark the app draws in code, as a 104 tile on a 128 canvas that leaves room for its shadow.
    QFETCH(qreal, ratio);
    const QRectF canvas(0, 0, 128, 128);
    const auto image = [ratio](const std::function<void(QPainter&)>& paint) {
        QImage result(QSize(128, 128) * ratio, QImage::Format_ARGB32_Premultiplied);
        result.setDevicePixelRatio(ratio);
        result.fill(Qt::transparent);
        QPainter painter(&result);
        painter.setRenderHint(QPainter::Antialiasing);
        paint(painter);
        return result;
    };

    QSvgRenderer renderer(iconPath());
    const QImage icon = image([&](QPainter& p) { renderer.render(&p, canvas); });
    const QImage mark = image([](QPainter& p) {
        const QRectF tile(12, 8, 104, 104);
        LanternShadows::paintRoundedRectShadow(p, tile, AppMarkView::cornerRadius(tile.width()), AppMarkView::shadow());
        AppMarkView::paintMark(p, tile);
    });

    // Edges are anti-aliased a little differently by the two renderers and the shadows are approximated, so
    // compare averages: over the whole canvas, and over the glyph alone, where a misplaced or missing quote or
    // line would stand out.
    const QRect glyph = QRectF(28 * ratio, 30 * ratio, 72 * ratio, 62 * ratio).toAlignedRect();
    const double overall = meanDifference(icon, mark, icon.rect());
    const double inGlyph = meanDifference(icon, mark, glyph);
    qInfo("mean channel difference: %.2f overall, %.2f in the glyph", overall, inGlyph);
    QVERIFY2(overall < 1.5, qPrintable(QString::number(overall)));
    QVERIFY2(inGlyph < 3.0, qPrintable(QString::number(inGlyph)));
}

void TestPackaging::symbolicIconIsOneGreyThatReadsOnAnyPanel_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QColor>("panel");
    for (const int size : { 16, 22, 24, 32, 48 }) {
        QTest::addRow("%d px on black", size) << size << QColor(Qt::black);
        QTest::addRow("%d px on white", size) << size << QColor(Qt::white);
    }
}

// StatusNotifier hosts that recolour symbolic icons replace its one colour with the panel's text colour; those that
// do not draw it as it is, so that grey has to read on dark and light panels alike.
void TestPackaging::symbolicIconIsOneGreyThatReadsOnAnyPanel()
{
    QFETCH(int, size);
    QFETCH(QColor, panel);
    const QString path = installed(u"share/icons/hicolor/symbolic/apps/io.github.quillbox-symbolic.svg"_s);
    // gdk-pixbuf, which swaybar loads icons with, tells an SVG by its first bytes where no MIME database names the
    // file's type; swaybar then draws a placeholder, not the item's picture (seen with sway 1.7).
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.read(4) == "<svg");
    QSvgRenderer renderer(path);
    QVERIFY(renderer.isValid());
    QImage icon(size, size, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    {
        QPainter painter(&icon);
        renderer.render(&painter, QRectF(0, 0, size, size));
    }
    // Edges blend into transparency; where the icon covers its pixel at least half, it is #808080 (give or take the
    // rounding of the blend).
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const QRgb pixel = icon.pixel(x, y);
            if (qAlpha(pixel) >= 128) {
                for (const int channel : { qRed(pixel), qGreen(pixel), qBlue(pixel) })
                    QVERIFY2(std::abs(channel - 0x80) <= 2, qPrintable(QColor(pixel).name()));
            }
        }
    }
    const PanelContrast::Measure ink = PanelContrast::measure(PanelContrast::onPanel(icon, panel), panel);
    qInfo("median ink %.2f:1 over %d pixels", ink.medianInk, ink.inkPixels);
    QVERIFY2(ink.medianInk >= 3.0, qPrintable(QString::number(ink.medianInk)));
    QVERIFY(ink.inkPixels >= size * size / 5);
}

QTEST_MAIN(TestPackaging)
#include "tst_Packaging.moc"
