// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "LibraryTestSupport.h"
#include "RootTestFakes.h"
#include "SettingsTestFakes.h"
#include "design/DeleteDialogButton.h"
#include "design/FormButton.h"
#include "design/LanternIconButton.h"
#include "design/LanternTheme.h"
#include "services/AppAppearanceController.h"
#include "services/AppSettings.h"
#include "services/DesktopColorSchemeMonitor.h"
#include "services/MenuBarWindowController.h"
#include "views/DeleteConfirmationOverlay.h"
#include "views/LibrarySearchField.h"
#include "views/LibraryView.h"
#include "views/PromptEditorView.h"
#include "views/PromptListModel.h"
#include "views/PromptListView.h"
#include "views/PromptRowDelegate.h"
#include "views/QuillboxRootView.h"
#include "views/SettingsView.h"
#include "views/StoreErrorAlert.h"
#include "views/ToastView.h"
#include "views/UnavailablePromptView.h"
#include "views/VariableFillView.h"

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QGraphicsEffect>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Drives a real root view in a shown window with simulated mouse and key input, then checks the
// route, the current screen, the clipboard, the toast, the alert and the store. Each test builds
// its own RootWindow, which holds the settings, store, fakes and window, and calls open() before
// sending input, because focus and keys need an active window. Checks made straight after an input
// cover what must happen at once; the QTRY checks and drainQueuedCalls() cover what arrives
// through the event loop. A desktop monitor is installed before each test and taken away after it,
// so the real desktop's preference plays no part. The toString overload lets QCOMPARE print routes
// when a comparison fails.
char* toString(const LanternRoute& route)
{
    // Indexed by the numeric value of kind(), so the order here must match the enumerators and a
    // new kind needs an entry of its own.
    static const char* const names[] = { "editor", "variables", "library", "settings" };
    // With a prompt ID the text becomes, for instance, "variables(" plus the ID without braces
    // plus ")"; a route without one prints only its name.
    QByteArray text = names[static_cast<int>(route.kind())];
    if (route.promptID())
        text += '(' + route.promptID()->toByteArray(QUuid::WithoutBraces) + ')';
    // QTest releases the result with delete[], which matches qstrdup. The byte array is local, so
    // its own buffer could not be returned.
    return qstrdup(text.constData());
}

namespace {

const QString plainTitle = u"Review the diff"_s;
// Line breaks, a tab and non-ASCII text go to the clipboard exactly as stored.
const QString plainBody = u"Review the current diff.\n\tList risks first \u2014 then nits. \u2713"_s;
const QString templateTitle = u"Explain a file"_s;
// The placeholders stand in the order file, audience, and the form is expected to list its
// variables in that same order.
const QString templateBody = u"Explain {{file}} to {{audience}}."_s;
const QString clipboardError = u"Unable to write to the clipboard."_s;

// The window of the app as the shell builds it: a 460 x 640 window holding the root view, over a library in a
// temporary folder, with settings in a temporary file and a fake clipboard.
struct RootWindow
{
    // Declared first, so it is destroyed last: the folder is still there while the store and the
    // window are torn down and may write to it.
    QTemporaryDir dir;
    std::unique_ptr<AppSettings> settings;
    // The root view receives plain pointers to this fake and the ones below. They stand before the
    // window, so they outlive the view that uses them.
    FakeClipboard clipboard;
    FakeLoginItems loginItems;
    FakeFileDialogs dialogs;
    FakeRevealer revealer;
    MenuBarWindowController windowController;
    std::unique_ptr<PromptStore> store;
    // After the store: the root view observes it, so it must go first.
    std::unique_ptr<QWidget> window;
    // Not owned: the window is its parent and deletes it, so this pointer must not be used after
    // window.reset().
    QuillboxRootView* root = nullptr;

    // The prepare function runs once settings and store exist but before the root view is built,
    // so whatever it stores is already in place when the view first reads it. At that point root
    // and window are still null.
    explicit RootWindow(const std::function<void(RootWindow&)>& prepare = {})
    {
        QVERIFY(dir.isValid());
        settings = std::make_unique<AppSettings>(settingsFile());
        // The order fixes the row numbers used throughout: row 0 has no variables, row 1 has two,
        // and row 2 is "Plan".
        store = std::make_unique<PromptStore>(repository(),
                                              QList<PromptSnippet> {
                                                  PromptSnippet::make(plainTitle, plainBody),
                                                  PromptSnippet::make(templateTitle, templateBody),
                                                  PromptSnippet::make(u"Plan"_s, u"Plan it."_s),
                                              });
        if (prepare)
            prepare(*this);

        AppServices services;
        services.settings = settings.get();
        services.clipboard = &clipboard;
        services.loginItems = &loginItems;
        services.fileDialogs = &dialogs;
        services.revealer = &revealer;
        services.windowController = &windowController;
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        // Without margins the root view covers the whole window, so positions inside it, such as
        // the toast's, are also positions in the window.
        layout->setContentsMargins(0, 0, 0, 0);
        root = new QuillboxRootView(store.get(), services, window.get());
        layout->addWidget(root);
        // The controller is the same one the view received through the services. It learns its
        // window only here, once the window exists.
        windowController.setPopupWindow(window.get());
    }

    QString settingsFile() const { return dir.filePath(u"settings.ini"_s); }
    PromptRepository repository() const { return PromptRepository(dir.filePath(u"Quillbox"_s)); }

