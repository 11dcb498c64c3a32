// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "LibraryTestSupport.h"
#include "design/DeleteDialogButton.h"
#include "design/LanternColors.h"
#include "design/LanternFonts.h"
#include "design/LanternIconButton.h"
#include "design/LanternTheme.h"
#include "views/DeleteConfirmationOverlay.h"
#include "views/LibraryEmptyState.h"
#include "views/LibraryFooter.h"
#include "views/LibrarySearchField.h"
#include "views/LibraryView.h"
#include "views/PromptListModel.h"
#include "views/PromptListView.h"
#include "views/PromptRowDelegate.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QToolTip>

using namespace Qt::StringLiterals;

namespace {

// The library screen as the window's content, with every callback recorded. Deleting goes through the store,
// as the root view does it.
struct Library
{
    // Declared before `view` and so destroyed after it: the view works on a plain pointer to the
    // store in here.
    TemporaryLibrary files;
    std::unique_ptr<LibraryView> view;
    int adds = 0;
    int settingsOpened = 0;
    int appearanceCycles = 0;
    QList<QUuid> edits;
    QList<QUuid> deletions;
    QList<PromptSnippet> selections;
    int dismissals = 0;
    // Starts as true, the failing value, so a test that expects false also fails if onDelete was
    // never called.
    bool dialogVisibleWhenDeleting = true;

    // The callbacks capture `this`, so the object must stay where it was built and cannot be
    // moved. The view is shown and made active here, but activation may come later: tests that
    // need focus wait with isReady().
    explicit Library(const QList<PromptSnippet>& prompts, LanternColorScheme scheme = LanternColorScheme::light,
                     AppearanceMode mode = AppearanceMode::system)
        : files(prompts)
    {
        LibraryView::Callbacks callbacks;
        callbacks.onAdd = [this] { ++adds; };
        callbacks.onOpenSettings = [this] { ++settingsOpened; };
        callbacks.onCycleAppearance = [this] { ++appearanceCycles; };
        callbacks.onEdit = [this](const QUuid& id) { edits.append(id); };
        callbacks.onSelect = [this](const PromptSnippet& prompt) { selections.append(prompt); };
        callbacks.onDismiss = [this] { ++dismissals; };
        // The dialog's visibility is read before the prompt is deleted, as the moment of the call
        // is what counts. `view` is still null when this lambda is made, but set by the time a
        // click can run it.
        callbacks.onDelete = [this](const QUuid& id) {
            dialogVisibleWhenDeleting = view->deleteConfirmation()->isVisible();
            deletions.append(id);
            files.store->deletePrompt(id);
        };
        view = std::make_unique<LibraryView>(files.store.get(), mode, callbacks);
        view->setPalette(LanternTheme::palette(scheme));
        // A fixed size keeps the geometry predictable: five rows at 89 points a slot take 445 and
        // fit, while 20 take 1780 and have to scroll.
        view->resize(460, 640);
        view->show();
        QApplication::setActiveWindow(view.get());
    }

    bool isReady() const { return QTest::qWaitForWindowActive(view.get()); }
    PromptStore& store() const { return *files.store; }
    PromptListView* list() const { return view->listView(); }
    QWidget* viewport() const { return list()->viewport(); }
    QLineEdit* searchEdit() const { return view->searchField()->lineEdit(); }
    // The index counts in the store's full order. The row arguments below count in the list as
    // shown, and the two differ while a search filters it.
    QUuid idAt(int index) const { return store().prompts().at(index).id; }

    // These helpers return viewport coordinates at the centre of a row's parts. They ask the
    // delegate for the rectangles, so the clicks follow its layout if that changes.
    QPoint handle(int row) const { return PromptRowDelegate::handleRect(list()->cardRect(row)).center().toPoint(); }
    QPoint copyArea(int row) const { return PromptRowDelegate::copyAreaRect(list()->cardRect(row)).center().toPoint(); }
    QPoint editButton(int row) const { return PromptRowDelegate::editRect(list()->cardRect(row)).center().toPoint(); }
    QPoint deleteButton(int row) const
    {
        return PromptRowDelegate::deleteRect(list()->cardRect(row)).center().toPoint();
    }

    // Read from the model the list shows, so it reflects the current filter as well as the order.
    QStringList shownTitles() const
    {
        QStringList titles;
        const PromptListModel* model = view->listModel();
        for (int row = 0; row < model->rowCount(); ++row)
            titles.append(model->snippet(row).title);
        return titles;
    }

    // The pointer `travel` away from `from` with the left button held, as the window system reports it.
    // Fractional travels stay exact (mapping a fractional point to global coordinates rounds it).
    void moveHeld(const QPoint& from, const QPointF& travel = {}) const
    {
        // In a move event no button caused the event, hence NoButton first; the held one is
        // reported in the second argument. A drag depends on that one.
        QMouseEvent move(QEvent::MouseMove, QPointF(from) + travel, QPointF(viewport()->mapToGlobal(from)) + travel,
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        // Sent straight to the viewport and handled before the call returns. The position may lie
        // far outside the widget, as in the drags past either end.
        QApplication::sendEvent(viewport(), &move);
    }

    // With OtherFocusReason a QLineEdit does not select its text, so the keys add to what is
    // already there instead of replacing it.
    void type(const QString& text) const
    {
        searchEdit()->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(searchEdit(), text);
    }
};

// Rows count from 0 and titles from 1: row 2 is "Prompt 3".
QList<PromptSnippet> fivePrompts()
{
    return promptsTitled({ u"Prompt 1"_s, u"Prompt 2"_s, u"Prompt 3"_s, u"Prompt 4"_s, u"Prompt 5"_s });
}

} // namespace

class LibraryViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // --- Keyboard first: the search field drives the list ---

