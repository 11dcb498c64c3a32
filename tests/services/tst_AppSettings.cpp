// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/AppSettings.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The settings table over a real INI file in a temporary folder.
class tst_AppSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void defaultsWhenNothingIsStored();
    void readsStoredValues_data();
    void readsStoredValues();
    void writesReachTheFile();
    void signalsOnlyRealChanges();
    void unrecognisedTextIsReplacedWithoutASignal();
    void failedSyncShowsInStatus();
    void storedShortcut_data();
    void storedShortcut();
    void shortcutChangesAndClearing();

private:
    // AppSettings and the two file helpers all take their path from here, so what a test writes,
    // the object reads, and the other way round.
    QString settingsPath() const { return m_dir.filePath(u"Quillbox.conf"_s); }
    void writeSettingsFile(const QByteArray& contents);
    QByteArray settingsFileContents() const;

    // One folder serves the whole run and is removed when the test object goes. Only Quillbox.conf
    // is deleted between tests.
    QTemporaryDir m_dir;
};

// Qt Test calls this before every test function and again before every data row, so no row sees
// the file a previous row left behind.
void tst_AppSettings::init()
{
    QVERIFY(m_dir.isValid());
    // The result is ignored on purpose: remove() returns false when there is no file, which is
    // normal on the first run.
    QFile::remove(settingsPath());
}