    // Also used to show the window again after it was hidden. It waits for activation because a
    // widget gets keyboard focus only in the active window.
    void open()
    {
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }

    // Reads the file through a new repository object, so it reports what has been written and not
    // what the store holds in memory. A failed load yields one "<unreadable>" entry, which makes
    // the comparison fail with a telling text.
    QStringList titlesOnDisk() const
    {
        const Expected<PromptDocument> loaded = repository().loadDocument(repository().filePath());
        return loaded ? titlesOf(loaded.value().prompts) : QStringList { u"<unreadable>"_s };
    }

    // Null when another screen is showing, so QVERIFY(w.library()) doubles as the check that the
    // library is the current screen.
    LibraryView* library() const { return qobject_cast<LibraryView*>(root->screen()); }
    template <typename Screen> Screen* screenAs() const { return qobject_cast<Screen*>(root->screen()); }

    // The function passed in maps a row's card rectangle to one of its parts, and the centre of
    // that part is the click point. The result is in viewport coordinates, which is why clickRow
    // sends the click to the viewport. The library must be the current screen.
    QPoint rowPart(int row, QRectF (*part)(const QRectF&)) const
    {
        return part(library()->listView()->cardRect(row)).center().toPoint();
    }
    void clickRow(int row, QRectF (*part)(const QRectF&)) const
    {
        QTest::mouseClick(library()->listView()->viewport(), Qt::LeftButton, {}, rowPart(row, part));
    }
    void copyRow(int row) const { clickRow(row, &PromptRowDelegate::copyAreaRect); }
};

// Lets queued calls run, including calls they queue in turn, so a test can say "nothing more happened".
void drainQueuedCalls()
{
    // Five turns allow for calls that queue further calls. No time is waited for, so a timer that
    // is not yet due stays pending.
    for (int turn = 0; turn < 5; ++turn) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// Typing adds to what a field already holds, so the fields are expected to be empty. Ctrl+Return
// in the last field submits the form, which can replace the screen; callers leave the form pointer
// alone afterwards.
void fillAndCopy(VariableFillView* form, const QString& file, const QString& audience)
{
    QLineEdit* fileField = form->field(u"file"_s);
    QLineEdit* audienceField = form->field(u"audience"_s);
    QVERIFY(fileField && audienceField);
    QTest::keyClicks(fileField, file);
    QTest::keyClicks(audienceField, audience);
    audienceField->setFocus();
    QTest::keyClick(audienceField, Qt::Key_Return, Qt::ControlModifier);
}

} // namespace

// QTest runs the private slots in the order they are declared, with init() and cleanup() around
// each test and each of its data rows. A slot ending in _data supplies the rows for the test of
// the same name.
class QuillboxRootViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void copiesPromptWithoutVariablesAtOnce();
    void keyboardReturnCopiesOrOpensTheForm_data();
    void keyboardReturnCopiesOrOpensTheForm();
    void keyboardPresentationLeavesAnotherScreenAlone();
    void escapeOnTheLibraryHidesTheWindow();
    void fillFormCancelCopiesNothing();
    void fillFormCopiesRenderedTextAndShowsLibrary();
    void closeAfterCopyHidesWindowOnLibrary_data();
    void closeAfterCopyHidesWindowOnLibrary();
    void clipboardFailureShowsAlertAndKeepsWindow_data();
    void clipboardFailureShowsAlertAndKeepsWindow();
    void alertFollowsLastError();
    void errorRaisedWhileHiddenShowsOnNextOpening();
    void saveFromEditorShowsSavedToast_data();
    void saveFromEditorShowsSavedToast();
    void confirmedDeleteShowsDeletedToast();
    void toastSlidesInFromAboveTheTopEdge();
    void newerToastReplacesOlderAndKeepsItsOwnTime();
    void hidingResetsEverything_data();
    void hidingResetsEverything();
    void destroyingShownWindowAwayFromLibraryWritesPendingChange();
    void cycleAppearanceStoresLightOrDarkNeverSystem_data();
    void cycleAppearanceStoresLightOrDarkNeverSystem();
    void appearanceFollowsStoredSetting();
    void missingPromptShowsUnavailableView_data();
    void missingPromptShowsUnavailableView();
    void editorIdentityIsTheRoutesPrompt();
    void settingsDoneReturnsToFreshLibrary();
    void keyboardFollowsToTheNewScreen();

private:
    // Owned here, while the appearance controller is only given a plain pointer. The monitor must
    // therefore be installed after it is made and detached before it is destroyed.
    std::unique_ptr<DesktopColorSchemeMonitor> m_desktop;
};

void QuillboxRootViewTest::initTestCase()
{
    // Sends the standard locations to test folders, so a run does not touch the user's own
    // configuration or data.
    QStandardPaths::setTestModeEnabled(true);
}

void QuillboxRootViewTest::init()
{
    // A desktop without a portal that prefers light; tests that need another preference replace it.
    m_desktop
        = std::make_unique<DesktopColorSchemeMonitor>(QDBusConnection(u"tst-root-no-bus"_s), LanternColorScheme::light);
    AppAppearanceController::setDesktopMonitor(m_desktop.get());
}