    void keyboardOutlineMovesThroughTheRows_data()
    {
        // Each row gives the keys pressed in the search field and the title that Return must then
        // activate.
        QTest::addColumn<QList<Qt::Key>>("keys");
        QTest::addColumn<QString>("activated");

        QTest::newRow("the first Down outlines the first row") << QList<Qt::Key> { Qt::Key_Down } << u"Prompt 1"_s;
        QTest::newRow("Up with nothing outlined starts there too") << QList<Qt::Key> { Qt::Key_Up } << u"Prompt 1"_s;
        QTest::newRow("Down steps on") << QList<Qt::Key> { Qt::Key_Down, Qt::Key_Down, Qt::Key_Down } << u"Prompt 3"_s;
        // Three Downs reach rows 0, 1 and 2; one Up goes back to row 1, "Prompt 2".
        QTest::newRow("Up steps back") << QList<Qt::Key> { Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up }
                                       << u"Prompt 2"_s;
        // Up on the first row neither wraps to the last nor removes the outline.
        QTest::newRow("stops at the top") << QList<Qt::Key> { Qt::Key_Down, Qt::Key_Up, Qt::Key_Up } << u"Prompt 1"_s;
        // The fifth Down reaches the last row, and the two after it stay there.
        QTest::newRow("stops at the bottom") << QList<Qt::Key>(7, Qt::Key_Down) << u"Prompt 5"_s;
    }

    void keyboardOutlineMovesThroughTheRows()
    {
        QFETCH(QList<Qt::Key>, keys);
        QFETCH(QString, activated);

        Library library(fivePrompts());
        QVERIFY(library.isReady());
        library.view->prepareForTyping();
        QVERIFY(library.searchEdit()->hasFocus());
        // Focusing the field outlines nothing, so a Return pressed right away activates no prompt.
        QVERIFY(!library.list()->keyboardSelection());

        for (const Qt::Key key : keys)
            QTest::keyClick(library.searchEdit(), key);
        // The field keeps the keys; the list shows the outline.
        QVERIFY(library.searchEdit()->hasFocus());
        // The selection is optional and holds a prompt's id, not a row number, so it has to be
        // checked before it is dereferenced.
        const std::optional<QUuid> outlined = library.list()->keyboardSelection();
        QVERIFY(outlined);
        QCOMPARE(library.store().prompt(*outlined)->title, activated);
        // Moving the outline must not select anything; only the Return below does.
        QVERIFY(library.selections.isEmpty());

        QTest::keyClick(library.searchEdit(), Qt::Key_Return);
        QCOMPARE(library.selections.size(), 1);
        QCOMPARE(library.selections.first().title, activated);
    }

    void keyboardOutlineScrollsIntoView()
    {
        // Thirty rows are far more than the 640-point window can show, so the twentieth is out of
        // sight until the list scrolls.
        QList<PromptSnippet> prompts;
        for (int i = 1; i <= 30; ++i)
            prompts.append(PromptSnippet::make(u"Prompt %1"_s.arg(i), u"Body"_s));
        Library library(prompts);
        QVERIFY(library.isReady());
        library.view->prepareForTyping();
        for (int i = 0; i < 20; ++i)
            QTest::keyClick(library.searchEdit(), Qt::Key_Down);
        // The first Down outlines row 0, so twenty of them end on row 19.
        QCOMPARE(library.list()->currentIndex().row(), 19);
        // toAlignedRect() grows the card outwards to whole points, so the check fails if even a
        // fraction of the card is cut off.
        QVERIFY(library.viewport()->rect().contains(library.list()->cardRect(19).toAlignedRect()));
    }

    // Follows one outline through a search: filtered down to one match, activated, then widened
    // again.
    void typingFiltersAndReturnActivatesTheOutlinedMatch()
    {
        Library library(fivePrompts());
        QVERIFY(library.isReady());
        // Text from an earlier search is selected: typing replaces it.
        library.searchEdit()->setText(u"old query"_s);
        library.view->prepareForTyping();
        // The query is in lower case and the title is not: matching ignores case.
        QTest::keyClicks(library.searchEdit(), u"prompt 4"_s);
        QCOMPARE(library.searchEdit()->text(), u"prompt 4"_s);
        QCOMPARE(library.shownTitles(), QStringList { u"Prompt 4"_s });

        // Nothing outlined yet: Return does nothing.
        QTest::keyClick(library.searchEdit(), Qt::Key_Return);
        QVERIFY(library.selections.isEmpty());

        QTest::keyClick(library.searchEdit(), Qt::Key_Down);
        // The keypad's Enter is a different key from Return and must activate the outlined prompt
        // as well.
        QTest::keyClick(library.searchEdit(), Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(library.selections.size(), 1);
        QCOMPARE(library.selections.first().title, u"Prompt 4"_s);

        // Widening the search keeps the outlined prompt outlined where it now stands.
        QTest::keyClick(library.searchEdit(), Qt::Key_Backspace);
        // Backspace leaves "prompt ", which all five titles match again.
        QCOMPARE(library.shownTitles().size(), 5);
        // The outline belongs to the prompt's id. "Prompt 4" was row 0 of the filtered list and is
        // row 3 now, and a remembered row number would point at "Prompt 1".
        QCOMPARE(library.store().prompt(*library.list()->keyboardSelection())->title, u"Prompt 4"_s);
    }

    void aClickEndsTheKeyboardOutline()
    {
        Library library(fivePrompts());
        QVERIFY(library.isReady());
        library.view->prepareForTyping();
        QTest::keyClick(library.searchEdit(), Qt::Key_Down);
        QVERIFY(library.list()->keyboardSelection());

        QTest::mouseClick(library.viewport(), Qt::LeftButton, {}, library.copyArea(2));
        QCOMPARE(library.selections.size(), 1);
        QCOMPARE(library.selections.first().title, u"Prompt 3"_s);
        QVERIFY(!library.list()->keyboardSelection());
        // And Return in the field is the field's again.
        library.searchEdit()->setFocus();
        QTest::keyClick(library.searchEdit(), Qt::Key_Return);
        // Still the one selection from the click: with the outline gone, Return in the field
        // activates nothing.
        QCOMPARE(library.selections.size(), 1);
    }

    void escapeHidesTheWindow_data()
    {
        QTest::addColumn<bool>("fromSearchField");
        QTest::newRow("from the search field") << true;
        QTest::newRow("from the screen") << false;
    }

    void escapeHidesTheWindow()
    {
        QFETCH(bool, fromSearchField);
        Library library(fivePrompts());
        QVERIFY(library.isReady());
        if (fromSearchField)
            library.view->prepareForTyping();
        // The cast gives both branches of the conditional the same type, QWidget*.
        QWidget* target = fromSearchField ? static_cast<QWidget*>(library.searchEdit()) : library.view.get();
        QTest::keyClick(target, Qt::Key_Escape);
        QCOMPARE(library.dismissals, 1);
    }

    // Escape must be used up by the dialog. If it went on to the screen behind, the same key press
    // would also dismiss the window.
    void escapeInTheDeleteConfirmationOnlyClosesIt()
    {
        Library library(fivePrompts());
        QVERIFY(library.isReady());
        QTest::mouseClick(library.viewport(), Qt::LeftButton, {}, library.deleteButton(0));
        QVERIFY(library.view->deleteConfirmation()->isVisible());
        // Sent to whatever holds the focus, as a real key press would be, so this also depends on
        // the dialog having taken it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!library.view->pendingDeletion());
        QCOMPARE(library.dismissals, 0);
    }

    // --- Search and empty states ---

    void search_data()
    {
        // `reordering` and `footerHint` go together: the hint tells the user whether the handles
        // work, and what to do if they don't.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<bool>("reordering");
        QTest::addColumn<QString>("footerHint");

        const QStringList all { u"review diff"_s, u"Plan work"_s, u"Explain"_s };
        // The query is judged without its surrounding spaces, so three spaces are no query and
        // filter nothing.
        QTest::newRow("spaces only show every prompt and keep reordering")
            << u"   "_s << all << true << u"Drag a handle to reorder"_s;
        QTest::newRow("a capital query finds a lower-case title")
            << u"REVIEW"_s << QStringList { u"review diff"_s } << false << u"Clear search to reorder"_s;
        // "steps" stands in the body "List the steps" and in no title.
        QTest::newRow("a query only in a body matches")
            << u"steps"_s << QStringList { u"Plan work"_s } << false << u"Clear search to reorder"_s;
        // No title or body holds " plan" with its space, so this matches only if the query is
        // trimmed first.
        QTest::newRow("a leading space still matches")
            << u" plan"_s << QStringList { u"Plan work"_s } << false << u"Clear search to reorder"_s;
        QTest::newRow("nothing matches") << u"zebra"_s << QStringList {} << false << u"Clear search to reorder"_s;
    }

    void search()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, shown);
        QFETCH(bool, reordering);
        QFETCH(QString, footerHint);

