// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "LibraryTestSupport.h"
#include "SettingsTestFakes.h"
#include "design/FormLabel.h"
#include "design/LanternTheme.h"
#include "design/LineLimitedLabel.h"
#include "design/SegmentedPicker.h"
#include "model/PromptDocumentCodec.h"
#include "services/AppAppearanceController.h"
#include "services/AppSettings.h"
#include "services/AutostartLoginItemService.h"
#include "services/DesktopColorSchemeMonitor.h"
#include "services/LaunchAtLoginController.h"
#include "services/QtFileDialogs.h"
#include "views/SettingsView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The prompts every SettingsScreen starts with. Tests compare against this list to show that the
// library was left alone, so it must match what the constructor puts in.
const QStringList seedTitles { u"Review diff"_s, u"Plan feature"_s, u"Explain code"_s };

// The settings screen as the window's content, on a library in a temporary folder, with fake services, and with
// its callbacks recorded.
struct SettingsScreen
{
    // Members are destroyed in reverse order, so the view goes first and this folder last. That
    // keeps the settings, the fakes and the store alive for as long as the view points to them, so
    // new members the view uses belong above it.
    QTemporaryDir dir;
    std::unique_ptr<AppSettings> settings;
    FakeLoginItems loginItems;
    FakeFileDialogs dialogs;
    QtFileDialogs realDialogs;
    FakeRevealer revealer;
    FakeGlobalShortcut shortcut;
    // Counts calls of the callback for leaving the screen. Tests that expect to stay on the screen
    // check that it is still 0.
    int dones = 0;
    int quits = 0;
    // Runs inside the quit callback, so a test can record what is on disk at that very moment
    // rather than after the click has returned.
    std::function<void()> onQuit;
    std::unique_ptr<TemporaryLibrary> library;
    std::unique_ptr<SettingsView> view;

    // `prepare` runs before the screen is built (to store a setting, set the login item's status...).
    explicit SettingsScreen(const std::function<void(SettingsScreen&)>& prepare = {}, bool useFakeDialogs = true)
    {
        // Created before `prepare` runs, so that the function can change these settings or replace
        // the object altogether.
        settings = std::make_unique<AppSettings>(settingsFile());
        library = std::make_unique<TemporaryLibrary>(promptsTitled(seedTitles));
        if (prepare)
            prepare(*this);
        AppServices services;
        // Taken only after `prepare`, which may have put a different AppSettings in place. A
        // pointer taken earlier would dangle then.
        services.settings = settings.get();
        services.loginItems = &loginItems;
        // The cast gives both branches of the conditional one common type, the base class
        // FileDialogs.
        services.fileDialogs = useFakeDialogs ? static_cast<FileDialogs*>(&dialogs) : &realDialogs;
        services.revealer = &revealer;
        services.globalShortcut = &shortcut;
        // This lambda and the one handed to the view capture this object, so a SettingsScreen has
        // to stay where it was built.
        services.quitApplication = [this] {
            ++quits;
            if (onQuit)
                onQuit();
        };
        view = std::make_unique<SettingsView>(store(), services, [this] { ++dones; });
        view->setPalette(LanternTheme::palette(LanternColorScheme::light));
        // A fixed size keeps the layout the same in every test. The width matters to
        // longLibraryPathWrapsThenElides, which needs a path too long for two lines.
        view->resize(460, 640);
        view->show();
        // Key presses and focus need an active window. Activation can take a while, so tests that
        // depend on it wait with isActive() first.
        QApplication::setActiveWindow(view.get());
    }

    QString settingsFile() const { return dir.filePath(u"settings.ini"_s); }
    PromptStore* store() const { return library->store.get(); }
    // More than a getter: it runs the event loop until the window is active, and gives false if
    // that does not happen in time.
    bool isActive() const { return QTest::qWaitForWindowActive(view.get()); }

    // Finds a widget by its object name, anywhere below the view. An unknown name, or one of
    // another type, gives null.
    template <typename T = QAbstractButton> T* child(const QString& name) const { return view->findChild<T*>(name); }
    QAbstractButton* button(const QString& name) const { return child(name); }
    void click(const QString& name) const { QTest::mouseClick(button(name), Qt::LeftButton); }
    SegmentedPicker* picker() const { return child<SegmentedPicker>(u"appearancePicker"_s); }
    QAbstractButton* launchSwitch() const { return button(u"launchAtLoginSwitch"_s); }
    // Asks whether the note would show if the view did, so the answer does not depend on the view
    // itself being on the screen.
    bool approvalShown() const { return child<QWidget>(u"approvalNote"_s)->isVisibleTo(view.get()); }
    QStringList titles() const { return titlesOf(store()->prompts()); }

    // The text stored under "appearanceMode", as the settings file has it.
    QString storedAppearance() const
    {
        return QSettings(settingsFile(), QSettings::IniFormat).value(u"appearanceMode"_s).toString();
    }
    // The scheme is worked out from the window's palette, so this reports what was really applied
    // and not what is stored.
    LanternColorScheme windowScheme() const { return LanternTheme::colorSchemeOf(view->window()->palette()); }

    // Clicks a button of an open message box by its text.
    static bool answer(QMessageBox* box, const QString& buttonText)
    {
        // A missing or hidden box gives false instead of a crash, so callers wrap the call in
        // QVERIFY.
        if (!box || !box->isVisible())
            return false;
        const QList<QAbstractButton*> buttons = box->buttons();
        for (QAbstractButton* candidate : buttons) {
            // The text must match in full, so a renamed button makes the caller's check fail.
            if (candidate->text() == buttonText) {
                QTest::mouseClick(candidate, Qt::LeftButton);
                return true;
            }
        }
        return false;
    }
};

// A file holding `document` exactly as the app writes backups.
bool writeDocument(const QString& path, const PromptDocument& document)
{
    // The conditions are checked in order, so the bytes are used only if encoding worked. A failed
    // open or a short write gives false too.
    const std::optional<QByteArray> bytes = PromptDocumentCodec::encode(document);
    QFile file(path);
    return bytes && file.open(QIODevice::WriteOnly) && file.write(*bytes) == bytes->size();
}

QStringList titlesIn(const QString& path)
{
    // A file that cannot be loaded becomes a list with one odd title. The caller's comparison then
    // fails and prints the reason.
    const Expected<PromptDocument> loaded = PromptRepository().loadDocument(path);
    if (!loaded)
        return { u"<unreadable: "_s + loaded.error().errorDescription() + u'>' };
    return titlesOf(loaded.value().prompts);
}