void QuillboxRootViewTest::cleanup()
{
    // Detached before the reset, so the controller is never left with a pointer to a destroyed
    // monitor. The test's RootWindow, a local of the test, is already gone by now.
    AppAppearanceController::setDesktopMonitor(nullptr);
    m_desktop.reset();
}

void QuillboxRootViewTest::copiesPromptWithoutVariablesAtOnce()
{
    RootWindow w;
    w.open();
    // Kept to be compared later: a direct copy must leave this very widget in place, not swap it
    // for a new library.
    LibraryView* library = w.library();
    QVERIFY(library);

    w.copyRow(0);

    // Comparing the whole list also catches a text offered twice. The list records each attempt,
    // including refused ones, while contents holds what the clipboard accepted.
    QCOMPARE(w.clipboard.offered, QStringList { plainBody });
    QCOMPARE(w.clipboard.contents, plainBody);
    // Hiding after a copy goes through queued calls, so the window's visibility says something
    // only once those have had their turn.
    drainQueuedCalls();
    QCOMPARE(w.root->route(), LanternRoute::library());
    QCOMPARE(w.root->screen(), library);
    QVERIFY(!w.root->toast()->isPresented());
    QVERIFY(w.window->isVisible());
    QCOMPARE(w.store->lastError(), std::nullopt);
}

void QuillboxRootViewTest::fillFormCancelCopiesNothing()
{
    RootWindow w;
    w.open();
    // Row 1 of the list is prompt 1 of the store; its ID is what the route must carry after the
    // click.
    const QUuid templateID = w.store->prompts().at(1).id;

    w.copyRow(1);

    QCOMPARE(w.root->route(), LanternRoute::variables(templateID));
    auto* form = w.screenAs<VariableFillView>();
    QVERIFY(form);
    QCOMPARE(form->variables(), (QStringList { u"file"_s, u"audience"_s }));
    // Opening the form must not put the unrendered body on the clipboard.
    QVERIFY(w.clipboard.offered.isEmpty());

    // Leaves the form half filled, so that Cancel has typed text to throw away.
    QTest::keyClicks(form->field(u"file"_s), u"main.cpp"_s);
    QTest::mouseClick(form->findChild<FormButton*>(u"cancelButton"_s), Qt::LeftButton);

    QCOMPARE(w.root->route(), LanternRoute::library());
    QVERIFY(w.library());
    QVERIFY(w.clipboard.offered.isEmpty());
}

void QuillboxRootViewTest::fillFormCopiesRenderedTextAndShowsLibrary()
{
    RootWindow w;
    w.open();
    w.copyRow(1);
    auto* form = w.screenAs<VariableFillView>();
    QVERIFY(form);

    fillAndCopy(form, u"main.cpp"_s, u"a new colleague"_s);

    // The body "Explain {{file}} to {{audience}}." with main.cpp and "a new colleague" gives this
    // sentence. The single entry also shows that the raw template was never offered.
    QCOMPARE(w.clipboard.offered, QStringList { u"Explain main.cpp to a new colleague."_s });
    QCOMPARE(w.root->route(), LanternRoute::library());
    QVERIFY(w.library());
    QVERIFY(!w.root->toast()->isPresented());
    drainQueuedCalls();
    QVERIFY(w.window->isVisible());
}

// A prompt can be copied straight from its row or through the form, and the setting must act the
// same way on both paths.
void QuillboxRootViewTest::closeAfterCopyHidesWindowOnLibrary_data()
{
    QTest::addColumn<bool>("throughForm");
    QTest::newRow("prompt without variables") << false;
    QTest::newRow("rendered in the fill form") << true;
}

void QuillboxRootViewTest::closeAfterCopyHidesWindowOnLibrary()
{
    QFETCH(bool, throughForm);
    RootWindow w([](RootWindow& r) { r.settings->setCloseAfterCopy(true); });
    w.open();

    if (throughForm) {
        w.copyRow(1);
        auto* form = w.screenAs<VariableFillView>();
        QVERIFY(form);
        fillAndCopy(form, u"a.cpp"_s, u"me"_s);
        QCOMPARE(w.clipboard.contents, u"Explain a.cpp to me."_s);
    } else {
        w.copyRow(0);
        QCOMPARE(w.clipboard.contents, plainBody);
    }

    // The library is the route at once; the window goes only after the queued hops.
    QCOMPARE(w.root->route(), LanternRoute::library());
    QVERIFY(w.library());
    QVERIFY(w.window->isVisible());
    QTRY_VERIFY(!w.window->isVisible());

    // Opening again must start from a clean library, with nothing left over from the copy that hid
    // the window.
    w.open();
    QCOMPARE(w.root->route(), LanternRoute::library());
    QVERIFY(w.library());
    QVERIFY(!w.root->toast()->isPresented());
}

// Each way of getting rid of the alert must clear the store's error; otherwise the error would
// still stand after the user had dismissed it.
void QuillboxRootViewTest::clipboardFailureShowsAlertAndKeepsWindow_data()
{
    QTest::addColumn<QString>("dismissal");
    QTest::newRow("OK pressed") << u"ok"_s;
    QTest::newRow("Escape pressed") << u"escape"_s;
    QTest::newRow("alert closed") << u"close"_s;
}