        Library library(QList<PromptSnippet> {
            PromptSnippet::make(u"review diff"_s, u"Check the changes"_s),
            PromptSnippet::make(u"Plan work"_s, u"List the steps"_s),
            PromptSnippet::make(u"Explain"_s, u"Walk through the code"_s),
        });
        QVERIFY(library.isReady());
        library.type(typed);

        QCOMPARE(library.shownTitles(), shown);
        // Reordering depends on whether there is a query, not on how many prompts it leaves.
        QCOMPARE(library.list()->isReorderingEnabled(), reordering);
        QCOMPARE(library.view->footer()->hint(), footerHint);
        QCOMPARE(library.view->isShowingList(), !shown.isEmpty());
        // Any typed text can be cleared, spaces included.
        QVERIFY(library.view->searchField()->clearButton()->isVisible());
        // A search without matches swaps the list for the empty state, with wording of its own.
        if (shown.isEmpty()) {
            QCOMPARE(library.view->emptyState()->title(), u"No matches"_s);
            QCOMPARE(library.view->emptyState()->subtitle(), u"Try a different search"_s);
            QCOMPARE(library.view->emptyState()->symbol(), u"magnifyingglass"_s);
        }
    }

    void emptyLibrary()
    {
        Library library({});
        QVERIFY(library.isReady());
        QVERIFY(!library.view->isShowingList());
        QVERIFY(library.view->emptyState()->isVisible());
        QCOMPARE(library.view->emptyState()->symbol(), u"text.quote"_s);
        QCOMPARE(library.view->emptyState()->title(), u"No prompts yet"_s);
        QCOMPARE(library.view->emptyState()->subtitle(), u"Click + in the top-right corner to create one"_s);
        // The clear button shows only when there is text to clear.
        QVERIFY(!library.view->searchField()->clearButton()->isVisible());

        // The empty state follows the query, not the library: an empty library searched shows "No matches".
        library.type(u"x"_s);
        QCOMPARE(library.view->emptyState()->title(), u"No matches"_s);
        QCOMPARE(library.view->emptyState()->symbol(), u"magnifyingglass"_s);

        // A prompt arriving (an import, say) brings the list back.
        library.searchEdit()->clear();
        // Added to the store directly, with no call to the view: the view has to notice the change
        // by itself.
        library.store().add(u"First"_s, u"Body"_s);
        QVERIFY(library.view->isShowingList());
        QCOMPARE(library.shownTitles(), QStringList { u"First"_s });
    }

    void clearButtonEmptiesTheFieldAndKeepsFocus()
    {
        Library library(fivePrompts());
        QVERIFY(library.isReady());
        library.type(u"Prompt 3"_s);
        QCOMPARE(library.shownTitles(), QStringList { u"Prompt 3"_s });
        QVERIFY(library.searchEdit()->hasFocus());

        // The button disappears as soon as it has done its work. The focus must not go with it, so
        // the field has to keep it through the click.
        QAbstractButton* clear = library.view->searchField()->clearButton();
        QCOMPARE(clear->toolTip(), u"Clear search"_s);
        QTest::mouseClick(clear, Qt::LeftButton);

        QCOMPARE(library.searchEdit()->text(), QString());
        QVERIFY(!clear->isVisible());
        QVERIFY(library.searchEdit()->hasFocus());
        QCOMPARE(library.shownTitles().size(), 5);
        // An empty field is no query, so the rows can be dragged again.
        QVERIFY(library.list()->isReorderingEnabled());
    }

    void searchCardLightsUpWithFocus()
    {
        Library library(fivePrompts());
        QVERIFY(library.isReady());
        LibrarySearchField* field = library.view->searchField();
        // A fresh screen focuses the view itself and not the field, so the card starts unlit.
        QVERIFY(!field->isElevated());
        library.searchEdit()->setFocus(Qt::MouseFocusReason);
        // The focus amount is animated between 0 and 1, so the test polls for the end value
        // instead of reading it once.
        QTRY_COMPARE(field->focusAmount(), 1.0);
        QVERIFY(field->isElevated());
        QCOMPARE(field->tint(), LanternColors::azure());
        // Focus moves to the list, which takes it from the field and runs the same animation
        // backwards.
        library.list()->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(field->focusAmount(), 0.0);
        QCOMPARE(field->tint(), LanternColors::indigo());
    }

    // --- Toolbar ---

    void newPromptShortcut()
    {
        Library library(fivePrompts());
        QVERIFY(library.isReady());
        QTest::keyClick(library.view.get(), Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(library.adds, 1);
        // Also while typing in the search field.
        library.type(u"abc"_s);
        QTest::keyClick(library.searchEdit(), Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(library.adds, 2);
        // The shortcut must not reach the field as text, which would turn "abc" into "abcn".
        QCOMPARE(library.searchEdit()->text(), u"abc"_s);
    }

    // Each button is clicked once and each counter must read 1, which also catches two buttons
    // wired to the same callback.
    void toolbarButtons()
    {
        Library library(fivePrompts());
        QVERIFY(library.isReady());
        QTest::mouseClick(library.view->newPromptButton(), Qt::LeftButton);
        QTest::mouseClick(library.view->settingsButton(), Qt::LeftButton);
        QTest::mouseClick(library.view->appearanceButton(), Qt::LeftButton);
        QCOMPARE(library.adds, 1);
        QCOMPARE(library.settingsOpened, 1);
        QCOMPARE(library.appearanceCycles, 1);

        // The appearance button's name stays the same whatever the mode. Its tooltip changes, and
        // appearanceToggle() checks that.
        QCOMPARE(library.view->appearanceButton()->accessibleName(), u"Toggle appearance"_s);
        QCOMPARE(library.view->settingsButton()->accessibleName(), u"Settings"_s);
        QCOMPARE(library.view->settingsButton()->toolTip(), u"Settings"_s);
        QCOMPARE(library.view->newPromptButton()->accessibleName(), u"New Prompt"_s);
        QCOMPARE(library.view->newPromptButton()->toolTip(), u"New Prompt"_s);
        QCOMPARE(library.view->searchField()->clearButton()->accessibleName(), u"Clear search"_s);
    }

    void appearanceToggle_data()
    {
        QTest::addColumn<LanternColorScheme>("scheme");
        QTest::addColumn<AppearanceMode>("mode");
        QTest::addColumn<QString>("toolTip");
        QTest::addColumn<QString>("symbol");

        // The tooltip names two things that can differ: the scheme now in use and the setting
        // behind it. Here the scheme is dark while the setting is System. The symbol follows the
        // scheme alone.
        QTest::newRow("dark scheme following the system")
            << LanternColorScheme::dark << AppearanceMode::system
            << u"Currently using dark appearance (setting: System). Click to toggle."_s << u"moon.stars.fill"_s;
        QTest::newRow("light scheme forced")
            << LanternColorScheme::light << AppearanceMode::light
            << u"Currently using light appearance (setting: Light). Click to toggle."_s << u"sun.max.fill"_s;
        QTest::newRow("dark scheme forced")
            << LanternColorScheme::dark << AppearanceMode::dark
            << u"Currently using dark appearance (setting: Dark). Click to toggle."_s << u"moon.stars.fill"_s;
    }

    void appearanceToggle()
    {
        QFETCH(LanternColorScheme, scheme);
        QFETCH(AppearanceMode, mode);
        QFETCH(QString, toolTip);
        QFETCH(QString, symbol);
        // No isReady() here: tooltip and symbol depend on neither focus nor activation.
        Library library(fivePrompts(), scheme, mode);
        QCOMPARE(library.view->appearanceButton()->toolTip(), toolTip);
        QCOMPARE(library.view->appearanceButton()->symbol(), symbol);
    }

    void appearanceToggleFollowsChanges()
    {
        Library library(fivePrompts(), LanternColorScheme::light, AppearanceMode::system);
        // The two changes arrive separately, the scheme through the palette and the setting
        // through its own call. Missing the first would leave "light" in the tooltip, missing the
        // second "System".
        library.view->setPalette(LanternTheme::palette(LanternColorScheme::dark));
        library.view->setAppearanceMode(AppearanceMode::dark);
        QCOMPARE(library.view->appearanceButton()->toolTip(),
                 u"Currently using dark appearance (setting: Dark). Click to toggle."_s);
        QCOMPARE(library.view->appearanceButton()->symbol(), u"moon.stars.fill"_s);
    }

    // A fresh screen has nothing focused; Tab then walks the toolbar, the search field and the list.
    void tabOrder()
    {
        Library library(fivePrompts());
        QVERIFY(library.isReady());
        QCOMPARE(QApplication::focusWidget(), library.view.get());
        QStringList visited;
        for (int i = 0; i < 5; ++i) {
            // Each Tab goes to the widget that has the focus by then, so the loop walks the chain
            // as a user would.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited.append(QApplication::focusWidget()->objectName());
        }
        // The extra parentheses keep the commas in the braces from being read as more arguments of
        // the macro.
        QCOMPARE(visited,
                 (QStringList { u"appearanceToggle"_s, u"settingsButton"_s, u"newPromptButton"_s, u"searchField"_s,
                                u"promptList"_s }));
    }

    // --- Rows ---

    void rowClickSelectsThePrompt()
    {
        Library library(fivePrompts());
        QVERIFY(library.isReady());
        QTest::mouseClick(library.viewport(), Qt::LeftButton, {}, library.copyArea(1));
        QCOMPARE(library.selections.size(), 1);
        // Compares the whole prompt and not just its title: the callback must deliver the stored
        // prompt.
        QCOMPARE(library.selections.constFirst(), library.store().prompts().at(1));
        QVERIFY(library.edits.isEmpty());
    }

    void rowClickOnFilteredList()
    {
        Library library(fivePrompts());
        QVERIFY(library.isReady());
        // Leaves "Prompt 4" in row 0. The click has to go through the filtered model; taken as an
        // index into the store, row 0 would give "Prompt 1".
        library.type(u"4"_s);
        QTest::mouseClick(library.viewport(), Qt::LeftButton, {}, library.copyArea(0));
        QCOMPARE(library.selections.size(), 1);
        QCOMPARE(library.selections.constFirst().title, u"Prompt 4"_s);
    }

    // A selection needs press and release on the same row. Here the button goes down on row 0 and
    // up on row 3, and neither may be selected.
    void pressThenLeaveDoesNotSelect()
    {
        Library library(fivePrompts());
        QVERIFY(library.isReady());
        QTest::mousePress(library.viewport(), Qt::LeftButton, {}, library.copyArea(0));
        library.moveHeld(library.copyArea(3));
        QTest::mouseRelease(library.viewport(), Qt::LeftButton, {}, library.copyArea(3));
        QVERIFY(library.selections.isEmpty());
    }

    void keyboardSelectsTheCurrentRow()
    {
        Library library(fivePrompts());
        QVERIFY(library.isReady());
        library.searchEdit()->setFocus(Qt::OtherFocusReason);
        // Tab brings the focus from the search field to the list, so the keys below are handled by
        // the list itself, not passed on by the field.
        QTest::keyClick(library.searchEdit(), Qt::Key_Tab);
        QVERIFY(library.list()->hasFocus());
        QTest::keyClick(library.list(), Qt::Key_Down);
        QTest::keyClick(library.list(), Qt::Key_Down);
        QTest::keyClick(library.list(), Qt::Key_Up);
        QTest::keyClick(library.list(), Qt::Key_Return);
        QCOMPARE(library.selections.size(), 1);
        // Entering the list makes its first row current, so Down, Down, Up visits rows 1, 2 and 1,
        // which is "Prompt 2".
        QCOMPARE(library.selections.constFirst().title, u"Prompt 2"_s);
        QTest::keyClick(library.list(), Qt::Key_End);
        QTest::keyClick(library.list(), Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(library.selections.size(), 2);
        QCOMPARE(library.selections.constLast().title, u"Prompt 5"_s);
    }

    void editAndDeleteWorkWithoutHover()
    {
        Library library(fivePrompts());
        QVERIFY(library.isReady());
        // No pointer has moved over the row, so its hover amount is still 0. The buttons have to
        // react to their place alone, however faintly they are drawn.
        QCOMPARE(library.list()->hoverAmount(2), 0.0);
        QTest::mouseClick(library.viewport(), Qt::LeftButton, {}, library.editButton(2));
        QCOMPARE(library.edits, QList<QUuid> { library.idAt(2) });

        QCOMPARE(library.list()->hoverAmount(3), 0.0);
        QTest::mouseClick(library.viewport(), Qt::LeftButton, {}, library.deleteButton(3));
        // Deleting only asks.
        QVERIFY(library.view->deleteConfirmation()->isVisible());
        QVERIFY(library.deletions.isEmpty());
        QCOMPARE(library.store().prompts().size(), 5);
        // Clicks on the row's buttons must not count as clicks on the row as well, which would
        // copy the prompt.
        QVERIFY(library.selections.isEmpty());
    }

    void rowToolTips()
    {
        Library library(QList<PromptSnippet> {
            PromptSnippet::make(u"Plain"_s, u"No variables"_s),
            PromptSnippet::make(u"Template"_s, u"Explain {{file}}"_s),
        });
        QVERIFY(library.isReady());
        // Sends the tooltip request directly instead of waiting for the pointer to rest, then
        // reads the text from QToolTip, which is shared by the whole application. An empty string
        // means no tooltip is up.
        const auto toolTipAt = [&library](const QPoint& point) {
            QHelpEvent help(QEvent::ToolTip, point, library.viewport()->mapToGlobal(point));
            QApplication::sendEvent(library.viewport(), &help);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        QCOMPARE(toolTipAt(library.copyArea(0)), u"Copy prompt"_s);
        // The second prompt contains {{file}}, so a click on it leads to the fill form first, and
        // the tooltip says so.
        QCOMPARE(toolTipAt(library.copyArea(1)), u"Fill variables and copy"_s);
        QCOMPARE(toolTipAt(library.editButton(0)), u"Edit"_s);
        QCOMPARE(toolTipAt(library.deleteButton(1)), u"Delete"_s);
        QCOMPARE(toolTipAt(library.handle(0)), u"Drag to reorder"_s);
        // Both titles contain an "a", so row 0 is still there. Only the handle's tooltip changes,
        // because a search turns reordering off.
        library.type(u"a"_s);
        QCOMPARE(toolTipAt(library.handle(0)), u"Clear search to reorder"_s);
    }

    void rowsAreAccessibleByTitle()
    {
        Library library(fivePrompts());
        QVERIFY(library.isReady());
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(library.list());
        QVERIFY(list);
        QCOMPARE(list->role(), QAccessible::List);
        // One child for each row, in the order of the rows and with nothing else among them, so a
        // child's index is a row number.
        QCOMPARE(list->childCount(), 5);
        for (int i = 0; i < 5; ++i) {
            QAccessibleInterface* row = list->child(i);
            QVERIFY(row);
            QCOMPARE(row->text(QAccessible::Name), library.store().prompts().at(i).title);
        }
    }

    // --- Delete confirmation ---

    void deleteDialogShowsTheTitleAsItWas()
    {
        Library library(fivePrompts());
        QVERIFY(library.isReady());
        QTest::mouseClick(library.viewport(), Qt::LeftButton, {}, library.deleteButton(1));
        DeleteConfirmationOverlay* dialog = library.view->deleteConfirmation();
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->shownTitle(), u"\u201CPrompt 2\u201D"_s);
        // The overlay covers the whole view, so clicks beside the card land on it and not on the
        // rows behind.
        QCOMPARE(dialog->geometry(), library.view->rect());
        QCOMPARE(dialog->card()->width(), 330);

        // The prompt is renamed while the question is open. The dialog keeps the title it was
        // asked about, so the text does not change under the reader.
        library.store().update(library.idAt(1), u"Renamed"_s, u"Body"_s);
        QCOMPARE(dialog->shownTitle(), u"\u201CPrompt 2\u201D"_s);
    }

    void deleteDialogClickOnCardKeepsIt()
    {
        Library library(fivePrompts());
        QVERIFY(library.isReady());
        QTest::mouseClick(library.viewport(), Qt::LeftButton, {}, library.deleteButton(0));
        DeleteConfirmationOverlay* dialog = library.view->deleteConfirmation();
        QWidget* card = dialog->card();
        // Two spots on the card away from its buttons, near the top edge and near the left one. Qt
        // hands an ignored mouse press on to the parent widget, where it could count as a click on
        // the scrim and close the dialog.
        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() / 2, 12));
        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(20, card->height() / 2));
        QVERIFY(dialog->isVisible());
        QVERIFY(library.deletions.isEmpty());
        QVERIFY(library.view->pendingDeletion().has_value());
    }

    void deleteDialogDismissal_data()
    {
        // Each value picks a branch of the test; "cancel" is the one that falls through to the
        // final else.
        QTest::addColumn<QString>("how");
        QTest::newRow("click on the scrim") << u"scrim"_s;
        QTest::newRow("Escape") << u"escape"_s;
        QTest::newRow("Cancel") << u"cancel"_s;
        // Whoever moved the focus to Cancel means Cancel: Return must not delete.
        QTest::newRow("Return on a focused Cancel (Tab to it)") << u"return on cancel"_s;
    }

    void deleteDialogDismissal()
    {
        QFETCH(QString, how);
        Library library(fivePrompts());
        QVERIFY(library.isReady());
        // Puts the focus in the search field, which is where it must return at the end. All five
        // titles match, so row 2 is still "Prompt 3".
        library.type(u"Prompt"_s);
        QTest::mouseClick(library.viewport(), Qt::LeftButton, {}, library.deleteButton(2));
        DeleteConfirmationOverlay* dialog = library.view->deleteConfirmation();
        QVERIFY(dialog->isVisible());
        // The dialog itself takes the focus and leaves its buttons unfocused, which is what lets a
        // plain Return mean Delete and a first Tab reach Cancel.
        QVERIFY(dialog->hasFocus());

        if (how == u"scrim"_s) {
            // The card is 330 wide in a view of 460, so a point this close to the corner is on the
            // scrim.
            QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(10, 10));
        } else if (how == u"escape"_s) {
            QTest::keyClick(dialog, Qt::Key_Escape);
        } else if (how == u"return on cancel"_s) {
            QTest::keyClick(dialog, Qt::Key_Tab);
            QVERIFY(dialog->cancelButton()->hasFocus());
            QTest::keyClick(dialog->cancelButton(), Qt::Key_Return);
        } else {
            QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        }

        QVERIFY(!dialog->isVisible());
        // Hiding the dialog is not enough: the id waiting to be deleted has to be forgotten too.
        QVERIFY(!library.view->pendingDeletion().has_value());
        QVERIFY(library.deletions.isEmpty());
        QCOMPARE(library.store().prompts().size(), 5);
        // The keyboard goes back to where it was.
        QVERIFY(library.searchEdit()->hasFocus());
    }

    void deleteDialogConfirmation_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Return, no button focused") << u"return"_s;
        QTest::newRow("Return on a focused Delete") << u"return on delete"_s;
        QTest::newRow("Delete button") << u"click"_s;
    }

    void deleteDialogConfirmation()
    {
        QFETCH(QString, how);
        Library library(fivePrompts());
        QVERIFY(library.isReady());
        // Taken before the deletion, since afterwards index 3 belongs to "Prompt 5".
        const QUuid doomed = library.idAt(3);
        QTest::mouseClick(library.viewport(), Qt::LeftButton, {}, library.deleteButton(3));
        DeleteConfirmationOverlay* dialog = library.view->deleteConfirmation();
        QVERIFY(dialog->isVisible());

        if (how == u"return"_s) {
            // The key goes to the dialog itself, with neither button focused; Return then
            // confirms.
            QTest::keyClick(dialog, Qt::Key_Return);
        } else if (how == u"return on delete"_s) {
            dialog->deleteButton()->setFocus(Qt::TabFocusReason);
            QTest::keyClick(dialog->deleteButton(), Qt::Key_Return);
        } else {
            QTest::mouseClick(dialog->deleteButton(), Qt::LeftButton);
        }

        // Exactly one entry: a Return on the focused button must not be handled by both the button
        // and the dialog, which would report the id twice.
        QCOMPARE(library.deletions, QList<QUuid> { doomed });
        // Recorded inside the callback, so this proves the dialog was hidden before the deletion
        // was reported and not merely by the end of the test.
        QVERIFY(!library.dialogVisibleWhenDeleting);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(library.shownTitles(), (QStringList { u"Prompt 1"_s, u"Prompt 2"_s, u"Prompt 3"_s, u"Prompt 5"_s }));
    }

    void deletionEasesTheRowsBelowIntoPlace()
    {
        Library library(fivePrompts());
        QVERIFY(library.isReady());
        // Deleted in the store directly, without the dialog, so the animation is the list's answer
        // to the store's change.
        library.store().deletePrompt(library.idAt(1));
        // "Prompt 3" now rests in the second slot and starts from where it stood, one slot lower.
        QVERIFY(library.list()->isAnimating());
        // The target offset is where a row is heading, rowOffset() where it is drawn now. The
        // target is 0 at once, while the drawn offset eases towards it.
        QCOMPARE(library.list()->targetOffset(1), 0.0);
        QTRY_VERIFY(!library.list()->isAnimating());
        QCOMPARE(library.list()->rowOffset(1), 0.0);
    }

    void longTitlesWrapToTwoLines()
    {
        // Font and width are passed in, so the wrapping can be checked without a dialog on screen.
        const QFont font = LanternFonts::rounded(14, QFont::DemiBold);
        const QString shortTitle = DeleteConfirmationOverlay::quotedTitle(u"Short"_s, font, 282);
        QCOMPARE(shortTitle, u"\u201CShort\u201D"_s);
        const QString longTitle = DeleteConfirmationOverlay::quotedTitle(
            u"A very long title that goes on and on about the many things this prompt does for the user "
            "every single day of the week"_s,
            font, 282);
        // One line break means two lines; what does not fit is cut from the second.
        QCOMPARE(longTitle.count(u'\n'), 1);
        QVERIFY(longTitle.startsWith(u"\u201CA very long"_s));
        // The ellipsis is the last character: a title that was cut has no closing quotation mark
        // after it.
        QVERIFY(longTitle.endsWith(u"\u2026"_s));
    }

    // --- Dragging ---

    void dragThirdRowDownTwoSlots()
    {
        Library library(fivePrompts());
        QVERIFY(library.isReady());
        PromptStore& store = library.store();
        PromptListView* list = library.list();
        const QUuid dragged = library.idAt(2);
        const QPoint start = library.handle(2);

        QTest::mousePress(library.viewport(), Qt::LeftButton, {}, start);
        library.moveHeld(start, QPointF(0, 1));
        QVERIFY(!store.draggedPromptID()); // one point is not a drag yet
        // The travels are measured from the press and not from the previous move, so the last one,
        // 178, is the whole distance: two slots of 89.
        for (const qreal travel : { 10.0, 60.0, 120.0, 178.0 })
            library.moveHeld(start, QPointF(0, travel));

        QCOMPARE(store.draggedPromptID(), std::optional<QUuid>(dragged));
        QCOMPARE(store.dragOriginIndex(), std::optional<qint64>(2));
        // Two slots down from origin 2 gives target 4, the last row.
        QCOMPARE(store.dragTargetIndex(), std::optional<qint64>(4));
        QCOMPARE(list->rowOffset(2), 178.0); // the dragged row follows the pointer
        // The rows that were passed each move up one slot to close the gap; row 1, which was not
        // passed, stays.
        QCOMPARE(list->targetOffset(3), -89.0);
        QCOMPARE(list->targetOffset(4), -89.0);
        QCOMPARE(list->targetOffset(1), 0.0);
        // The neighbours ease towards their targets and so are polled, whereas the dragged row's
        // offset is exact as soon as the pointer moves.
        QTRY_COMPARE(list->rowOffset(3), -89.0);
        QTRY_COMPARE(list->rowOffset(4), -89.0);
        QCOMPARE(list->rowOffset(0), 0.0);
        QCOMPARE(list->rowOffset(1), 0.0);
        // Nothing moves in the library until the drop.
        QCOMPARE(titlesOf(store.prompts()),
                 (QStringList { u"Prompt 1"_s, u"Prompt 2"_s, u"Prompt 3"_s, u"Prompt 4"_s, u"Prompt 5"_s }));

        QTest::mouseRelease(library.viewport(), Qt::LeftButton, {}, (start + QPointF(0, 178)).toPoint());

        const QStringList reordered { u"Prompt 1"_s, u"Prompt 2"_s, u"Prompt 4"_s, u"Prompt 5"_s, u"Prompt 3"_s };
        QCOMPARE(titlesOf(store.prompts()), reordered);
        QCOMPARE(store.index(dragged), std::optional<qint64>(4));
        QVERIFY(!store.draggedPromptID());
        QCOMPARE(library.shownTitles(), reordered);
        // After the drop each row belongs where the new order puts it, so the targets are 0 at
        // once. Whatever offset is still drawn eases away below.
        for (int row = 0; row < 5; ++row)
            QCOMPARE(list->targetOffset(row), 0.0);
        QTRY_VERIFY(!list->isAnimating());
        for (int row = 0; row < 5; ++row)
            QCOMPARE(list->rowOffset(row), 0.0);
        // The release that ends a drag must not count as a click on a row.
        QVERIFY(library.selections.isEmpty());

        // Forces pending changes out to the file, so the new order can be read back from disk
        // here.
        store.flush();
        QCOMPARE(library.files.titlesOnDisk(), reordered);
    }

    void dragTargets_data()
    {
        // All the drags start on row 2. `passedRow` is a row that does or does not make way, and
        // `passedOffset` is the slot it moves, up (-89) for a drag downwards and down (89) for a
        // drag upwards.
        QTest::addColumn<qreal>("travel");
        QTest::addColumn<qint64>("target");
        QTest::addColumn<int>("passedRow");
        QTest::addColumn<qreal>("passedOffset");

        // Pointer events carry whole points; the half-point rule itself is checked in slotsTravelled().
        QTest::newRow("44 points keep the origin") << 44.0 << qint64(2) << 3 << 0.0;
        // Half a slot is 44.5 points, so 45 is the first whole point that reaches the next place
        // and 44 the last that does not.
        QTest::newRow("45 points move one place") << 45.0 << qint64(3) << 3 << -89.0;
        // 2000 points are about 22 slots; the target is held at the last index, 4.
        QTest::newRow("far past the end stops at the last") << 2000.0 << qint64(4) << 4 << -89.0;
        QTest::newRow("44 points up keep the origin") << -44.0 << qint64(2) << 1 << 0.0;
        QTest::newRow("45 points up move one place") << -45.0 << qint64(1) << 1 << 89.0;
        // 900 points up are about ten slots; the target is held at 0 and does not go negative.
        QTest::newRow("up past the top stops at the first") << -900.0 << qint64(0) << 0 << 89.0;
    }

    void dragTargets()
    {
        QFETCH(qreal, travel);
        QFETCH(qint64, target);
        QFETCH(int, passedRow);
        QFETCH(qreal, passedOffset);
        Library library(fivePrompts());
        QVERIFY(library.isReady());
        const QPoint start = library.handle(2);
        QTest::mousePress(library.viewport(), Qt::LeftButton, {}, start);
        // The pointer gets there in two moves, as a real drag comes in steps. The second travel
        // replaces the first and is not added to it.
        library.moveHeld(start, QPointF(0, travel / 2));
        library.moveHeld(start, QPointF(0, travel));
        QCOMPARE(library.store().dragTargetIndex(), std::optional<qint64>(target));
        QCOMPARE(library.list()->targetOffset(passedRow), passedOffset);
        // targetOffset() is right at once; the drawn offset needs the animation to finish.
        QTRY_COMPARE(library.list()->rowOffset(passedRow), passedOffset);
        QTest::mouseRelease(library.viewport(), Qt::LeftButton, {}, (start + QPointF(0, travel)).toPoint());
        QCOMPARE(library.store().index(library.files.store->prompts().at(target).id), std::optional<qint64>(target));
        QTRY_VERIFY(!library.list()->isAnimating());
    }

    void slotsTravelled_data()
    {
        QTest::addColumn<qreal>("translation");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("no travel") << 0.0 << qint64(0);
        QTest::newRow("just under half a slot") << 44.0 << qint64(0);
        // 44.5 / 89 is exactly 0.5 and counts as a full slot. The next row checks the same
        // upwards, where rounding must give -1 and not 0.
        QTest::newRow("half a slot rounds away from zero") << 44.5 << qint64(1);
        QTest::newRow("half a slot up rounds away from zero") << -44.5 << qint64(-1);
        // 133.5 / 89 is 1.5, which becomes 2.
        QTest::newRow("one and a half slots") << 133.5 << qint64(2);
        // -133.4 / 89 is just short of -1.5, which becomes -1.
        QTest::newRow("just under one and a half slots up") << -133.4 << qint64(-1);
    }

    void slotsTravelled()
    {
        QFETCH(qreal, translation);
        QFETCH(qint64, expected);
        QCOMPARE(PromptListView::slotsTravelled(translation), expected);
    }

    void handleClickCopiesNothing()
    {
        Library library(fivePrompts());
        QVERIFY(library.isReady());
        // Watches the store's signal, so a drag that began and ended again within the click would
        // be noticed as well.
        QSignalSpy dragStarted(&library.store(), &PromptStore::draggedPromptIDChanged);
        QTest::mouseClick(library.viewport(), Qt::LeftButton, {}, library.handle(1));
        const QPoint start = library.handle(1);
        QTest::mousePress(library.viewport(), Qt::LeftButton, {}, start);
        // One point each way is the jitter of an ordinary click and stays below the distance at
        // which a drag begins.
        library.moveHeld(start, QPointF(1, 1));
        QTest::mouseRelease(library.viewport(), Qt::LeftButton, {}, start + QPoint(1, 1));
        QVERIFY(library.selections.isEmpty());
        QCOMPARE(dragStarted.size(), 0);
        QCOMPARE(titlesOf(library.store().prompts()), titlesOf(fivePrompts()));
    }

    // Spaces are not a query: the list is complete and its rows can still be dragged.
    void spacesOnlySearchStillDrags()
    {
        Library library(fivePrompts());
        QVERIFY(library.isReady());
        library.type(u"   "_s);
        const QPoint start = library.handle(0);
        QTest::mousePress(library.viewport(), Qt::LeftButton, {}, start);
        // 90 points are just over one slot of 89, so the target is index 1. A single move is
        // enough both to start the drag and to set its target.
        library.moveHeld(start, QPointF(0, 90));
        QCOMPARE(library.store().dragTargetIndex(), std::optional<qint64>(1));
        QTest::mouseRelease(library.viewport(), Qt::LeftButton, {}, start + QPoint(0, 90));
        QCOMPARE(titlesOf(library.store().prompts()).mid(0, 2), (QStringList { u"Prompt 2"_s, u"Prompt 1"_s }));
    }

    void noDragWhileSearching()
    {
        Library library(fivePrompts());
        QVERIFY(library.isReady());
        library.type(u"Prompt"_s);
        // All five prompts match and the list looks complete, yet dragging stays off: the query
        // decides, not the number of rows.
        QCOMPARE(library.shownTitles().size(), 5);
        const QPoint start = library.handle(1);
        QTest::mousePress(library.viewport(), Qt::LeftButton, {}, start);
        library.moveHeld(start, QPointF(0, 100));
        // Over two slots of travel, far more than a drag needs to begin.
        library.moveHeld(start, QPointF(0, 200));
        QVERIFY(!library.store().draggedPromptID());
        QCOMPARE(library.list()->rowOffset(1), 0.0);
        QTest::mouseRelease(library.viewport(), Qt::LeftButton, {}, start + QPoint(0, 200));
        QCOMPARE(titlesOf(library.store().prompts()), titlesOf(fivePrompts()));
        QVERIFY(library.selections.isEmpty());
    }

    // If the list scrolled under a held row, its distance from the press would no longer match the
    // slots it passed. The wheel is therefore ignored until the drop.
    void listDoesNotScrollDuringADrag()
    {
        QStringList titles;
        for (int i = 1; i <= 20; ++i)
            titles.append(u"Prompt %1"_s.arg(i));
        Library library(promptsTitled(titles));
        QVERIFY(library.isReady());
        QScrollBar* bar = library.list()->verticalScrollBar();
        // Without something to scroll, the check for 0 below would prove nothing.
        QVERIFY(bar->maximum() > 0);
        QVERIFY(library.list()->scrollIndicator()->isVisible());

        // One notch of the wheel towards the end of the list, sent directly to the viewport.
        const auto wheel = [&library](const QPoint& at) {
            QWheelEvent event(at, library.viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(library.viewport(), &event);
        };

        const QPoint start = library.handle(0);
        QTest::mousePress(library.viewport(), Qt::LeftButton, {}, start);
        library.moveHeld(start, QPointF(0, 100));
        QVERIFY(library.store().draggedPromptID());
        wheel(start + QPoint(0, 100));
        QCOMPARE(bar->value(), 0);
        QTest::mouseRelease(library.viewport(), Qt::LeftButton, {}, start + QPoint(0, 100));

        // The same event works after the release, so it was the drag that held the list still.
        wheel(start);
        QVERIFY(bar->value() > 0);
    }

    void hoverStaysOnTheDraggedRow()
    {
        Library library(fivePrompts());
        QVERIFY(library.isReady());
        const QPoint start = library.handle(1);
        // Built by hand because moveHeld() reports the left button as down; a hover is a move with
        // no button held.
        QMouseEvent hover(QEvent::MouseMove, start, library.viewport()->mapToGlobal(start), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(library.viewport(), &hover);
        QCOMPARE(library.list()->hoveredPrompt(), std::optional<QUuid>(library.idAt(1)));

        QTest::mousePress(library.viewport(), Qt::LeftButton, {}, start);
        // 260 points take the pointer across the slots of the rows below, none of which may become
        // the hovered one.
        for (const qreal travel : { 30.0, 100.0, 200.0, 260.0 })
            library.moveHeld(start, QPointF(0, travel));
        // idAt(1) is still the dragged prompt here, as the store keeps its order until the drop.
        QCOMPARE(library.list()->hoveredPrompt(), std::optional<QUuid>(library.idAt(1)));
        QTest::mouseRelease(library.viewport(), Qt::LeftButton, {}, start + QPoint(0, 260));
    }

    void windowHidingEndsTheDrag()
    {
        Library library(fivePrompts());
        QVERIFY(library.isReady());
        const QPoint start = library.handle(0);
        QTest::mousePress(library.viewport(), Qt::LeftButton, {}, start);
        library.moveHeld(start, QPointF(0, 100));
        // 100 / 89 rounds to one slot, so a release at this point would have changed the order.
        QCOMPARE(library.store().dragTargetIndex(), std::optional<qint64>(1));

        // What the root view does when the window hides mid-drag.
        library.store().finishDragging();
        QTRY_VERIFY(!library.list()->isAnimating());
        for (int row = 0; row < 5; ++row)
            QCOMPARE(library.list()->rowOffset(row), 0.0);
        // The rest of that press is no longer a drag.
        library.moveHeld(start, QPointF(0, 200));
        // The button is still down and the pointer moves on, but the drag is over and a new one
        // needs a new press.
        QVERIFY(!library.store().draggedPromptID());
        QTest::mouseRelease(library.viewport(), Qt::LeftButton, {}, start + QPoint(0, 200));
        // Ending a drag this way moves nothing: the target of 1 reached above is dropped, and the
        // later release does not apply it.
        QCOMPARE(titlesOf(library.store().prompts()), titlesOf(fivePrompts()));
    }
};

QTEST_MAIN(LibraryViewTest)
#include "tst_LibraryView.moc"
