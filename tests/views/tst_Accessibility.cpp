// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "LibraryTestSupport.h"
#include "RootTestFakes.h"
#include "SettingsTestFakes.h"
#include "design/LanternTheme.h"
#include "services/AppAppearanceController.h"
#include "services/AppSettings.h"
#include "services/DesktopColorSchemeMonitor.h"
#include "services/MenuBarWindowController.h"
#include "views/DeleteConfirmationOverlay.h"
#include "views/LibraryView.h"
#include "views/PromptListView.h"
#include "views/PromptRowDelegate.h"
#include "views/QuillboxRootView.h"
#include "views/ToastView.h"

#include <QAccessible>
#include <QDBusConnection>
#include <QStandardPaths>
#include <QTest>
#include <QVBoxLayout>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The app's window content over a library of one plain prompt and one template, with fake services; what assistive
// technology sees of it is read through Qt's accessibility interfaces, as the AT-SPI bridge reads it.
struct AccessibleWindow
{
    // Members are destroyed in reverse order, so the window goes first, then the store and the
    // fakes its content points to, and the directory with their files last. Keep new members in
    // that order.
    QTemporaryDir dir;
    std::unique_ptr<AppSettings> settings;
    FakeClipboard clipboard;
    FakeLoginItems loginItems;
    FakeFileDialogs dialogs;
    FakeRevealer revealer;
    FakeGlobalShortcut shortcut;
    MenuBarWindowController windowController;
    std::unique_ptr<PromptStore> store;
    std::unique_ptr<QWidget> window;
    // Owned by `window` as its child; this is only a shortcut to it.
    QuillboxRootView* root = nullptr;

    AccessibleWindow()
    {
        QVERIFY(dir.isValid());
        settings = std::make_unique<AppSettings>(dir.filePath(u"settings.ini"_s));
        // The tests rely on these positions: index 0 has no variables, index 1 has the variable
        // `file` and is the one the delete test removes.
        store = std::make_unique<PromptStore>(PromptRepository(dir.filePath(u"Quillbox"_s)),
                                              QList<PromptSnippet> {
                                                  PromptSnippet::make(u"Review the diff"_s, u"Review it."_s),
                                                  PromptSnippet::make(u"Explain a file"_s, u"Explain {{file}}."_s),
                                              });
        // The struct carries plain pointers to the fakes and owns none of them, which is why they
        // are members here and not locals of the constructor.
        AppServices services;
        services.settings = settings.get();
        services.clipboard = &clipboard;
        services.loginItems = &loginItems;
        services.fileDialogs = &dialogs;
        services.revealer = &revealer;
        services.globalShortcut = &shortcut;
        services.windowController = &windowController;
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        root = new QuillboxRootView(store.get(), services, window.get());
        layout->addWidget(root);
        windowController.setPopupWindow(window.get());
        window->show();
        // Focus counts only in an active window, and the delete test reads the dialog's focused
        // state, so construction waits for activation.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }

    // Null once the root shows another screen, because the cast fails then. Call it only while the
    // library is up.
    LibraryView* library() const { return qobject_cast<LibraryView*>(root->screen()); }
};

QString describe(QAccessibleInterface* accessible)
{
    // An interface need not stand for a QObject: the rows of a list, for example, may have none.
    // Those are described as "item", followed by the role's number and the name.
    const QObject* object = accessible->object();
    return u"%1 (role %2, name \"%3\")"_s
        .arg(object ? QString::fromLatin1(object->metaObject()->className()) + u' ' + object->objectName() : u"item"_s)
        .arg(static_cast<int>(accessible->role()))
        .arg(accessible->text(QAccessible::Name));
}

// Every interface below `accessible` that is shown, depth first.
void forEachShown(QAccessibleInterface* accessible, const std::function<void(QAccessibleInterface*)>& visit)
{
    // A hidden interface ends the descent, so nothing below it is visited even if a child does not
    // report itself invisible. The null check covers a child() that returns nothing.
    if (!accessible || accessible->state().invisible)
        return;
    visit(accessible);
    for (int index = 0; index < accessible->childCount(); ++index)
        forEachShown(accessible->child(index), visit);
}

// Gives the first match in depth-first order, or null if there is none. The walk cannot be stopped
// early, so `!found` keeps later matches from replacing the first.
QAccessibleInterface* findShown(QAccessibleInterface* root, QAccessible::Role role, const QString& name)
{
    QAccessibleInterface* found = nullptr;
    forEachShown(root, [&](QAccessibleInterface* accessible) {
        if (!found && accessible->role() == role && accessible->text(QAccessible::Name) == name)
            found = accessible;
    });
    return found;
}

} // namespace

class AccessibilityTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Test mode sends the standard paths to separate test locations, away from the user's own
    // settings and data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        // No connection was opened under this name, so the QDBusConnection is a disconnected one
        // and the desktop's real colour scheme cannot reach the test.
        m_desktop = std::make_unique<DesktopColorSchemeMonitor>(QDBusConnection(u"tst-accessibility-no-bus"_s),
                                                                LanternColorScheme::light);
        AppAppearanceController::setDesktopMonitor(m_desktop.get());
    }

    void cleanup()
    {
        // The controller was given a bare pointer, so it is cleared before the monitor it points
        // to is destroyed.
        AppAppearanceController::setDesktopMonitor(nullptr);
        m_desktop.reset();
    }

    // Each value is compared with the strings in the test's if chain. "library" has no branch
    // there and leaves the window on the screen it opens with.
    void everyControlHasARoleAndAName_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::newRow("library") << u"library"_s;
        QTest::newRow("delete dialog") << u"delete dialog"_s;
        QTest::newRow("new prompt") << u"new prompt"_s;
        QTest::newRow("editor") << u"editor"_s;
        QTest::newRow("fill form") << u"fill form"_s;
        QTest::newRow("settings") << u"settings"_s;
    }

    // What a person can reach with the keyboard, or act on through assistive technology, is announced as what it is
    // and by a name they would say.
    void everyControlHasARoleAndAName()
    {
        QFETCH(QString, screen);
        AccessibleWindow w;
        const QUuid plain = w.store->prompts().at(0).id;
        const QUuid withVariables = w.store->prompts().at(1).id;
        if (screen == u"delete dialog"_s) {
            // The dialog is opened with a real click on the first row's delete button. It belongs
            // to the library screen, so the walk below starts from the same screen and meets it
            // there.
            PromptListView* list = w.library()->listView();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              PromptRowDelegate::deleteRect(list->cardRect(0)).center().toPoint());
            QVERIFY(w.library()->deleteConfirmation()->isVisible());
        } else if (screen == u"new prompt"_s) {
            // A route without an id opens the editor for a new prompt; the next branch passes an
            // id to edit an existing one.
            w.root->setRoute(LanternRoute::editor());
        } else if (screen == u"editor"_s) {
            w.root->setRoute(LanternRoute::editor(plain));
        } else if (screen == u"fill form"_s) {
            w.root->setRoute(LanternRoute::variables(withVariables));
        } else if (screen == u"settings"_s) {
            w.root->setRoute(LanternRoute::settings());
        }

        // A plain widget's role: says nothing about what it is.
        static const QList<QAccessible::Role> unannounced { QAccessible::NoRole, QAccessible::Client };
        // Counted so that the test cannot pass on a walk that met nothing, such as an empty or
        // hidden screen.
        int controls = 0;
        // The checks stand in a lambda, so a failing one returns from that visit only. The failure
        // is recorded and the walk goes on to the next control.
        forEachShown(QAccessible::queryAccessibleInterface(w.root->screen()), [&](QAccessibleInterface* accessible) {
            // An interface may have no action interface, or one that offers no actions; neither
            // makes it a control. Focusable ones count even without actions.
            const bool actionable
                = accessible->actionInterface() && !accessible->actionInterface()->actionNames().isEmpty();
            if (!accessible->state().focusable && !actionable)
                return;
            ++controls;
            QVERIFY2(!unannounced.contains(accessible->role()), qPrintable(u"no role: "_s + describe(accessible)));
            // Trimmed first, so a name made of spaces counts as missing.
            QVERIFY2(!accessible->text(QAccessible::Name).trimmed().isEmpty(),
                     qPrintable(u"no name: "_s + describe(accessible)));
        });
        QVERIFY(controls >= 3);
    }

    // The whole deletion is driven through accessibility interfaces, without mouse or keys: the
    // row's own action asks, the dialog's button confirms, and the toast reports.
    void theDeleteQuestionIsADialogWhoseButtonsWork()
    {
        AccessibleWindow w;
        PromptListView* list = w.library()->listView();
        // Children follow the order of the rows, so child 1 is the second prompt, the template.
        QAccessibleInterface* row = QAccessible::queryAccessibleInterface(list)->child(1);
        QCOMPARE(row->text(QAccessible::Name), u"Explain a file"_s);
        row->actionInterface()->doAction(u"Delete"_s);

        QAccessibleInterface* dialog = QAccessible::queryAccessibleInterface(w.library()->deleteConfirmation());
        QCOMPARE(dialog->role(), QAccessible::Dialog);
        QCOMPARE(dialog->text(QAccessible::Name), u"Delete Prompt?"_s);
        QCOMPARE(dialog->text(QAccessible::Description), u"\u201CExplain a file\u201D This action cannot be undone."_s);
        // The dialog itself holds the focus when it opens, not one of its buttons.
        QVERIFY(dialog->state().focused);
        QVERIFY(findShown(dialog, QAccessible::PushButton, u"Cancel"_s));
        QAccessibleInterface* remove = findShown(dialog, QAccessible::PushButton, u"Delete"_s);
        QVERIFY(remove && remove->actionInterface());
        remove->actionInterface()->doAction(QAccessibleActionInterface::pressAction());

        // Pressed as a click animates: down, and released a moment later.
        QTRY_COMPARE(titlesOf(w.store->prompts()), QStringList { u"Review the diff"_s });
        QAccessibleInterface* toast = QAccessible::queryAccessibleInterface(w.root->toast());
        QCOMPARE(toast->role(), QAccessible::Notification);
        QCOMPARE(toast->text(QAccessible::Name), u"Deleted"_s);
        QVERIFY(!toast->state().invisible);
    }

    // One interface is queried once and read again after each message, so its name and visibility
    // have to follow the toast as it changes. The second message arrives while the first is still
    // up and replaces it.
    void theToastIsANotificationNamedByItsMessage()
    {
        AccessibleWindow w;
        QAccessibleInterface* toast = QAccessible::queryAccessibleInterface(w.root->toast());
        QCOMPARE(toast->role(), QAccessible::Notification);
        QVERIFY(toast->state().invisible);
        w.root->showToast(u"Saved"_s);
        QCOMPARE(toast->text(QAccessible::Name), u"Saved"_s);
        QVERIFY(!toast->state().invisible);
        w.root->showToast(u"Merged changes from disk"_s);
        QCOMPARE(toast->text(QAccessible::Name), u"Merged changes from disk"_s);
    }

private:
    // Made anew in init() and dropped in cleanup(), so no test shares a monitor with another.
    std::unique_ptr<DesktopColorSchemeMonitor> m_desktop;
};

QTEST_MAIN(AccessibilityTest)
#include "tst_Accessibility.moc"