void QuillboxRootViewTest::clipboardFailureShowsAlertAndKeepsWindow()
{
    QFETCH(QString, dismissal);
    // With this setting on, a successful copy would hide the window. That it stays visible below
    // is therefore due to the refused copy and not to the default.
    RootWindow w([](RootWindow& r) { r.settings->setCloseAfterCopy(true); });
    w.clipboard.refuse = true;
    w.open();

    w.copyRow(0);

    QCOMPARE(w.clipboard.offered, QStringList { plainBody });
    QCOMPARE(w.store->lastError(), clipboardError);
    // errorAlert() is null until the alert is built, and that may take a turn of the event loop,
    // so the pointer is tested before its visibility.
    QTRY_VERIFY(w.root->errorAlert() && w.root->errorAlert()->isVisible());
    StoreErrorAlert* alert = w.root->errorAlert();
    QCOMPARE(alert->windowTitle(), u"Unable to Save Prompt"_s);
    QCOMPARE(alert->text(), u"Unable to Save Prompt"_s);
    QCOMPARE(alert->message(), clipboardError);
    QCOMPARE(alert->windowModality(), Qt::WindowModal);
    QCOMPARE(alert->buttons().size(), 1);
    QCOMPARE(alert->okButton()->text(), u"OK"_s);
    drainQueuedCalls();
    QVERIFY(w.window->isVisible());
    QCOMPARE(w.root->route(), LanternRoute::library());

    if (dismissal == u"ok"_s)
        QTest::mouseClick(alert->okButton(), Qt::LeftButton);
    else if (dismissal == u"escape"_s)
        QTest::keyClick(alert, Qt::Key_Escape);
    else
        alert->close();

    QTRY_COMPARE(w.store->lastError(), std::nullopt);
    // The root view must let go of the alert as well, so that a later error can bring up a new
    // one.
    QVERIFY(!w.root->errorAlert());
    QVERIFY(w.window->isVisible());
    // Dismissing the alert must not set off the hide that the failed copy skipped, not even
    // through a queued call.
    drainQueuedCalls();
    QVERIFY(w.window->isVisible());
}

void QuillboxRootViewTest::alertFollowsLastError()
{
    RootWindow w;
    w.open();

    w.store->setLastError(u"The disk is full."_s);
    QTRY_VERIFY(w.root->errorAlert() && w.root->errorAlert()->isVisible());
    // A guarded pointer, because the alert may be deleted once the error is cleared; it then turns
    // null instead of dangling.
    const QPointer<StoreErrorAlert> alert = w.root->errorAlert();
    QCOMPARE(alert->message(), u"The disk is full."_s);

    // The newest error replaces the text of the alert already shown.
    w.store->setLastError(u"Permission denied."_s);
    // The same object must still be in use: a second error does not stack a second alert.
    QCOMPARE(w.root->errorAlert(), alert.data());
    QCOMPARE(alert->message(), u"Permission denied."_s);

    // Cleared elsewhere: the alert goes, and nothing is reported back to the store.
    QSignalSpy changes(w.store.get(), &PromptStore::lastErrorChanged);
    w.store->setLastError(std::nullopt);
    QVERIFY(!w.root->errorAlert());
    // Either outcome will do: the alert is already deleted, or it still exists and is hidden.
    QTRY_VERIFY(!alert || !alert->isVisible());
    drainQueuedCalls();
    // The one change is the clearing made by the test. A second would mean that the closing alert
    // had written to the store again.
    QCOMPARE(changes.size(), 1);
    QCOMPARE(w.store->lastError(), std::nullopt);
}

void QuillboxRootViewTest::errorRaisedWhileHiddenShowsOnNextOpening()
{
    RootWindow w;
    w.open();
    w.window->hide();

    w.store->setLastError(u"Saving failed."_s);
    drainQueuedCalls();
    // The error stays in the store while the window is hidden, and that is what the next opening
    // reads to show the alert.
    QVERIFY(!w.root->errorAlert());

    w.open();
    QTRY_VERIFY(w.root->errorAlert() && w.root->errorAlert()->isVisible());
    QCOMPARE(w.root->errorAlert()->message(), u"Saving failed."_s);
    QTest::mouseClick(w.root->errorAlert()->okButton(), Qt::LeftButton);
    QTRY_COMPARE(w.store->lastError(), std::nullopt);
}

void QuillboxRootViewTest::saveFromEditorShowsSavedToast_data()
{
    QTest::addColumn<bool>("existing");
    QTest::newRow("new prompt appended") << false;
    QTest::newRow("existing prompt updated in place") << true;
}