// Goes to the folder of `path` and types its name, as a user would. (QFileDialog::selectFile leaves the name field
// alone while it has focus, which a shown dialog may or may not have given it yet.)
void typeFileName(QFileDialog* dialog, const QString& path)
{
    const QFileInfo info(path);
    // The folder is set first, since the name typed afterwards carries no path of its own.
    dialog->setDirectory(info.absolutePath());
    auto* name = dialog->findChild<QLineEdit*>(u"fileNameEdit"_s);
    // A failed QVERIFY returns from this helper alone. The caller carries on, with the failure
    // already recorded.
    QVERIFY(name);
    name->setText(info.fileName());
}

// Answers the next modal file dialog once it is up: `handle` gets the dialog (and should accept or reject it).
// Polls, since the dialog opens inside the click that runs it.
class FileDialogAnswerer
{
public:
    explicit FileDialogAnswerer(std::function<void(QFileDialog*)> handle)
        : m_handle(std::move(handle))
    {
        // Ten milliseconds between looks: short enough not to slow the tests down, and each look
        // is cheap.
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // With no modal widget, or one of another kind, the cast gives null and the timer
            // simply tries again.
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            // Stopped before the handler runs, so events processed inside it cannot start a second
            // answer. Each object therefore answers one dialog, and a second dialog needs a new
            // object.
            m_timer.stop();
            // Set before the handler runs, so it tells that a dialog came up, not that the checks
            // on it passed.
            m_answered = true;
            m_handle(dialog);
            // A failed check inside `handle` returns early: never leave the dialog (and the test) hanging.
            if (dialog->isVisible())
                dialog->reject();
        });
        // Create the object before the call that opens the dialog. That call returns only when the
        // dialog closes, and the timer fires in the event loop the dialog runs.
        m_timer.start();
    }

    bool answered() const { return m_answered; }

private:
    std::function<void(QFileDialog*)> m_handle;
    QTimer m_timer;
    bool m_answered = false;
};

} // namespace

// The tests act on the screen as a user would, with clicks and keys, and then look at the fakes,
// the store and the files on disk. A slot ending in _data supplies the rows for the test of the
// same name. Qt Test runs initTestCase() once, and init() and cleanup() around every row.
class SettingsViewTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void appearancePickerStoresAndApplies_data();
    void appearancePickerStoresAndApplies();
    void arrowKeysMoveThroughTheModes();
    void unrecognisedStoredAppearanceShowsSystem_data();
    void unrecognisedStoredAppearanceShowsSystem();

    void launchAtLoginShowsWhatTheItemReports_data();
    void launchAtLoginShowsWhatTheItemReports();
    void failingRemovalShowsThePlatformText_data();
    void failingRemovalShowsThePlatformText();
    void statusIsReadAgainWhenShown();
    void launchAtLoginThroughTheAutostartEntry();
    void closeAfterCopyingStoresTheBool();

    void cancelledImportDialogChangesNothing();
    void confirmedImportReplacesInTheFilesOrder();
    void cancelledConfirmationKeepsThePromptsAndAsksAgain_data();
    void cancelledConfirmationKeepsThePromptsAndAsksAgain();
    void failedImportShowsTheReasonAndKeepsTheList_data();
    void failedImportShowsTheReasonAndKeepsTheList();

    void cancelledExportWritesAndFlushesNothing();
    void exportWritesTheCurrentList();
    void failedExportShowsThePlatformText();

    void showInFilesWritesFirstThenReveals();
    void quitWritesFirstThenQuits();

    void keysGoBack_data();
    void keysGoBack();
    void returnPressesTheFocusedButton_data();
    void returnPressesTheFocusedButton();
    void buttonsGoBack_data();
    void buttonsGoBack();

    void versionLine_data();
    void versionLine();

    void shortcutRecorderStoresWhatIsTyped_data();
    void shortcutRecorderStoresWhatIsTyped();
    void shortcutStatusLine_data();
    void shortcutStatusLine();
    void longLibraryPathWrapsThenElides();

    void importDialogOffersOnlyJsonFiles();
    void exportThroughTheRealDialogWritesWhereChosen();

private:
    // Serves as the home folder for the whole run, so that the real file dialogs do not start in
    // the user's own documents.
    QTemporaryDir m_home;
    // Owned here, while AppAppearanceController is given the bare pointer. Whoever replaces it
    // must register the new one.
    std::unique_ptr<DesktopColorSchemeMonitor> m_desktop;
    // The version before any test changed it, which cleanup() puts back.
    QString m_applicationVersion;
};

void SettingsViewTest::initTestCase()
{
    // Sends Qt's standard writable locations to test folders, away from the user's real settings
    // and data.
    QStandardPaths::setTestModeEnabled(true);
    // The real file dialogs start in the documents folder: make that one of ours.
    QVERIFY(m_home.isValid());
    qputenv("HOME", QFile::encodeName(m_home.path()));
    // These variables would take precedence over HOME, so they are removed to let the folder above
    // decide.
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_DOCUMENTS_DIR");
    // The dialog tests expect this folder as their starting point, so it has to exist before a
    // dialog opens.
    QVERIFY(QDir(m_home.path()).mkpath(u"Documents"_s));
    m_applicationVersion = QCoreApplication::applicationVersion();
}

// Nothing is connected under the bus name used here, so the connection is a dead one and the
// desktop the tests run on has no say in the colours. This runs before a test builds its screen,
// so the screen finds the monitor in place.
void SettingsViewTest::init()
{
    // A desktop without a portal that prefers light; tests that need another preference replace it.
    m_desktop = std::make_unique<DesktopColorSchemeMonitor>(QDBusConnection(u"tst-settings-no-bus"_s),
                                                            LanternColorScheme::light);
    AppAppearanceController::setDesktopMonitor(m_desktop.get());
}

void SettingsViewTest::cleanup()
{
    // The controller is told to let go before the monitor is destroyed, or it would keep a
    // dangling pointer. This also runs after a failed test, so the next one starts from the same
    // state.
    AppAppearanceController::setDesktopMonitor(nullptr);
    m_desktop.reset();
    QCoreApplication::setApplicationVersion(m_applicationVersion);
}

// --- Appearance ---

void SettingsViewTest::appearancePickerStoresAndApplies_data()
{
    QTest::addColumn<LanternColorScheme>("desktop");
    QTest::addColumn<QString>("stored");
    // The index in the picker: 0 is system, 1 is light and 2 is dark.
    QTest::addColumn<int>("segment");
    QTest::addColumn<QString>("expectedStored");
    QTest::addColumn<LanternColorScheme>("expectedScheme");

    // The stored mode is system on a dark desktop, so the window starts dark. Clicking segment 1
    // has to store "light" and turn the window light.
    QTest::newRow("light on a dark desktop")
        << LanternColorScheme::dark << u"system"_s << 1 << u"light"_s << LanternColorScheme::light;
    QTest::newRow("dark on a light desktop")
        << LanternColorScheme::light << u"light"_s << 2 << u"dark"_s << LanternColorScheme::dark;
    // Stored as light, the window starts light although the desktop is dark. Segment 0 hands the
    // choice back to the desktop, so the window turns dark.
    QTest::newRow("system follows a dark desktop again")
        << LanternColorScheme::dark << u"light"_s << 0 << u"system"_s << LanternColorScheme::dark;
    QTest::newRow("system follows a light desktop again")
        << LanternColorScheme::light << u"dark"_s << 0 << u"system"_s << LanternColorScheme::light;
}