// Call this before constructing AppSettings. The QFile closes as it leaves scope, so the bytes are
// on disk by the time the caller goes on.
void tst_AppSettings::writeSettingsFile(const QByteArray& contents)
{
    QFile file(settingsPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

// A file that is missing or cannot be opened gives an empty array, so a contains() check on the
// result simply fails.
QByteArray tst_AppSettings::settingsFileContents() const
{
    QFile file(settingsPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void tst_AppSettings::defaultsWhenNothingIsStored()
{
    AppSettings settings(settingsPath());
    QCOMPARE(settings.appearanceMode(), AppearanceMode::system);
    QCOMPARE(settings.closeAfterCopy(), false);
    // A missing file counts as "nothing stored yet", not as an error.
    QCOMPARE(settings.status(), QSettings::NoError);
}

void tst_AppSettings::readsStoredValues_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<AppearanceMode>("appearance");
    QTest::addColumn<bool>("closeAfterCopy");

    QTest::newRow("both set") << "[General]\nappearanceMode=dark\ncloseAfterCopy=true\n"_ba << AppearanceMode::dark
                              << true;
    QTest::newRow("light, close off") << "[General]\nappearanceMode=light\ncloseAfterCopy=false\n"_ba
                                      << AppearanceMode::light << false;
    // Matching is case-sensitive: "Dark" is not "dark", so it falls back to system. The close flag
    // is absent from this file and therefore reads as off.
    QTest::newRow("appearance in another case reads as system")
        << "[General]\nappearanceMode=Dark\n"_ba << AppearanceMode::system << false;
    QTest::newRow("empty appearance reads as system")
        << "[General]\nappearanceMode=\n"_ba << AppearanceMode::system << false;
    // QVariant's own conversion turns any text except empty, "0" and "false" into true, so "yes"
    // would come out as on. This row holds the stricter reading.
    QTest::newRow("close flag that is not a bool reads as off")
        << "[General]\ncloseAfterCopy=yes\n"_ba << AppearanceMode::system << false;
}

void tst_AppSettings::readsStoredValues()
{
    QFETCH(QByteArray, file);
    QFETCH(AppearanceMode, appearance);
    QFETCH(bool, closeAfterCopy);
    writeSettingsFile(file);

    AppSettings settings(settingsPath());
    QCOMPARE(settings.appearanceMode(), appearance);
    QCOMPARE(settings.closeAfterCopy(), closeAfterCopy);
}

void tst_AppSettings::writesReachTheFile()
{
    {
        // The inner scope destroys this object before the second one is built, so the values
        // checked at the end have to outlive the object that set them.
        AppSettings settings(settingsPath());
        settings.setAppearanceMode(AppearanceMode::dark);
        settings.setCloseAfterCopy(true);
        QCOMPARE(settings.status(), QSettings::NoError);
        // Synced at once, not when the object goes away.
        const QByteArray contents = settingsFileContents();
        // The whole file is the failure message, which shows what was written instead.
        QVERIFY2(contents.contains("appearanceMode=dark"), contents.constData());
        QVERIFY2(contents.contains("closeAfterCopy=true"), contents.constData());
    }
    AppSettings reopened(settingsPath());
    QCOMPARE(reopened.appearanceMode(), AppearanceMode::dark);
    QCOMPARE(reopened.closeAfterCopy(), true);
}

void tst_AppSettings::signalsOnlyRealChanges()
{
    AppSettings settings(settingsPath());
    // Both spies have to be connected before the first setter, because a spy counts only what is
    // emitted after it is made.
    QSignalSpy appearance(&settings, &AppSettings::appearanceModeChanged);
    QSignalSpy closeAfterCopy(&settings, &AppSettings::closeAfterCopyChanged);

    settings.setAppearanceMode(AppearanceMode::system); // the default: no change
    // From system, dark is the first signal, the repeated dark gives none, and light is the
    // second. The close flag starts as off, so only the first true is a change.
    settings.setAppearanceMode(AppearanceMode::dark);
    settings.setAppearanceMode(AppearanceMode::dark);
    settings.setAppearanceMode(AppearanceMode::light);
    settings.setCloseAfterCopy(false);
    settings.setCloseAfterCopy(true);
    settings.setCloseAfterCopy(true);

    QCOMPARE(appearance.count(), 2);
    // The first index picks the emission, the second its argument: the signal carries the new
    // mode.
    QCOMPARE(appearance.at(0).at(0).value<AppearanceMode>(), AppearanceMode::dark);
    QCOMPARE(appearance.at(1).at(0).value<AppearanceMode>(), AppearanceMode::light);
    QCOMPARE(closeAfterCopy.count(), 1);
    QCOMPARE(closeAfterCopy.at(0).at(0).toBool(), true);
}

void tst_AppSettings::unrecognisedTextIsReplacedWithoutASignal()
{
    writeSettingsFile("[General]\nappearanceMode=Dark\n"_ba);
    AppSettings settings(settingsPath());
    QSignalSpy appearance(&settings, &AppSettings::appearanceModeChanged);

    // "Dark" already meant system, so nothing a view shows changes; the file is cleaned up all the same.
    settings.setAppearanceMode(AppearanceMode::system);
    QCOMPARE(appearance.count(), 0);
    // The file is read while the object is still alive, so the rewrite has to happen inside the
    // setter. A setter that compared only modes would see system equal to system and leave "Dark"
    // in place.
    QVERIFY(settingsFileContents().contains("appearanceMode=system"));
}

void tst_AppSettings::failedSyncShowsInStatus()
{
    // A regular file where the settings folder should be: the folder cannot be created, whoever runs the test.
    const QString blocker = m_dir.filePath(u"not-a-folder"_s);
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Opening for writing has created the empty file; nothing more is needed to block a folder of
    // that name.
    file.close();

    AppSettings settings(blocker + u"/Quillbox.conf"_s);
    // The spy starts after construction, so the single status change it counts comes from the
    // write attempted by the setter.
    QSignalSpy status(&settings, &AppSettings::statusChanged);
    QSignalSpy closeAfterCopy(&settings, &AppSettings::closeAfterCopyChanged);
    settings.setCloseAfterCopy(true);

    QCOMPARE(settings.status(), QSettings::AccessError);
    QCOMPARE(status.count(), 1);
    // Still in effect for this run: the views keep working, only the file is behind.
    QCOMPARE(settings.closeAfterCopy(), true);
    // The change signal does not depend on the sync: it is sent once although the status is
    // AccessError.
    QCOMPARE(closeAfterCopy.count(), 1);
}

void tst_AppSettings::storedShortcut_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QKeySequence>("expected");

    const QKeySequence defaultKeys(Qt::CTRL | Qt::ALT | Qt::Key_Space);
    // The empty array stands for "no file at all"; storedShortcut() skips the write for it.
    QTest::newRow("nothing stored is Ctrl+Alt+Space") << QByteArray() << defaultKeys;
    QTest::newRow("stored") << "[General]\nglobalShortcut=Meta+K\n"_ba << QKeySequence(Qt::META | Qt::Key_K);
    // A key that is present with an empty value means the user has no shortcut. This must stay
    // distinct from a missing key, which gives the default.
    QTest::newRow("cleared") << "[General]\nglobalShortcut=\n"_ba << QKeySequence();
    // QKeySequence would parse the lower-case text as Ctrl+Alt+K, so getting the default here
    // means the stored text itself is compared with Qt's spelling.
    QTest::newRow("not in Qt's own spelling reads as the default")
        << "[General]\nglobalShortcut=ctrl+alt+k\n"_ba << defaultKeys;
    // The quotes matter: QSettings splits an unquoted value at the comma into a list, and the row
    // would no longer test one text with two combinations.
    QTest::newRow("two combinations read as the default")
        << "[General]\nglobalShortcut=\"Ctrl+K, Ctrl+L\"\n"_ba << defaultKeys;
    QTest::newRow("no key at all reads as the default") << "[General]\nglobalShortcut=Ctrl+\n"_ba << defaultKeys;
}

void tst_AppSettings::storedShortcut()
{
    QFETCH(QByteArray, file);
    QFETCH(QKeySequence, expected);
    if (!file.isEmpty())
        writeSettingsFile(file);
    AppSettings settings(settingsPath());
    QCOMPARE(settings.globalShortcut(), expected);
}

void tst_AppSettings::shortcutChangesAndClearing()
{
    AppSettings settings(settingsPath());
    QSignalSpy changes(&settings, &AppSettings::globalShortcutChanged);

    settings.setGlobalShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Space)); // the default: no change
    // Ctrl+K, Ctrl+L is cut down to Ctrl+K, which differs from the default and so makes the first
    // signal.
    settings.setGlobalShortcut(QKeySequence(Qt::CTRL | Qt::Key_K, Qt::CTRL | Qt::Key_L)); // only the first counts
    QCOMPARE(settings.globalShortcut(), QKeySequence(Qt::CTRL | Qt::Key_K));
    // The line break in the expected text proves that the value ends after Ctrl+K and the second
    // combination was not stored.
    QVERIFY2(settingsFileContents().contains("globalShortcut=Ctrl+K\n"), settingsFileContents().constData());
    settings.setGlobalShortcut(QKeySequence());
    // Two changes: default to Ctrl+K, then Ctrl+K to empty. Setting the default at the start added
    // none.
    QCOMPARE(changes.count(), 2);
    QCOMPARE(changes.at(1).at(0).value<QKeySequence>(), QKeySequence());

    // Cleared stays cleared: not the default again on the next start.
    AppSettings reopened(settingsPath());
    // Clearing has to store an empty value. Removing the key would bring Ctrl+Alt+Space back, as
    // in the "nothing stored" row.
    QVERIFY(reopened.globalShortcut().isEmpty());
}

// A QCoreApplication is enough: QKeySequence is used here as a plain value, without windows or a
// display.
QTEST_GUILESS_MAIN(tst_AppSettings)
#include "tst_AppSettings.moc"