void QuillboxRootViewTest::saveFromEditorShowsSavedToast()
{
    QFETCH(bool, existing);
    RootWindow w;
    w.open();
    const QList<PromptSnippet> before = w.store->prompts();

    if (existing)
        w.clickRow(2, &PromptRowDelegate::editRect);
    else
        QTest::mouseClick(w.library()->newPromptButton(), Qt::LeftButton);
    // Editing carries the ID of the prompt in row 2, while a new prompt is the editor route
    // without an ID.
    QCOMPARE(w.root->route(), existing ? LanternRoute::editor(before.at(2).id) : LanternRoute::editor());
    auto* editor = w.screenAs<PromptEditorView>();
    QVERIFY(editor);
    QCOMPARE(editor->isEditing(), existing);

    auto* title = editor->findChild<QLineEdit*>(u"titleField"_s);
    auto* body = editor->findChild<QPlainTextEdit*>(u"bodyEditor"_s);
    QVERIFY(title && body);
    // Selecting everything makes the typed text replace the old title. In a new editor the field
    // is empty and this changes nothing.
    title->selectAll();
    QTest::keyClicks(title, u"Ship it"_s);
    body->selectAll();
    QTest::keyClicks(body, u"Check {{branch}} before shipping."_s);
    title->setFocus();
    QTest::keyClick(title, Qt::Key_S, Qt::ControlModifier);

    QCOMPARE(w.root->route(), LanternRoute::library());
    QVERIFY(w.library());
    QVERIFY(w.root->toast()->isPresented());
    QCOMPARE(w.root->toast()->message(), u"Saved"_s);

    const QList<PromptSnippet> after = w.store->prompts();
    if (existing) {
        QCOMPARE(after.size(), before.size());
        // Updating in place means the same ID at the same position, with only title and body
        // changed.
        QCOMPARE(after.at(2).id, before.at(2).id);
        QCOMPARE(after.at(2).title, u"Ship it"_s);
        QCOMPARE(after.at(2).body, u"Check {{branch}} before shipping."_s);
    } else {
        QCOMPARE(after.size(), before.size() + 1);
        QCOMPARE(after.last().title, u"Ship it"_s);
        // The first three titles keep their order and the new prompt follows them as the fourth.
        QCOMPARE(titlesOf(after.mid(0, before.size())), titlesOf(before));
    }
    // The toast leaves in two steps: isPresented() turns false when its time is up, and the widget
    // is hidden after that. The longer limit leaves room for the toast's full time on a slow
    // machine.
    QTRY_VERIFY_WITH_TIMEOUT(!w.root->toast()->isPresented(), 10000);
    QTRY_VERIFY(w.root->toast()->isHidden());
}

void QuillboxRootViewTest::confirmedDeleteShowsDeletedToast()
{
    RootWindow w;
    w.open();
    // Taken beforehand, since after the deletion index 0 is a different prompt.
    const QUuid deleted = w.store->prompts().at(0).id;

    w.clickRow(0, &PromptRowDelegate::deleteRect);
    // Nothing happens before the confirmation.
    QVERIFY(!w.root->toast()->isPresented());
    QCOMPARE(w.store->prompts().size(), 3);
    DeleteConfirmationOverlay* dialog = w.library()->deleteConfirmation();
    // Waits for the overlay to be visible before its button is clicked.
    QTRY_VERIFY(dialog->isVisible());
    QTest::mouseClick(dialog->deleteButton(), Qt::LeftButton);

    QCOMPARE(w.store->prompt(deleted), std::nullopt);
    QCOMPARE(titlesOf(w.store->prompts()), (QStringList { templateTitle, u"Plan"_s }));
    QVERIFY(w.root->toast()->isPresented());
    QCOMPARE(w.root->toast()->message(), u"Deleted"_s);
    QCOMPARE(w.root->route(), LanternRoute::library());
}

void QuillboxRootViewTest::toastSlidesInFromAboveTheTopEdge()
{
    RootWindow w;
    w.open();
    ToastView* toast = w.root->toast();

    // Shown over whatever screen the route brings, including one built after the toast.
    QTest::mouseClick(w.library()->newPromptButton(), Qt::LeftButton);
    w.root->showToast(u"Saved"_s);
    QVERIFY(toast->isVisible());
    // Qt keeps child widgets in stacking order, with a raised one moved to the end, so being last
    // means being drawn over the new screen.
    QCOMPARE(w.root->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).last(), toast);
    // It starts entirely above the window's top edge and transparent...
    QVERIFY(toast->geometry().bottom() < 0);
    QCOMPARE(toast->presence(), 0.0);

    // ...and comes to rest 10 points below it, centred.
    QTRY_COMPARE(toast->presence(), 1.0);
    // Coordinates are relative to the root view, whose top edge is 0.
    QCOMPARE(toast->y(), ToastView::topSpacing);
    // An odd remainder cannot be split evenly: a toast 101 wide in a view 460 wide leaves 359, so
    // 179 on one side and 180 on the other. That is why a difference of 1 passes.
    const int spaceRight = w.root->width() - (toast->x() + toast->width());
    QVERIFY2(qAbs(toast->x() - spaceRight) <= 1, qPrintable(u"%1 left, %2 right"_s.arg(toast->x()).arg(spaceRight)));
    // At rest the toast is fully opaque, so the effect stays installed but switched off.
    QVERIFY(toast->graphicsEffect() && !toast->graphicsEffect()->isEnabled());
}

void QuillboxRootViewTest::newerToastReplacesOlderAndKeepsItsOwnTime()
{
    RootWindow w;
    w.open();
    ToastView* toast = w.root->toast();

    w.root->showToast(u"Saved"_s);
    QVERIFY(toast->isPresented());
    QCOMPARE(toast->message(), u"Saved"_s);
    // Let the first toast come fully in, so its own deadline is well before the second one's.
    QTRY_COMPARE(toast->presence(), 1.0);

    QElapsedTimer sinceSecond;
    // Started before the second toast is shown, so the measured time can only be longer than the
    // toast's real time. As an example, with a duration of 2000 ms and a second toast 300 ms after
    // the first, a surviving first timer would end it after about 1700 ms and fail the check.
    sinceSecond.start();
    w.root->showToast(u"Deleted"_s);
    QCOMPARE(toast->message(), u"Deleted"_s);
    QVERIFY(toast->isPresented());
    // The new text appears in the toast already in place; it does not slide in a second time.
    QCOMPARE(toast->presence(), 1.0);

    QTRY_VERIFY_WITH_TIMEOUT(!toast->isPresented(), 10000);
    // A lower bound only: a slow machine makes it longer, never shorter. Had the first toast's task survived,
    // it would have ended the toast before the second one's full time.
    QVERIFY2(sinceSecond.elapsed() >= QuillboxRootView::toastDurationMs,
             qPrintable(u"left after %1 ms"_s.arg(sinceSecond.elapsed())));
    QTRY_VERIFY(toast->isHidden());
    QCOMPARE(toast->message(), u"Deleted"_s);
}