void SettingsViewTest::appearancePickerStoresAndApplies()
{
    QFETCH(LanternColorScheme, desktop);
    QFETCH(QString, stored);
    QFETCH(int, segment);
    QFETCH(QString, expectedStored);
    QFETCH(LanternColorScheme, expectedScheme);

    m_desktop = std::make_unique<DesktopColorSchemeMonitor>(QDBusConnection(u"tst-settings-no-bus"_s), desktop);
    // The assignment above has destroyed the monitor that init() registered, so the new one is
    // registered at once, before the screen is built.
    AppAppearanceController::setDesktopMonitor(m_desktop.get());
    SettingsScreen screen(
        [&](SettingsScreen& s) { s.settings->setAppearanceMode(appearanceModeFromRawValue(stored)); });
    QVERIFY(screen.isActive());
    // The window as the root view leaves it: in the stored mode, which looks the other way.
    AppAppearanceController::applyTo(screen.view.get(), appearanceModeFromRawValue(stored));
    // If the window already had the expected look, the checks after the click would pass without
    // the click doing anything.
    QVERIFY(screen.windowScheme() != expectedScheme);

    QTest::mouseClick(screen.picker()->segmentButton(segment), Qt::LeftButton);

    QCOMPARE(screen.storedAppearance(), expectedStored);
    QCOMPARE(screen.windowScheme(), expectedScheme);
    // The new palette has to reach the controls inside the screen, not just the window.
    QCOMPARE(LanternTheme::colorScheme(screen.launchSwitch()), expectedScheme);
    QCOMPARE(screen.picker()->currentIndex(), segment);
    QVERIFY(screen.picker()->segmentButton(segment)->isChecked());
}

void SettingsViewTest::arrowKeysMoveThroughTheModes()
{
    SettingsScreen screen;
    QVERIFY(screen.isActive());
    SegmentedPicker* picker = screen.picker();
    picker->setFocus(Qt::TabFocusReason);
    // Focus may arrive a little later than the request, and the picker takes its arrow keys only
    // with focus.
    QTRY_VERIFY(picker->hasFocus());

    // With nothing stored the picker starts on system, at index 0, so the first step to the right
    // lands on light. Each step stores and applies at once, with no key needed to confirm.
    QTest::keyClick(picker, Qt::Key_Right);
    QCOMPARE(screen.storedAppearance(), u"light"_s);
    QTest::keyClick(picker, Qt::Key_Right);
    QCOMPARE(screen.storedAppearance(), u"dark"_s);
    QCOMPARE(screen.windowScheme(), LanternColorScheme::dark);
    // Past the last segment nothing changes.
    QTest::keyClick(picker, Qt::Key_Right);
    // Still at 2: the selection does not wrap round to the first segment.
    QCOMPARE(picker->currentIndex(), 2);
    QTest::keyClick(picker, Qt::Key_Left);
    QCOMPARE(screen.storedAppearance(), u"light"_s);
    QCOMPARE(screen.windowScheme(), LanternColorScheme::light);
}

void SettingsViewTest::unrecognisedStoredAppearanceShowsSystem_data()
{
    QTest::addColumn<QString>("stored");
    // The stored words are matched with their case, so this one counts as unknown although "dark"
    // is a valid mode.
    QTest::newRow("capitalised dark") << u"Dark"_s;
    QTest::newRow("upper-case light") << u"LIGHT"_s;
    QTest::newRow("another word") << u"sepia"_s;
    QTest::newRow("empty text") << QString();
}

void SettingsViewTest::unrecognisedStoredAppearanceShowsSystem()
{
    QFETCH(QString, stored);
    SettingsScreen screen([&](SettingsScreen& s) {
        // Written past AppSettings, with a QSettings of its own, to get a value into the file that
        // the app would not store itself.
        QSettings file(s.settingsFile(), QSettings::IniFormat);
        file.setValue(u"appearanceMode"_s, stored);
        file.sync();
        // The constructor had already made an AppSettings before this function ran. A new one is
        // built so that it starts from the value just written.
        s.settings = std::make_unique<AppSettings>(s.settingsFile());
    });
    QCOMPARE(screen.picker()->currentIndex(), 0);
    QCOMPARE(screen.picker()->segmentButton(0)->text(), u"System"_s);
    QVERIFY(screen.picker()->segmentButton(0)->isChecked());
    QVERIFY(!screen.picker()->segmentButton(1)->isChecked());
    QVERIFY(!screen.picker()->segmentButton(2)->isChecked());
}

// --- Behavior ---

void SettingsViewTest::launchAtLoginShowsWhatTheItemReports_data()
{
    QTest::addColumn<LoginItemStatus>("before");
    QTest::addColumn<LoginItemStatus>("after");
    QTest::addColumn<bool>("switchOn");
    QTest::addColumn<bool>("approvalShown");

    QTest::newRow("registered") << LoginItemStatus::notRegistered << LoginItemStatus::enabled << true << false;
    // The entry was registered, but it will not run yet. The switch shows whether the app will
    // start, so it stays off and the note explains why.
    QTest::newRow("registered but the desktop wants approval")
        << LoginItemStatus::notRegistered << LoginItemStatus::requiresApproval << false << true;
    QTest::newRow("nothing to register") << LoginItemStatus::notFound << LoginItemStatus::notFound << false << false;
    QTest::newRow("approval given meanwhile, then registered")
        << LoginItemStatus::requiresApproval << LoginItemStatus::enabled << true << false;
}

void SettingsViewTest::launchAtLoginShowsWhatTheItemReports()
{
    QFETCH(LoginItemStatus, before);
    QFETCH(LoginItemStatus, after);
    QFETCH(bool, switchOn);
    QFETCH(bool, approvalShown);

    SettingsScreen screen([&](SettingsScreen& s) {
        // The fake reports `before` until the switch asks it to register, and `after` from then
        // on.
        s.loginItems.current = before;
        s.loginItems.afterRegister = after;
    });
    // All the starting states in the rows show as off, even the one waiting for approval. The
    // click therefore means "turn on" in each of them.
    QVERIFY(!screen.launchSwitch()->isChecked());
    QCOMPARE(screen.approvalShown(), before == LoginItemStatus::requiresApproval);

    QTest::mouseClick(screen.launchSwitch(), Qt::LeftButton);

    // Exactly one request, and it is to register: showing the screen must not have sent one of its
    // own.
    QCOMPARE(screen.loginItems.changes, QList<bool> { true });
    QCOMPARE(screen.launchSwitch()->isChecked(), switchOn);
    QCOMPARE(screen.approvalShown(), approvalShown);
    // No failure, so no alert, whatever the status.
    QVERIFY(!screen.view->isShowingErrorAlert());
    QVERIFY(!screen.view->launchAtLogin()->errorMessage());
}

void SettingsViewTest::failingRemovalShowsThePlatformText_data()
{
    QTest::addColumn<bool>("byEscape");
    QTest::newRow("dismissed with OK") << false;
    QTest::newRow("dismissed with Escape") << true;
}

void SettingsViewTest::failingRemovalShowsThePlatformText()
{
    QFETCH(bool, byEscape);
    SettingsScreen screen([](SettingsScreen& s) {
        s.loginItems.current = LoginItemStatus::enabled;
        // The angle brackets are there on purpose. Read as rich text, the word between them would
        // vanish from the alert.
        s.loginItems.unregisterError = u"Cannot remove <autostart> entry: Operation not permitted"_s;
    });
    QVERIFY(screen.isActive());
    QVERIFY(screen.launchSwitch()->isChecked());

    QTest::mouseClick(screen.launchSwitch(), Qt::LeftButton);

    QCOMPARE(screen.loginItems.changes, QList<bool> { false });
    // Still registered, so the switch springs back on.
    QVERIFY(screen.launchSwitch()->isChecked());
    // The alert may open after the click has been handled, so the test waits for it.
    QTRY_VERIFY(screen.view->isShowingErrorAlert());
    QMessageBox* alert = screen.view->errorAlert();
    QCOMPARE(alert->text(), u"Unable to Complete the Operation"_s);
    const QString platformText = u"Cannot remove <autostart> entry: Operation not permitted"_s;
    QCOMPARE(alert->informativeText(), platformText);
    // Shown as written, never read as markup.
    QCOMPARE(alert->findChild<QLabel*>(u"qt_msgbox_informativelabel"_s)->textFormat(), Qt::PlainText);
    // The controller keeps the same text for as long as the alert is up, and dismissing the alert
    // clears it.
    QCOMPARE(screen.view->launchAtLogin()->errorMessage(), std::optional<QString>(platformText));

    if (byEscape) {
        // The key must go to the alert as the active window, otherwise it would say nothing about
        // who handles Escape.
        QApplication::setActiveWindow(alert);
        QVERIFY(QTest::qWaitForWindowActive(alert));
        QTest::keyClick(alert, Qt::Key_Escape);
    } else
        QVERIFY(SettingsScreen::answer(alert, u"OK"_s));

    QTRY_VERIFY(!screen.view->isShowingErrorAlert());
    // Both places an error can come from must be empty after dismissal, so that the alert does not
    // come back.
    QVERIFY(!screen.view->launchAtLogin()->errorMessage());
    QVERIFY(!screen.view->localError());
    QVERIFY(screen.launchSwitch()->isChecked());
    // Escape belonged to the alert; it did not also leave the screen.
    QCOMPARE(screen.dones, 0);
}

void SettingsViewTest::statusIsReadAgainWhenShown()
{
    SettingsScreen screen;
    QVERIFY(!screen.launchSwitch()->isChecked());
    screen.view->hide();
    // Turned on in the desktop's settings while the screen was away.
    screen.loginItems.current = LoginItemStatus::enabled;
    // The status is read when the screen is shown, so hiding and showing it again is enough to
    // pick up an outside change.
    screen.view->show();
    QVERIFY(screen.launchSwitch()->isChecked());
    QVERIFY(!screen.approvalShown());

    screen.view->hide();
    screen.loginItems.current = LoginItemStatus::requiresApproval;
    screen.view->show();
    QVERIFY(!screen.launchSwitch()->isChecked());
    QVERIFY(screen.approvalShown());
    // Reading the status must not register or remove anything.
    QVERIFY(screen.loginItems.changes.isEmpty());
}

void SettingsViewTest::launchAtLoginThroughTheAutostartEntry()
{
    // The real login item: an autostart entry for this test executable, in a folder of the test's own.
    QTemporaryDir autostart;
    AutostartLoginItemService service(QCoreApplication::applicationFilePath(), autostart.path());
    AppSettings settings(autostart.filePath(u"settings.ini"_s));
    TemporaryLibrary library(promptsTitled(seedTitles));
    AppServices services;
    // Only these two services are filled in, as the test touches no control that needs another.
    services.settings = &settings;
    services.loginItems = &service;
    SettingsView view(library.store.get(), services, [] {});
    view.resize(460, 640);
    view.show();
    auto* toggle = view.findChild<QAbstractButton*>(u"launchAtLoginSwitch"_s);
    auto* approval = view.findChild<QWidget*>(u"approvalNote"_s);
    QVERIFY(!toggle->isChecked());

    QTest::mouseClick(toggle, Qt::LeftButton);
    QVERIFY(QFile::exists(service.entryFilePath()));
    QVERIFY(toggle->isChecked());

    // The desktop's startup settings switch the entry off while the screen is away.
    QFile entry(service.entryFilePath());
    // Appended, so the line lands after what the app wrote and the rest of the entry stays as it
    // was.
    QVERIFY(entry.open(QIODevice::Append));
    entry.write("Hidden=true\n");
    // Closing the file writes the line out before the view reads the entry again.
    entry.close();
    view.hide();
    view.show();
    // The file still exists, but an entry marked hidden does not run. It is shown as waiting for
    // approval: the switch is off and the note is visible.
    QVERIFY(!toggle->isChecked());
    QVERIFY(approval->isVisibleTo(&view));

    // Switching on again writes a fresh entry, which runs.
    QTest::mouseClick(toggle, Qt::LeftButton);
    QVERIFY(toggle->isChecked());
    QVERIFY(!approval->isVisibleTo(&view));
    QTest::mouseClick(toggle, Qt::LeftButton);
    // Switching off removes the file itself rather than marking it hidden.
    QVERIFY(!QFile::exists(service.entryFilePath()));
    QVERIFY(!toggle->isChecked());
    QVERIFY(!view.isShowingErrorAlert());
}

void SettingsViewTest::closeAfterCopyingStoresTheBool()
{
    SettingsScreen screen;
    QAbstractButton* toggle = screen.button(u"closeAfterCopySwitch"_s);
    QVERIFY(!toggle->isChecked());
    QSignalSpy changes(screen.settings.get(), &AppSettings::closeAfterCopyChanged);

    QTest::mouseClick(toggle, Qt::LeftButton);
    QVERIFY(toggle->isChecked());
    // One click gives one signal, so listeners are not told twice about the same change.
    QCOMPARE(changes.size(), 1);
    // On disk, as the next start of the app reads it.
    QCOMPARE(AppSettings(screen.settingsFile()).closeAfterCopy(), true);

    QTest::mouseClick(toggle, Qt::LeftButton);
    QVERIFY(!toggle->isChecked());
    // Off must be stored too. Checking only the first click would miss a switch that can write
    // nothing but true.
    QCOMPARE(AppSettings(screen.settingsFile()).closeAfterCopy(), false);
}