// The third row hides the root view itself while its window stays up, so the reset must hang on
// the view being hidden and not only on the window.
void QuillboxRootViewTest::hidingResetsEverything_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("window hidden") << u"hide"_s;
    QTest::newRow("window closed") << u"close"_s;
    QTest::newRow("view taken out of the window") << u"remove"_s;
}

void QuillboxRootViewTest::hidingResetsEverything()
{
    QFETCH(QString, how);
    RootWindow w;
    w.open();
    const QUuid dragged = w.store->prompts().at(0).id;

    // A toast showing, the editor open, a drag in progress and a change not yet written.
    w.root->showToast(u"Saved"_s);
    w.clickRow(1, &PromptRowDelegate::editRect);
    QVERIFY(w.screenAs<PromptEditorView>());
    // Changes the title in memory only, which leaves the store dirty until something makes it
    // write.
    w.store->update(w.store->prompts().at(2).id, u"Renamed"_s, u"Plan it."_s);
    w.store->beginDragging(dragged);
    QVERIFY(w.store->isDirty());
    QVERIFY(w.store->draggedPromptID());
    QVERIFY(w.root->toast()->isPresented());

    if (how == u"hide"_s)
        w.window->hide();
    else if (how == u"close"_s)
        w.window->close();
    else
        w.root->hide();

    // All of it at once, before the event loop runs again.
    QVERIFY(!w.root->toast()->isPresented());
    // Hidden straight away, without the slide out that a toast normally ends with.
    QVERIFY(w.root->toast()->isHidden());
    QVERIFY(!w.root->isToastTimerActive());
    QCOMPARE(w.root->route(), LanternRoute::library());
    QVERIFY(w.library());
    QCOMPARE(w.store->draggedPromptID(), std::nullopt);
    QVERIFY(!w.store->isDirty());
    // Shows that hiding wrote the pending rename to disk and did not merely clear the dirty flag.
    QCOMPARE(w.titlesOnDisk(), (QStringList { plainTitle, templateTitle, u"Renamed"_s }));

    // Needed for the row that hid the view itself: a child hidden explicitly stays hidden when its
    // window is shown. For the other rows it makes no difference.
    w.root->show();
    w.open();
    QVERIFY(w.library());
    QVERIFY(!w.root->toast()->isPresented());
    QVERIFY(w.root->toast()->isHidden());
}

void QuillboxRootViewTest::destroyingShownWindowAwayFromLibraryWritesPendingChange()
{
    RootWindow w;
    w.open();
    // Opens the editor, so the window is destroyed while a screen other than the library is
    // current.
    w.clickRow(0, &PromptRowDelegate::editRect);
    QVERIFY(w.screenAs<PromptEditorView>());
    w.store->update(w.store->prompts().at(2).id, u"Renamed"_s, u"Plan it."_s);

    // The shell deletes its window at exit while it may still be showing any screen.
    w.window.reset();

    // The store outlives the window and can still be asked. From here on the root pointer is
    // invalid, so only the store and the disk are looked at.
    QVERIFY(!w.store->isDirty());
    QCOMPARE(w.titlesOnDisk(), (QStringList { plainTitle, templateTitle, u"Renamed"_s }));
}

// The first click picks the opposite of what is on screen, so system on a dark desktop gives
// light. The two rows with a fixed mode use the opposite desktop, which shows that a stored mode
// outweighs the desktop.
void QuillboxRootViewTest::cycleAppearanceStoresLightOrDarkNeverSystem_data()
{
    QTest::addColumn<AppearanceMode>("stored");
    QTest::addColumn<LanternColorScheme>("desktop");
    QTest::addColumn<AppearanceMode>("firstChoice");
    QTest::newRow("system on a dark desktop")
        << AppearanceMode::system << LanternColorScheme::dark << AppearanceMode::light;
    QTest::newRow("system on a light desktop")
        << AppearanceMode::system << LanternColorScheme::light << AppearanceMode::dark;
    QTest::newRow("light") << AppearanceMode::light << LanternColorScheme::dark << AppearanceMode::dark;
    QTest::newRow("dark") << AppearanceMode::dark << LanternColorScheme::light << AppearanceMode::light;
}