// --- Import ---

void SettingsViewTest::cancelledImportDialogChangesNothing()
{
    // The fake dialog has no answer set, which stands for a user who cancels it.
    SettingsScreen screen;
    screen.click(u"importButton"_s);

    QCOMPARE(screen.dialogs.importRequests, 1);
    // The dialog belongs to the settings view, so it opens over the right window.
    QCOMPARE(screen.dialogs.lastParent, static_cast<QWidget*>(screen.view.get()));
    QVERIFY(!screen.view->isShowingImportConfirmation());
    QVERIFY(!screen.view->pendingImportPath());
    QCOMPARE(screen.titles(), seedTitles);
    // Not dirty means that no save is pending either: the list was not replaced by an equal copy.
    QVERIFY(!screen.store()->isDirty());
}

void SettingsViewTest::confirmedImportReplacesInTheFilesOrder()
{
    SettingsScreen screen;
    QVERIFY(screen.isActive());
    // The titles are deliberately out of alphabetical order, so an import that sorted them would
    // be noticed.
    QList<PromptSnippet> backup = promptsTitled({ u"Zeta"_s, u"Alpha"_s, u"Mu"_s });
    // A hand-merged backup may repeat an id; both prompts are kept.
    backup[2].id = backup[0].id;
    const QString path = screen.dir.filePath(u"backup.json"_s);
    QVERIFY(writeDocument(path, PromptDocument { 2, backup }));
    screen.dialogs.importAnswer = path;

    screen.click(u"importButton"_s);
    QTRY_VERIFY(screen.view->isShowingImportConfirmation());
    // The chosen path is only remembered at this stage. It is used once the question is answered,
    // and cleared then.
    QCOMPARE(screen.view->pendingImportPath(), std::optional<QString>(path));
    QMessageBox* confirmation = screen.view->importConfirmation();
    QCOMPARE(confirmation->text(), u"Importing Replaces Current Prompts"_s);
    QCOMPARE(confirmation->informativeText(),
             u"Export a backup first. The imported file's prompt order will be preserved."_s);
    // Nothing happens before the answer.
    QCOMPARE(screen.titles(), seedTitles);

    QVERIFY(SettingsScreen::answer(confirmation, u"Import and Replace"_s));

    QCOMPARE(screen.titles(), (QStringList { u"Zeta"_s, u"Alpha"_s, u"Mu"_s }));
    // The first and third prompts came in with the same id, and one of them must have been given a
    // new one. Looking a prompt up by id would be ambiguous otherwise.
    QVERIFY(screen.store()->prompts().at(0).id != screen.store()->prompts().at(2).id);
    QVERIFY(!screen.view->pendingImportPath());
    QVERIFY(!screen.view->isShowingErrorAlert());
    // The store saves later on its own, so the pending save is forced out before the file is read.
    screen.store()->flush();
    QCOMPARE(screen.library->titlesOnDisk(), (QStringList { u"Zeta"_s, u"Alpha"_s, u"Mu"_s }));
}

void SettingsViewTest::cancelledConfirmationKeepsThePromptsAndAsksAgain_data()
{
    QTest::addColumn<int>("key");
    // Here 0 is not a key: it tells the test to click the button instead.
    QTest::newRow("Cancel button") << 0;
    QTest::newRow("Escape") << int(Qt::Key_Escape);
    // Replacing the library is never what a stray Return does.
    QTest::newRow("Return") << int(Qt::Key_Return);
}

void SettingsViewTest::cancelledConfirmationKeepsThePromptsAndAsksAgain()
{
    QFETCH(int, key);
    SettingsScreen screen;
    QVERIFY(screen.isActive());
    const QString path = screen.dir.filePath(u"backup.json"_s);
    QVERIFY(writeDocument(path, PromptDocument { 2, promptsTitled({ u"Other"_s }) }));
    screen.dialogs.importAnswer = path;

    screen.click(u"importButton"_s);
    QTRY_VERIFY(screen.view->isShowingImportConfirmation());
    QMessageBox* confirmation = screen.view->importConfirmation();
    if (key == 0) {
        QVERIFY(SettingsScreen::answer(confirmation, u"Cancel"_s));
    } else {
        QApplication::setActiveWindow(confirmation);
        QVERIFY(QTest::qWaitForWindowActive(confirmation));
        // The key goes to whichever widget has the focus in the box. Return therefore presses what
        // the box offers by default, and that has to be the harmless answer.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    }

    QTRY_VERIFY(!screen.view->isShowingImportConfirmation());
    QVERIFY(!screen.view->pendingImportPath());
    QCOMPARE(screen.titles(), seedTitles);
    QVERIFY(!screen.store()->isDirty());
    QCOMPARE(screen.dones, 0);

    // A second go asks for a file again rather than reusing the first one.
    screen.dialogs.importAnswer.reset();
    screen.click(u"importButton"_s);
    QCOMPARE(screen.dialogs.importRequests, 2);
    QVERIFY(!screen.view->isShowingImportConfirmation());
}

void SettingsViewTest::failedImportShowsTheReasonAndKeepsTheList_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("message");

    // The codec writes the version it is given, which makes it easy to build a file with version
    // 3, one above the 2 used in the other tests.
    const std::optional<QByteArray> newer
        = PromptDocumentCodec::encode(PromptDocument { 3, promptsTitled({ u"New"_s }) });
    QVERIFY(newer);
    QTest::newRow("newer schema") << *newer << u"This prompt file uses unsupported schema version 3."_s;
    // The JSON breaks off in the middle of the list, so it cannot be parsed at all.
    QTest::newRow("not a document") << QByteArray("{\"prompts\": [")
                                    << u"The selected file is not a valid Quillbox document."_s;
    // Gone between choosing and confirming: the platform's own text.
    QTest::newRow("file gone") << QByteArray() << QString::fromLocal8Bit(std::strerror(ENOENT));
}

void SettingsViewTest::failedImportShowsTheReasonAndKeepsTheList()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, message);

    SettingsScreen screen;
    QVERIFY(screen.isActive());
    const QString path = screen.dir.filePath(u"backup.json"_s);
    // Empty contents mean that no file is written, so the path leads nowhere when the import tries
    // to read it.
    if (!contents.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    screen.dialogs.importAnswer = path;

    screen.click(u"importButton"_s);
    // The question comes first for all the rows, even for the missing file, because the file is
    // read only after the user agrees.
    QTRY_VERIFY(screen.view->isShowingImportConfirmation());
    QVERIFY(SettingsScreen::answer(screen.view->importConfirmation(), u"Import and Replace"_s));

    QTRY_VERIFY(screen.view->isShowingErrorAlert());
    QCOMPARE(screen.view->errorAlert()->informativeText(), message);
    QCOMPARE(screen.titles(), seedTitles);
    // A failed import must leave the store as if nothing had been tried, with no save pending.
    QVERIFY(!screen.store()->isDirty());
    QVERIFY(!screen.view->pendingImportPath());

    QVERIFY(SettingsScreen::answer(screen.view->errorAlert(), u"OK"_s));
    QTRY_VERIFY(!screen.view->isShowingErrorAlert());
    QVERIFY(!screen.view->localError());
}

// --- Export ---

void SettingsViewTest::cancelledExportWritesAndFlushesNothing()
{
    SettingsScreen screen;
    screen.store()->add(u"Unsaved"_s, u"Body"_s);
    // Makes sure there is something unsaved, so that a flush would be visible below.
    QVERIFY(screen.store()->isDirty());

    screen.click(u"exportButton"_s);

    QCOMPARE(screen.dialogs.exportRequests, 1);
    // Still unsaved after the click: the library is written only once a place for the export has
    // been chosen.
    QVERIFY(screen.store()->isDirty());
    QCOMPARE(screen.library->titlesOnDisk(), seedTitles);
    QVERIFY(!screen.view->isShowingErrorAlert());
}

void SettingsViewTest::exportWritesTheCurrentList()
{
    SettingsScreen screen;
    const QUuid added = screen.store()->add(u"Unsaved"_s, u"Body"_s);
    // A new prompt in a new place makes the current list differ from the saved one in both content
    // and order. An export taken from the old file would fail on either.
    screen.store()->movePrompt(added, 0);
    const QStringList current = screen.titles();
    // The folder "exports" does not exist yet, so the export has to create it.
    const QString path = screen.dir.filePath(u"exports/Quillbox-Backup.json"_s);
    screen.dialogs.exportAnswer = path;

    screen.click(u"exportButton"_s);

    QCOMPARE(titlesIn(path), current);
    const Expected<PromptDocument> written = PromptRepository().loadDocument(path);
    QVERIFY(written);
    QCOMPARE(written.value().schemaVersion, 2);
    // Compares the whole prompts, where the title check above would miss a lost body or id.
    QVERIFY(written.value().prompts == screen.store()->prompts());
    // The export starts with a flush, so the library file has the change too.
    QVERIFY(!screen.store()->isDirty());
    QCOMPARE(screen.library->titlesOnDisk(), current);
    QVERIFY(!screen.view->isShowingErrorAlert());
}

void SettingsViewTest::failedExportShowsThePlatformText()
{
    SettingsScreen screen;
    QVERIFY(screen.isActive());
    screen.store()->add(u"Unsaved"_s, u"Body"_s);
    // The chosen folder is a file, which no user (root included) can write into.
    const QString blocker = screen.dir.filePath(u"not-a-folder"_s);
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    screen.dialogs.exportAnswer = blocker + u"/Quillbox-Backup.json"_s;

    screen.click(u"exportButton"_s);

    QTRY_VERIFY(screen.view->isShowingErrorAlert());
    // The expected text comes from the running system, so the test does not depend on its wording
    // or language. ENOTDIR is the error for a path that goes through a plain file.
    QCOMPARE(screen.view->errorAlert()->informativeText(), QString::fromLocal8Bit(std::strerror(ENOTDIR)));
    QCOMPARE(screen.view->localError(), std::optional<QString>(QString::fromLocal8Bit(std::strerror(ENOTDIR))));
    // The library itself was still written before the failed export.
    QVERIFY(!screen.store()->isDirty());
    QVERIFY(screen.library->titlesOnDisk().contains(u"Unsaved"_s));

    QVERIFY(SettingsScreen::answer(screen.view->errorAlert(), u"OK"_s));
    QTRY_VERIFY(!screen.view->isShowingErrorAlert());
    QVERIFY(!screen.view->localError());
}

// --- Show in Files and Quit ---

void SettingsViewTest::showInFilesWritesFirstThenReveals()
{
    SettingsScreen screen;
    screen.store()->add(u"Unsaved"_s, u"Body"_s);
    QVERIFY(screen.store()->isDirty());
    QStringList onDiskWhenRevealed;
    // The disk is read at the moment of revealing. Reading it after the click could not tell
    // whether the save came before or after.
    screen.revealer.onReveal = [&](const QString&) { onDiskWhenRevealed = screen.library->titlesOnDisk(); };

    screen.click(u"showInFilesButton"_s);

    // Exactly one path, and it is the library file itself rather than its folder.
    QCOMPARE(screen.revealer.revealed, QStringList { screen.library->repository().filePath() });
    QCOMPARE(onDiskWhenRevealed, screen.titles());
    QVERIFY(onDiskWhenRevealed.contains(u"Unsaved"_s));
}

void SettingsViewTest::quitWritesFirstThenQuits()
{
    SettingsScreen screen;
    screen.store()->add(u"Unsaved"_s, u"Body"_s);
    QVERIFY(screen.store()->isDirty());
    QStringList onDiskWhenQuitting;
    // Recorded inside the quit callback, for the same reason: in the real app nothing would get to
    // run after quitting.
    screen.onQuit = [&] { onDiskWhenQuitting = screen.library->titlesOnDisk(); };

    screen.click(u"quitButton"_s);

    QCOMPARE(screen.quits, 1);
    QVERIFY(onDiskWhenQuitting.contains(u"Unsaved"_s));
    // Quitting does not also leave the screen.
    QCOMPARE(screen.dones, 0);
}

// --- Leaving ---

void SettingsViewTest::keysGoBack_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("focused");
    QTest::addColumn<bool>("goesBack");

    // The picker is not a button and has no use for Return, so the key reaches the screen and acts
    // as Done.
    QTest::newRow("Return") << int(Qt::Key_Return) << u"appearancePicker"_s << true;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << u"appearancePicker"_s << true;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << u"appearancePicker"_s << true;
    // A button with the focus takes Return: who tabbed to it means it. Escape still goes back.
    QTest::newRow("Return with Import focused") << int(Qt::Key_Return) << u"importButton"_s << false;
    QTest::newRow("Escape with a switch focused") << int(Qt::Key_Escape) << u"closeAfterCopySwitch"_s << true;
}