void QuillboxRootViewTest::cycleAppearanceStoresLightOrDarkNeverSystem()
{
    QFETCH(AppearanceMode, stored);
    QFETCH(LanternColorScheme, desktop);
    QFETCH(AppearanceMode, firstChoice);
    // The assignment destroys the monitor that init() installed, so the new one has to be handed
    // over directly afterwards, before a window is built that would ask for it.
    m_desktop = std::make_unique<DesktopColorSchemeMonitor>(QDBusConnection(u"tst-root-no-bus"_s), desktop);
    AppAppearanceController::setDesktopMonitor(m_desktop.get());
    RootWindow w([&](RootWindow& r) { r.settings->setAppearanceMode(stored); });
    w.open();

    // Only light and dark are passed in; system has no scheme of its own and would come out as
    // light here.
    const auto schemeOf = [](AppearanceMode mode) {
        return mode == AppearanceMode::dark ? LanternColorScheme::dark : LanternColorScheme::light;
    };
    const AppearanceMode secondChoice
        = firstChoice == AppearanceMode::dark ? AppearanceMode::light : AppearanceMode::dark;

    QTest::mouseClick(w.library()->appearanceButton(), Qt::LeftButton);
    QCOMPARE(w.settings->appearanceMode(), firstChoice);
    // A second settings object on the same file shows that the choice was stored and is not just
    // held by the first object.
    QCOMPARE(AppSettings(w.settingsFile()).appearanceMode(), firstChoice);
    QCOMPARE(LanternTheme::colorScheme(w.window.get()), schemeOf(firstChoice));

    // The second click starts from a stored light or dark and must return the other one, never
    // system.
    QTest::mouseClick(w.library()->appearanceButton(), Qt::LeftButton);
    QCOMPARE(w.settings->appearanceMode(), secondChoice);
    QCOMPARE(AppSettings(w.settingsFile()).appearanceMode(), secondChoice);
    QCOMPARE(LanternTheme::colorScheme(w.window.get()), schemeOf(secondChoice));
}

void QuillboxRootViewTest::appearanceFollowsStoredSetting()
{
    RootWindow w([](RootWindow& r) { r.settings->setAppearanceMode(AppearanceMode::dark); });
    w.open();
    QCOMPARE(LanternTheme::colorScheme(w.root), LanternColorScheme::dark);

    // A change made elsewhere (the settings screen) shows at once.
    w.settings->setAppearanceMode(AppearanceMode::light);
    QCOMPARE(LanternTheme::colorScheme(w.root), LanternColorScheme::light);
    w.settings->setAppearanceMode(AppearanceMode::system);
    // System resolves to the desktop's preference, which init() sets to light.
    QCOMPARE(LanternTheme::colorScheme(w.root), m_desktop->colorScheme());

    // Shown again, the window takes the stored mode whatever it was given meanwhile.
    w.settings->setAppearanceMode(AppearanceMode::dark);
    w.window->hide();
    // Gives the hidden window a scheme that contradicts the stored dark, so the final check passes
    // only if showing the window applies the setting again.
    AppAppearanceController::applyTo(w.window.get(), AppearanceMode::light);
    w.open();
    QCOMPARE(LanternTheme::colorScheme(w.root), LanternColorScheme::dark);
}

// The editor column counts only when deletedWhileOpen is true; the row with the unknown prompt
// goes to the variables route.
void QuillboxRootViewTest::missingPromptShowsUnavailableView_data()
{
    QTest::addColumn<bool>("deletedWhileOpen");
    QTest::addColumn<bool>("editor");
    QTest::newRow("prompt deleted while its form is open") << true << false;
    QTest::newRow("route to a prompt that never existed") << false << false;
    // Saving would change nothing and still say "Saved".
    QTest::newRow("prompt deleted (by another program) while its editor is open") << true << true;
}

void QuillboxRootViewTest::missingPromptShowsUnavailableView()
{
    QFETCH(bool, deletedWhileOpen);
    QFETCH(bool, editor);
    RootWindow w;
    w.open();

    if (deletedWhileOpen && editor) {
        w.root->setRoute(LanternRoute::editor(w.store->prompts().at(1).id));
        QVERIFY(w.screenAs<PromptEditorView>());
        // Deleted directly in the store, not through the view. The screen is checked without
        // running the event loop, so the view must react to the change at once.
        w.store->deletePrompt(w.store->prompts().at(1).id);
    } else if (deletedWhileOpen) {
        w.copyRow(1);
        QVERIFY(w.screenAs<VariableFillView>());
        w.store->deletePrompt(w.store->prompts().at(1).id);
    } else {
        // A freshly made ID matches no prompt in the store.
        w.root->setRoute(LanternRoute::variables(QUuid::createUuid()));
    }

    auto* unavailable = w.screenAs<UnavailablePromptView>();
    QVERIFY(unavailable);
    QCOMPARE(unavailable->message(), u"This prompt no longer exists"_s);
    QCOMPARE(unavailable->backButton()->text(), u"Back"_s);
    QVERIFY(w.clipboard.offered.isEmpty());

    QTest::mouseClick(unavailable->backButton(), Qt::LeftButton);
    QCOMPARE(w.root->route(), LanternRoute::library());
    QVERIFY(w.library());
}