void SettingsViewTest::keysGoBack()
{
    QFETCH(int, key);
    QFETCH(QString, focused);
    QFETCH(bool, goesBack);

    SettingsScreen screen;
    QVERIFY(screen.isActive());
    auto* target = screen.child<QWidget>(focused);
    target->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(target->hasFocus());

    QTest::keyClick(target, Qt::Key(key));

    QCOMPARE(screen.dones, goesBack ? 1 : 0);
    // The one row that stays on the screen has the import button focused, so there Return must
    // open the import dialog. A further row with goesBack false would need its own expectation
    // here.
    QCOMPARE(screen.dialogs.importRequests, goesBack ? 0 : 1);
    QCOMPARE(screen.quits, 0);
}

void SettingsViewTest::returnPressesTheFocusedButton_data()
{
    QTest::addColumn<QString>("focused");
    QTest::newRow("Quit Quillbox") << u"quitButton"_s;
    QTest::newRow("the Close After Copying switch") << u"closeAfterCopySwitch"_s;
}

void SettingsViewTest::returnPressesTheFocusedButton()
{
    QFETCH(QString, focused);
    SettingsScreen screen;
    QVERIFY(screen.isActive());
    auto* target = screen.child<QAbstractButton>(focused);
    // Kept from before the key press, as the switch is checked by its change and not by a fixed
    // state.
    const bool wasChecked = target->isChecked();
    target->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(target->hasFocus());

    QTest::keyClick(target, Qt::Key_Return);

    QCOMPARE(screen.dones, 0);
    // The quit button has no state to toggle, so its press is seen in the counter.
    if (focused == "quitButton"_L1)
        QCOMPARE(screen.quits, 1);
    else
        QCOMPARE(target->isChecked(), !wasChecked);
}

void SettingsViewTest::buttonsGoBack_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("Back") << u"backButton"_s;
    QTest::newRow("Done") << u"doneButton"_s;
}

void SettingsViewTest::buttonsGoBack()
{
    QFETCH(QString, name);
    SettingsScreen screen;
    // The click is sent straight to the button, so this test need not wait for the window to
    // become active.
    screen.click(name);
    QCOMPARE(screen.dones, 1);
}

// --- About ---

void SettingsViewTest::versionLine_data()
{
    QTest::addColumn<QString>("applicationVersion");
    QTest::addColumn<QString>("shown");
    // A build without a version gets a word in its place, so the line never ends after "Version".
    QTest::newRow("no version") << QString() << u"Version Development"_s;
    QTest::newRow("a release") << u"1.4.2"_s << u"Version 1.4.2"_s;
}

void SettingsViewTest::versionLine()
{
    QFETCH(QString, applicationVersion);
    QFETCH(QString, shown);
    // Set before the screen is built, so the label finds it however early it reads the version.
    // cleanup() restores the old value.
    QCoreApplication::setApplicationVersion(applicationVersion);
    SettingsScreen screen;
    QCOMPARE(screen.child<FormLabel>(u"versionLabel"_s)->text(), shown);
}

void SettingsViewTest::longLibraryPathWrapsThenElides()
{
    SettingsScreen screen;
    auto* label = screen.child<LineLimitedLabel>(u"libraryPathLabel"_s);
    const QString path = screen.library->repository().filePath();
    QCOMPARE(label->text(), path);

    // The folder name has 26 characters with its slash, so twelve of them make 312 before the rest
    // of the path is counted: far more than two lines hold at this width.
    const QString deep = screen.dir.filePath(QString(u"a-rather-long-folder-name/"_s).repeated(12) + u"prompts.json"_s);
    label->setText(deep);
    // The lines may be worked out only at the next layout, so the test waits for them.
    QTRY_VERIFY(label->visibleLines().size() == 2);
    const QStringList lines = label->visibleLines();
    // The first line is the plain start of the path, and only the second is cut, at its end.
    QVERIFY(deep.startsWith(lines.at(0)));
    QVERIFY(lines.at(1).endsWith(u"…"_s));
    // The label must also take up the height of two lines, or the second one would be clipped.
    QVERIFY(label->height() >= 2 * label->fontMetrics().lineSpacing());
}

// --- The real Qt dialogs ---

void SettingsViewTest::importDialogOffersOnlyJsonFiles()
{
    QTemporaryDir folder;
    const QString json = folder.filePath(u"backup.json"_s);
    const QString text = folder.filePath(u"notes.txt"_s);
    QVERIFY(writeDocument(json, PromptDocument { 2, promptsTitled({ u"One"_s }) }));
    QFile other(text);
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.close();

    QWidget window;
    window.show();
    QtFileDialogs dialogs;
    // These checks run while chooseImportFile() is still waiting for the dialog. The answerer is
    // therefore set up before that call.
    FileDialogAnswerer answerer([&](QFileDialog* dialog) {
        QCOMPARE(dialog->parentWidget(), &window);
        QCOMPARE(dialog->windowModality(), Qt::WindowModal);
        QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
        QCOMPARE(dialog->windowTitle(), u"Choose a JSON file exported by Quillbox"_s);
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptOpen);
        QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
        QCOMPARE(dialog->nameFilters(), QStringList { u"JSON files (*.json)"_s });
        QCOMPARE(dialog->directory().absolutePath(), QDir(m_home.filePath(u"Documents"_s)).absolutePath());
        typeFileName(dialog, json);
        // QFileDialog makes accept() protected, so it is called through QDialog, where it is
        // public.
        static_cast<QDialog*>(dialog)->accept();
    });
    QCOMPARE(dialogs.chooseImportFile(&window), std::optional<QString>(json));
    QVERIFY(answerer.answered());

    // A name typed by hand must be JSON too: the dialog stays open on anything else.
    bool refusedText = false;
    // The first answerer has stopped after its one dialog, so the second dialog gets its own.
    FileDialogAnswerer textAnswerer([&](QFileDialog* dialog) {
        typeFileName(dialog, text);
        static_cast<QDialog*>(dialog)->accept();
        // A dialog that is still open after accept() has refused the name. It is then rejected,
        // which is why the call gives no file.
        refusedText = dialog->isVisible();
        dialog->reject();
    });
    QCOMPARE(dialogs.chooseImportFile(&window), std::nullopt);
    QVERIFY(textAnswerer.answered());
    QVERIFY(refusedText);
}

void SettingsViewTest::exportThroughTheRealDialogWritesWhereChosen()
{
    // The second argument puts the real QtFileDialogs in place of the fake, so the whole way from
    // the button to the written file is covered.
    SettingsScreen screen({}, false);
    QVERIFY(screen.isActive());
    QTemporaryDir folder;
    FileDialogAnswerer answerer([&](QFileDialog* dialog) {
        QCOMPARE(dialog->windowTitle(), u"The export preserves prompt content and the current order"_s);
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(dialog->nameFilters(), QStringList { u"JSON files (*.json)"_s });
        QCOMPARE(dialog->defaultSuffix(), u"json"_s);
        // The dialog must still ask before it overwrites a file.
        QVERIFY(!dialog->testOption(QFileDialog::DontConfirmOverwrite));
        QVERIFY(!dialog->testOption(QFileDialog::ReadOnly));
        QCOMPARE(dialog->selectedFiles(),
                 QStringList { QDir(m_home.filePath(u"Documents"_s)).filePath(u"Quillbox-Backup.json"_s) });
        // Typed without an extension: the dialog adds it.
        typeFileName(dialog, folder.filePath(u"my backup"_s));
        static_cast<QDialog*>(dialog)->accept();
    });

    screen.click(u"exportButton"_s);

    QVERIFY(answerer.answered());
    QCOMPARE(titlesIn(folder.filePath(u"my backup.json"_s)), seedTitles);
    // The suggested name was replaced by the typed one, so nothing may appear under the
    // suggestion.
    QVERIFY(!QFile::exists(m_home.filePath(u"Documents/Quillbox-Backup.json"_s)));
}

void SettingsViewTest::shortcutRecorderStoresWhatIsTyped_data()
{
    // A list, because some cases need several key presses in one recording.
    QTest::addColumn<QList<QKeyCombination>>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");

    // The shortcut in effect when nothing has been stored, and the one that giving up must leave
    // in place.
    const QString unchanged = u"Ctrl+Alt+Space"_s;
    QTest::newRow("a combination with Ctrl and Alt")
        << QList<QKeyCombination> { Qt::CTRL | Qt::ALT | Qt::Key_K } << u"Ctrl+Alt+K"_s << u"Ctrl+Alt+K"_s;
    // K alone is ignored and the recorder keeps listening, so Meta+K right after it is stored. The
    // shown text is computed, since platforms write the Meta key differently.
    QTest::newRow("a plain key is not taken, the next combination is")
        << QList<QKeyCombination> { QKeyCombination(Qt::Key_K), Qt::META | Qt::Key_K } << u"Meta+K"_s
        << QKeySequence(Qt::META | Qt::Key_K).toString(QKeySequence::NativeText);
    // An empty setting means no shortcut, and the button says so in a word instead of showing a
    // blank.
    QTest::newRow("Backspace removes the shortcut")
        << QList<QKeyCombination> { QKeyCombination(Qt::Key_Backspace) } << QString() << u"None"_s;
    QTest::newRow("Escape gives up") << QList<QKeyCombination> { QKeyCombination(Qt::Key_Escape) } << unchanged
                                     << unchanged;
    QTest::newRow("Return is a key like any other, with a modifier")
        << QList<QKeyCombination> { Qt::ALT | Qt::Key_Return } << u"Alt+Return"_s << u"Alt+Return"_s;
}

void SettingsViewTest::shortcutRecorderStoresWhatIsTyped()
{
    QFETCH(QList<QKeyCombination>, typed);
    QFETCH(QString, stored);
    QFETCH(QString, shown);

    SettingsScreen screen;
    QVERIFY(screen.isActive());
    auto* recorder = screen.child(u"shortcutRecorder"_s);
    QCOMPARE(recorder->text(), u"Ctrl+Alt+Space"_s);

    // The click starts the recording and gives the recorder the focus. Keys pressed before that
    // would go to the screen.
    QTest::mouseClick(recorder, Qt::LeftButton);
    QVERIFY(recorder->hasFocus());
    for (const QKeyCombination keys : typed)
        QTest::keyClick(recorder, keys.key(), keys.keyboardModifiers());

    // The portable form reads the same on all platforms and in all languages, so it can be
    // compared with fixed text.
    QCOMPARE(screen.settings->globalShortcut().toString(QKeySequence::PortableText), stored);
    QCOMPARE(recorder->text(), shown);
    // The screen's own Return and Escape ("Done") did not fire while the recorder listened.
    QCOMPARE(screen.dones, 0);
    // The screen only stores the setting; the shell hands it to the shortcut.
    QVERIFY(screen.shortcut.requests.isEmpty());
}

void SettingsViewTest::shortcutStatusLine_data()
{
    using State = GlobalShortcutService::State;
    // The state travels through the table as an int and is turned back into a State when it is
    // reported.
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("boundKeys");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("expectedParts");

    QTest::newRow("in effect as asked") << int(State::active) << u"Ctrl+Alt+Space"_s << QString()
                                        << QStringList { u"Works in every application"_s };
    // The desktop chose a key other than the Ctrl+Alt+Space that is set, so the line must name the
    // one that really works.
    QTest::newRow("the desktop bound another key")
        << int(State::active) << u"Super+Q"_s << QString() << QStringList { u"Super+Q"_s };
    QTest::newRow("waiting for the desktop")
        << int(State::binding) << QString() << QString() << QStringList { u"Waiting"_s };
    // Where no shortcut works, the line gives the reason and also the command that does the same
    // job.
    QTest::newRow("taken by another program")
        << int(State::failed) << QString() << u"Ctrl+Alt+Space is already used by another program."_s
        << QStringList { u"already used by another program"_s, u"quillbox --toggle"_s };
    QTest::newRow("no way on this desktop") << int(State::unavailable) << QString() << u"No shortcuts here."_s
                                            << QStringList { u"No shortcuts here."_s, u"quillbox --toggle"_s };
}

void SettingsViewTest::shortcutStatusLine()
{
    QFETCH(int, state);
    QFETCH(QString, boundKeys);
    QFETCH(QString, message);
    QFETCH(QStringList, expectedParts);

    SettingsScreen screen;
    QVERIFY(screen.isActive());
    auto* line = screen.child<FormLabel>(u"shortcutStatus"_s);
    // Goes through the fake service, so the line changes the way it would when the desktop
    // answers.
    screen.shortcut.report({ GlobalShortcutService::State(state), boundKeys, message });
    QVERIFY(line->isVisibleTo(screen.view.get()));
    // Only the important parts are looked for, which leaves the sentence around them free to
    // change.
    for (const QString& part : expectedParts)
        QVERIFY2(line->text().contains(part), qPrintable(line->text()));

    // Removing the shortcut in the recorder says how to do without one.
    QTest::mouseClick(screen.child(u"shortcutRecorder"_s), Qt::LeftButton);
    QTest::keyClick(screen.child(u"shortcutRecorder"_s), Qt::Key_Delete);
    // An empty report, as no shortcut is set any more. The hint must come from the emptied
    // setting, since the report carries no message.
    screen.shortcut.report({});
    QVERIFY2(line->text().contains(u"quillbox --toggle"_s), qPrintable(line->text()));
}

// Unlike a test of plain logic, this one shows real widgets, so its main creates a full
// QApplication.
QTEST_MAIN(SettingsViewTest)
#include "tst_SettingsView.moc"