void QuillboxRootViewTest::editorIdentityIsTheRoutesPrompt()
{
    RootWindow w;
    w.open();
    const QUuid first = w.store->prompts().at(0).id;
    const QUuid second = w.store->prompts().at(2).id;
    // Looks the field up on each call, because a change of route can replace the screen and the
    // field with it.
    const auto titleField = [&] { return w.root->screen()->findChild<QLineEdit*>(u"titleField"_s); };

    w.root->setRoute(LanternRoute::editor(first));
    QCOMPARE(titleField()->text(), plainTitle);
    QTest::keyClicks(titleField(), u" again"_s);

    // The same route keeps the editor and what was typed; another prompt gets a fresh one.
    QWidget* editor = w.root->screen();
    w.root->setRoute(LanternRoute::editor(first));
    QCOMPARE(w.root->screen(), editor);
    QCOMPARE(titleField()->text(), plainTitle + u" again"_s);

    w.root->setRoute(LanternRoute::editor(second));
    // The old pointer is only compared, never followed, since that editor may already be deleted.
    QVERIFY(w.root->screen() != editor);
    QCOMPARE(titleField()->text(), u"Plan"_s);

    w.root->setRoute(LanternRoute::editor());
    // The editor route without an ID counts as another identity too, so nothing of the second
    // prompt may remain in the fields.
    QVERIFY(!w.screenAs<PromptEditorView>()->isEditing());
    QCOMPARE(titleField()->text(), QString());
}

void QuillboxRootViewTest::settingsDoneReturnsToFreshLibrary()
{
    RootWindow w;
    w.open();
    QTest::keyClicks(w.library()->searchField()->lineEdit(), u"plan"_s);
    // Only the third prompt contains "plan"; "Explain" has "plai" instead. The filter may take
    // effect a little later, hence the retrying check.
    QTRY_COMPARE(w.library()->listModel()->rowCount(), 1);

    QTest::mouseClick(w.library()->settingsButton(), Qt::LeftButton);
    QCOMPARE(w.root->route(), LanternRoute::settings());
    auto* settings = w.screenAs<SettingsView>();
    QVERIFY(settings);

    QTest::mouseClick(settings->findChild<FormButton*>(u"doneButton"_s), Qt::LeftButton);
    QCOMPARE(w.root->route(), LanternRoute::library());
    QVERIFY(w.library());
    // An empty search and all three rows show that the library was built anew and did not keep the
    // old filter.
    QCOMPARE(w.library()->searchField()->lineEdit()->text(), QString());
    QCOMPARE(w.library()->listModel()->rowCount(), 3);
}

void QuillboxRootViewTest::keyboardFollowsToTheNewScreen()
{
    RootWindow w;
    w.open();
    w.library()->searchField()->lineEdit()->setFocus();

    // The gear button does not take focus; the search field that had it is gone with the library.
    QTest::mouseClick(w.library()->settingsButton(), Qt::LeftButton);
    QVERIFY(w.screenAs<SettingsView>());
    // With a null widget QTest sends the key to whatever has the focus, as a real keyboard would,
    // so this passes only if the settings screen received it. The cast chooses the widget overload
    // over the window one.
    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Escape);
    QCOMPARE(w.root->route(), LanternRoute::library());

    QTest::mouseClick(w.library()->settingsButton(), Qt::LeftButton);
    // Return must leave the settings just as Escape does.
    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Return);
    QCOMPARE(w.root->route(), LanternRoute::library());
}

void QuillboxRootViewTest::keyboardReturnCopiesOrOpensTheForm_data()
{
    QTest::addColumn<int>("downs");
    QTest::addColumn<QString>("copied");
    QTest::addColumn<bool>("formShown");

    // Nothing is selected at first, so one Down reaches row 0 and two reach row 1.
    QTest::newRow("a prompt without variables is copied") << 1 << plainBody << false;
    QTest::newRow("a prompt with variables opens its form") << 2 << QString() << true;
}

void QuillboxRootViewTest::keyboardReturnCopiesOrOpensTheForm()
{
    QFETCH(int, downs);
    QFETCH(QString, copied);
    QFETCH(bool, formShown);

    RootWindow app;
    app.open();
    app.root->presentForKeyboard();
    QLineEdit* search = app.library()->searchField()->lineEdit();
    // Typing and arrow keys both go to the search field: it keeps the focus while the selection
    // moves in the list.
    QVERIFY(search->hasFocus());
    for (int i = 0; i < downs; ++i)
        QTest::keyClick(search, Qt::Key_Down);
    QTest::keyClick(search, Qt::Key_Return);

    // An empty clipboard counts as an empty string here, which is what the row that opens the form
    // expects.
    QCOMPARE(app.clipboard.contents.value_or(QString()), copied);
    QCOMPARE(app.screenAs<VariableFillView>() != nullptr, formShown);
}

void QuillboxRootViewTest::keyboardPresentationLeavesAnotherScreenAlone()
{
    RootWindow app;
    app.open();
    app.root->setRoute(LanternRoute::editor());
    QWidget* editor = app.root->screen();
    app.root->presentForKeyboard();
    // The same widget, not merely the same route: a rebuilt editor would lose what had been typed.
    QCOMPARE(app.root->screen(), editor);
    QCOMPARE(app.root->route(), LanternRoute::editor());
}

void QuillboxRootViewTest::escapeOnTheLibraryHidesTheWindow()
{
    RootWindow app;
    app.open();
    app.root->presentForKeyboard();
    QTest::keyClick(app.library()->searchField()->lineEdit(), Qt::Key_Escape);
    // Retries because the hiding may come only after a turn of the event loop.
    QTRY_VERIFY(!app.window->isVisible());
}

// Creates the application object and runs the slots. The moc output is included below because the
// class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(QuillboxRootViewTest)
#include "tst_QuillboxRootView.moc"
