// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "LibraryTestSupport.h"
#include "design/AlertButton.h"
#include "design/LanternColors.h"
#include "design/LanternFonts.h"
#include "design/LanternIconButton.h"
#include "design/LanternTheme.h"
#include "services/TranslationLoader.h"
#include "views/DeleteConfirmationOverlay.h"
#include "views/LibraryEmptyState.h"
#include "views/LibraryFooter.h"
#include "views/LibrarySearchField.h"
#include "views/LibraryView.h"
#include "views/PromptListModel.h"
#include "views/PromptListView.h"
#include "views/PromptRowDelegate.h"
#include "views/PromptRowMenu.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QToolTip>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(PromptRowAction)

namespace {

// The library screen as the window's content, with every callback recorded. Deleting goes through the store,
// as the root view does it.
struct Library
{
    TemporaryLibrary files;
    std::unique_ptr<LibraryView> view;
    int adds = 0;
    int settingsOpened = 0;
    int appearanceCycles = 0;
    QList<QUuid> edits;
    QList<QUuid> deletions;
    QList<PromptSnippet> selections;
    int dismissals = 0;
    bool dialogVisibleWhenDeleting = true;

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
        callbacks.onDelete = [this](const QUuid& id) {
            dialogVisibleWhenDeleting = view->deleteConfirmation()->isVisible();
            deletions.append(id);
            files.store->deletePrompt(id);
        };
        view = std::make_unique<LibraryView>(files.store.get(), mode, callbacks);
        view->setPalette(LanternTheme::palette(scheme));
        view->resize(460, 640);
        view->show();
        QApplication::setActiveWindow(view.get());
    }

    bool isReady() const { return QTest::qWaitForWindowActive(view.get()); }
    PromptStore& store() const { return *files.store; }
    PromptListView* list() const { return view->listView(); }
    QWidget* viewport() const { return list()->viewport(); }
    QLineEdit* searchEdit() const { return view->searchField()->lineEdit(); }
    QUuid idAt(int index) const { return store().prompts().at(index).id; }

    QPoint handle(int row) const { return PromptRowDelegate::handleRect(list()->cardRect(row)).center().toPoint(); }
    QPoint copyArea(int row) const { return PromptRowDelegate::copyAreaRect(list()->cardRect(row)).center().toPoint(); }
    QPoint editButton(int row) const { return PromptRowDelegate::editRect(list()->cardRect(row)).center().toPoint(); }
    QPoint deleteButton(int row) const
    {
        return PromptRowDelegate::deleteRect(list()->cardRect(row)).center().toPoint();
    }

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
        QMouseEvent move(QEvent::MouseMove, QPointF(from) + travel, QPointF(viewport()->mapToGlobal(from)) + travel,
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport(), &move);
    }

    void type(const QString& text) const
    {
        searchEdit()->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(searchEdit(), text);
    }

    // Outlines `row` the way a keyboard user gets there: Down in the search field (which keeps the keys), or Tab into
    // the list and Down there. Returns where the keys for the row go.
    QWidget* outline(int row, bool fromSearchField) const
    {
        QWidget* keys = fromSearchField ? static_cast<QWidget*>(searchEdit()) : list();
        if (fromSearchField) {
            view->prepareForTyping();
            for (int step = 0; step <= row; ++step)
                QTest::keyClick(searchEdit(), Qt::Key_Down);
        } else {
            searchEdit()->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(searchEdit(), Qt::Key_Tab);
            for (int step = 0; step < row; ++step)
                QTest::keyClick(list(), Qt::Key_Down);
        }
        return keys;
    }

    // The interface assistive technology gets for the row.
    QAccessibleInterface* accessibleRow(int row) const
    {
        QAccessibleInterface* accessibleList = QAccessible::queryAccessibleInterface(list());
        return accessibleList ? accessibleList->child(row) : nullptr;
    }

    // A right click on the row's copy area, as the window system reports it after the press.
    void rightClick(const QPoint& at) const
    {
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport()->mapToGlobal(at));
        QApplication::sendEvent(viewport(), &event);
    }
};

// The actions a row offers, as the row's menu has them enabled.
QStringList enabledMenuItems(const PromptRowMenu* menu)
{
    QStringList items;
    for (const PromptRowAction action : PromptRowActions::all) {
        if (menu->action(action)->isEnabled())
            items.append(PromptRowActions::identifier(action));
    }
    return items;
}

QList<PromptSnippet> fivePrompts()
{
    return promptsTitled({ u"Prompt 1"_s, u"Prompt 2"_s, u"Prompt 3"_s, u"Prompt 4"_s, u"Prompt 5"_s });
}

} // namespace

class LibraryViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // As the app does for an English user: the row's "1 variable" is the English singular of a Qt plural.
        m_translations.install(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(m_translations.language(), u"en"_s);
    }

    // --- Keyboard first: the search field drives the list ---

    void keyboardOutlineMovesThroughTheRows_data()
    {
        QTest::addColumn<QList<Qt::Key>>("keys");
        QTest::addColumn<QString>("activated");

        QTest::newRow("the first Down outlines the first row") << QList<Qt::Key> { Qt::Key_Down } << u"Prompt 1"_s;
        QTest::newRow("Up with nothing outlined starts there too") << QList<Qt::Key> { Qt::Key_Up } << u"Prompt 1"_s;
        QTest::newRow("Down steps on") << QList<Qt::Key> { Qt::Key_Down, Qt::Key_Down, Qt::Key_Down } << u"Prompt 3"_s;
        QTest::newRow("Up steps back") << QList<Qt::Key> { Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up }
                                       << u"Prompt 2"_s;
        QTest::newRow("stops at the top") << QList<Qt::Key> { Qt::Key_Down, Qt::Key_Up, Qt::Key_Up } << u"Prompt 1"_s;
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
        QVERIFY(!library.list()->keyboardSelection());

        for (const Qt::Key key : keys)
            QTest::keyClick(library.searchEdit(), key);
        // The field keeps the keys; the list shows the outline.
        QVERIFY(library.searchEdit()->hasFocus());
        const std::optional<QUuid> outlined = library.list()->keyboardSelection();
        QVERIFY(outlined);
        QCOMPARE(library.store().prompt(*outlined)->title, activated);
        QVERIFY(library.selections.isEmpty());

        QTest::keyClick(library.searchEdit(), Qt::Key_Return);
        QCOMPARE(library.selections.size(), 1);
        QCOMPARE(library.selections.first().title, activated);
    }

    void keyboardOutlineScrollsIntoView()
    {
        QList<PromptSnippet> prompts;
        for (int i = 1; i <= 30; ++i)
            prompts.append(PromptSnippet::make(u"Prompt %1"_s.arg(i), u"Body"_s));
        Library library(prompts);
        QVERIFY(library.isReady());
        library.view->prepareForTyping();
        for (int i = 0; i < 20; ++i)
            QTest::keyClick(library.searchEdit(), Qt::Key_Down);
        QCOMPARE(library.list()->currentIndex().row(), 19);
        QVERIFY(library.viewport()->rect().contains(library.list()->cardRect(19).toAlignedRect()));
    }

    void typingFiltersAndReturnActivatesTheOutlinedMatch()
    {
        Library library(fivePrompts());
        QVERIFY(library.isReady());
        // Text from an earlier search is selected: typing replaces it.
        library.searchEdit()->setText(u"old query"_s);
        library.view->prepareForTyping();
        QTest::keyClicks(library.searchEdit(), u"prompt 4"_s);
        QCOMPARE(library.searchEdit()->text(), u"prompt 4"_s);
        QCOMPARE(library.shownTitles(), QStringList { u"Prompt 4"_s });

        // Nothing outlined yet: Return does nothing.
        QTest::keyClick(library.searchEdit(), Qt::Key_Return);
        QVERIFY(library.selections.isEmpty());

        QTest::keyClick(library.searchEdit(), Qt::Key_Down);
        QTest::keyClick(library.searchEdit(), Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(library.selections.size(), 1);
        QCOMPARE(library.selections.first().title, u"Prompt 4"_s);

        // Widening the search keeps the outlined prompt outlined where it now stands.
        QTest::keyClick(library.searchEdit(), Qt::Key_Backspace);
        QCOMPARE(library.shownTitles().size(), 5);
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
        QWidget* target = fromSearchField ? static_cast<QWidget*>(library.searchEdit()) : library.view.get();
        QTest::keyClick(target, Qt::Key_Escape);
        QCOMPARE(library.dismissals, 1);
    }

    void escapeInTheDeleteConfirmationOnlyClosesIt()
    {
        Library library(fivePrompts());
        QVERIFY(library.isReady());
        QTest::mouseClick(library.viewport(), Qt::LeftButton, {}, library.deleteButton(0));
        QVERIFY(library.view->deleteConfirmation()->isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!library.view->pendingDeletion());
        QCOMPARE(library.dismissals, 0);
    }

    // --- Search and empty states ---

    void search_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<bool>("reordering");
        QTest::addColumn<QString>("footerHint");

        const QStringList all { u"review diff"_s, u"Plan work"_s, u"Explain"_s };
        QTest::newRow("spaces only show every prompt and keep reordering")
            << u"   "_s << all << true << u"Drag a handle to reorder"_s;
        QTest::newRow("a capital query finds a lower-case title")
            << u"REVIEW"_s << QStringList { u"review diff"_s } << false << u"Clear search to reorder"_s;
        QTest::newRow("a query only in a body matches")
            << u"steps"_s << QStringList { u"Plan work"_s } << false << u"Clear search to reorder"_s;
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
        QCOMPARE(library.list()->isReorderingEnabled(), reordering);
        QCOMPARE(library.view->footer()->hint(), footerHint);
        QCOMPARE(library.view->isShowingList(), !shown.isEmpty());
        // Any typed text can be cleared, spaces included.
        QVERIFY(library.view->searchField()->clearButton()->isVisible());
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
        QVERIFY(!library.view->searchField()->clearButton()->isVisible());

        // The empty state follows the query, not the library: an empty library searched shows "No matches".
        library.type(u"x"_s);
        QCOMPARE(library.view->emptyState()->title(), u"No matches"_s);
        QCOMPARE(library.view->emptyState()->symbol(), u"magnifyingglass"_s);

        // A prompt arriving (an import, say) brings the list back.
        library.searchEdit()->clear();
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

        QAbstractButton* clear = library.view->searchField()->clearButton();
        QCOMPARE(clear->toolTip(), u"Clear search"_s);
        QTest::mouseClick(clear, Qt::LeftButton);

        QCOMPARE(library.searchEdit()->text(), QString());
        QVERIFY(!clear->isVisible());
        QVERIFY(library.searchEdit()->hasFocus());
        QCOMPARE(library.shownTitles().size(), 5);
        QVERIFY(library.list()->isReorderingEnabled());
    }

    void searchCardLightsUpWithFocus()
    {
        Library library(fivePrompts());
        QVERIFY(library.isReady());
        LibrarySearchField* field = library.view->searchField();
        QVERIFY(!field->isElevated());
        library.searchEdit()->setFocus(Qt::MouseFocusReason);
        QTRY_COMPARE(field->focusAmount(), 1.0);
        QVERIFY(field->isElevated());
        QCOMPARE(field->tint(), LanternColors::azure());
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
        QCOMPARE(library.searchEdit()->text(), u"abc"_s);
    }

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
        Library library(fivePrompts(), scheme, mode);
        QCOMPARE(library.view->appearanceButton()->toolTip(), toolTip);
        QCOMPARE(library.view->appearanceButton()->symbol(), symbol);
    }

    void appearanceToggleFollowsChanges()
    {
        Library library(fivePrompts(), LanternColorScheme::light, AppearanceMode::system);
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
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited.append(QApplication::focusWidget()->objectName());
        }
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
        QCOMPARE(library.selections.constFirst(), library.store().prompts().at(1));
        QVERIFY(library.edits.isEmpty());
    }

    void rowClickOnFilteredList()
    {
        Library library(fivePrompts());
        QVERIFY(library.isReady());
        library.type(u"4"_s);
        QTest::mouseClick(library.viewport(), Qt::LeftButton, {}, library.copyArea(0));
        QCOMPARE(library.selections.size(), 1);
        QCOMPARE(library.selections.constFirst().title, u"Prompt 4"_s);
    }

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
        QTest::keyClick(library.searchEdit(), Qt::Key_Tab);
        QVERIFY(library.list()->hasFocus());
        QTest::keyClick(library.list(), Qt::Key_Down);
        QTest::keyClick(library.list(), Qt::Key_Down);
        QTest::keyClick(library.list(), Qt::Key_Up);
        QTest::keyClick(library.list(), Qt::Key_Return);
        QCOMPARE(library.selections.size(), 1);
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
        QCOMPARE(library.list()->hoverAmount(2), 0.0);
        QTest::mouseClick(library.viewport(), Qt::LeftButton, {}, library.editButton(2));
        QCOMPARE(library.edits, QList<QUuid> { library.idAt(2) });

        QCOMPARE(library.list()->hoverAmount(3), 0.0);
        QTest::mouseClick(library.viewport(), Qt::LeftButton, {}, library.deleteButton(3));
        // Deleting only asks.
        QVERIFY(library.view->deleteConfirmation()->isVisible());
        QVERIFY(library.deletions.isEmpty());
        QCOMPARE(library.store().prompts().size(), 5);
        QVERIFY(library.selections.isEmpty());
    }

    void rowToolTips()
    {
        Library library(QList<PromptSnippet> {
            PromptSnippet::make(u"Plain"_s, u"No variables"_s),
            PromptSnippet::make(u"Template"_s, u"Explain {{file}}"_s),
        });
        QVERIFY(library.isReady());
        const auto toolTipAt = [&library](const QPoint& point) {
            QHelpEvent help(QEvent::ToolTip, point, library.viewport()->mapToGlobal(point));
            QApplication::sendEvent(library.viewport(), &help);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        QCOMPARE(toolTipAt(library.copyArea(0)), u"Copy prompt"_s);
        QCOMPARE(toolTipAt(library.copyArea(1)), u"Fill variables and copy"_s);
        QCOMPARE(toolTipAt(library.editButton(0)), u"Edit"_s);
        QCOMPARE(toolTipAt(library.deleteButton(1)), u"Delete"_s);
        QCOMPARE(toolTipAt(library.handle(0)), u"Drag to reorder"_s);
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
        QCOMPARE(list->childCount(), 5);
        for (int i = 0; i < 5; ++i) {
            QAccessibleInterface* row = list->child(i);
            QVERIFY(row);
            QCOMPARE(row->text(QAccessible::Name), library.store().prompts().at(i).title);
        }
    }

    // --- Row actions: keys on the outlined row, the row's menu, assistive technology ---

    void rowActions_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<PromptRowAction>("action");

        const auto keys = [](const char* where, const QString& way) {
            const QString prefix = QString::fromLatin1(where);
            QTest::newRow(qPrintable(prefix + u": Ctrl+E edits"_s))
                << way << int(Qt::Key_E) << Qt::KeyboardModifiers(Qt::ControlModifier) << PromptRowAction::edit;
            QTest::newRow(qPrintable(prefix + u": F2 edits"_s))
                << way << int(Qt::Key_F2) << Qt::KeyboardModifiers() << PromptRowAction::edit;
            QTest::newRow(qPrintable(prefix + u": Delete asks to delete"_s))
                << way << int(Qt::Key_Delete) << Qt::KeyboardModifiers() << PromptRowAction::remove;
            QTest::newRow(qPrintable(prefix + u": Alt+Up moves up"_s))
                << way << int(Qt::Key_Up) << Qt::KeyboardModifiers(Qt::AltModifier) << PromptRowAction::moveUp;
            QTest::newRow(qPrintable(prefix + u": Alt+Down moves down"_s))
                << way << int(Qt::Key_Down) << Qt::KeyboardModifiers(Qt::AltModifier) << PromptRowAction::moveDown;
            // The keypad's arrows carry the keypad modifier on some keyboards.
            QTest::newRow(qPrintable(prefix + u": Alt+Down on the keypad moves down"_s))
                << way << int(Qt::Key_Down) << Qt::KeyboardModifiers(Qt::AltModifier | Qt::KeypadModifier)
                << PromptRowAction::moveDown;
        };
        keys("search field", u"search field"_s);
        keys("list", u"list"_s);
        for (const QString& way : { u"menu"_s, u"accessible"_s }) {
            for (const PromptRowAction action : PromptRowActions::all) {
                QTest::newRow(qPrintable(way + u": "_s + PromptRowActions::identifier(action)))
                    << way << 0 << Qt::KeyboardModifiers() << action;
            }
        }
    }

    // Every way to act on a row ends in the same outcome: the same callbacks as the row's buttons, and for moves the
    // store's move a drag makes, saved the same way.
    void rowActions()
    {
        QFETCH(QString, way);
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(PromptRowAction, action);

        Library library(fivePrompts());
        QVERIFY(library.isReady());
        const QUuid third = library.idAt(2);
        if (way == u"menu"_s) {
            library.rightClick(library.copyArea(2));
            PromptRowMenu* menu = library.list()->rowMenu();
            QVERIFY(menu);
            QVERIFY(menu->isVisible());
            menu->action(action)->trigger();
        } else if (way == u"accessible"_s) {
            QAccessibleInterface* row = library.accessibleRow(2);
            QVERIFY(row && row->actionInterface());
            row->actionInterface()->doAction(PromptRowActions::identifier(action));
        } else {
            QWidget* keys = library.outline(2, way == u"search field"_s);
            QCOMPARE(library.list()->keyboardSelection(), std::optional<QUuid>(third));
            QTest::keyClick(keys, Qt::Key(key), modifiers);
            // The field's text stays as it was: the key was the row's.
            QCOMPARE(library.searchEdit()->text(), QString());
        }

        const QStringList unmoved = titlesOf(fivePrompts());
        switch (action) {
        case PromptRowAction::copy:
            QCOMPARE(library.selections.size(), 1);
            QCOMPARE(library.selections.first().id, third);
            break;
        case PromptRowAction::edit:
            QCOMPARE(library.edits, QList<QUuid> { third });
            break;
        case PromptRowAction::remove:
            // Only asked, in the same dialog as the row's delete button.
            QVERIFY(library.view->deleteConfirmation()->isVisible());
            QCOMPARE(library.view->pendingDeletion()->id, third);
            QCOMPARE(titlesOf(library.store().prompts()), unmoved);
            // Cancelled, the keys go back to the outlined row.
            if (way == u"search field"_s || way == u"list"_s) {
                QTest::keyClick(library.view->deleteConfirmation(), Qt::Key_Escape);
                QCOMPARE(library.list()->keyboardSelection(), std::optional<QUuid>(third));
                QVERIFY(!library.view->pendingDeletion());
                return;
            }
            break;
        case PromptRowAction::moveUp:
        case PromptRowAction::moveDown: {
            const QStringList moved = action == PromptRowAction::moveUp
                ? QStringList { u"Prompt 1"_s, u"Prompt 3"_s, u"Prompt 2"_s, u"Prompt 4"_s, u"Prompt 5"_s }
                : QStringList { u"Prompt 1"_s, u"Prompt 2"_s, u"Prompt 4"_s, u"Prompt 3"_s, u"Prompt 5"_s };
            QCOMPARE(titlesOf(library.store().prompts()), moved);
            QCOMPARE(library.shownTitles(), moved);
            // The outline goes with the prompt, so the next Alt+arrow moves it on.
            if (way == u"search field"_s || way == u"list"_s)
                QCOMPARE(library.list()->keyboardSelection(), std::optional<QUuid>(third));
            // Saved by the store's debounced save, as a drop is.
            QVERIFY(library.store().isDirty());
            QTRY_COMPARE(library.files.titlesOnDisk(), moved);
            break;
        }
        }
        if (action != PromptRowAction::copy)
            QVERIFY(library.selections.isEmpty());
        if (action != PromptRowAction::edit)
            QVERIFY(library.edits.isEmpty());
        if (action != PromptRowAction::remove)
            QVERIFY(!library.view->pendingDeletion());
    }

    void rowActionsOfferedPerRow_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("offered");

        const QString copy = u"Copy"_s, edit = u"Edit"_s, up = u"Move Up"_s, down = u"Move Down"_s,
                      remove = u"Delete"_s;
        QTest::newRow("the first row cannot move up") << 0 << QString() << QStringList { copy, edit, down, remove };
        QTest::newRow("a middle row moves both ways") << 2 << QString() << QStringList { copy, edit, up, down, remove };
        QTest::newRow("the last row cannot move down") << 4 << QString() << QStringList { copy, edit, up, remove };
        // Only the full list shows a prompt's neighbours, as for dragging.
        QTest::newRow("no moves while searching") << 1 << u"Prompt"_s << QStringList { copy, edit, remove };
    }

    // The menu shows what cannot be done disabled, assistive technology is offered only what can be done, and the
    // keys for what cannot be done change nothing.
    void rowActionsOfferedPerRow()
    {
        QFETCH(int, row);
        QFETCH(QString, query);
        QFETCH(QStringList, offered);

        Library library(fivePrompts());
        QVERIFY(library.isReady());
        if (!query.isEmpty())
            library.type(query);

        library.rightClick(library.copyArea(row));
        QPointer<PromptRowMenu> menu = library.list()->rowMenu();
        QVERIFY(menu);
        QCOMPARE(menu->actions().size(), 6); // five items and the separator before Delete
        QCOMPARE(enabledMenuItems(menu), offered);
        menu->close();
        QTRY_VERIFY(!menu);

        QAccessibleInterface* accessible = library.accessibleRow(row);
        QVERIFY(accessible);
        QCOMPARE(accessible->actionInterface()->actionNames(), offered);

        // The keys of the moves not offered change nothing, and are not typed into the field either.
        QWidget* keys = library.outline(row, true);
        const std::optional<QUuid> outlined = library.list()->keyboardSelection();
        QCOMPARE(outlined, std::optional<QUuid>(library.view->listModel()->id(row)));
        for (const auto& [name, arrow] :
             { std::pair(u"Move Up"_s, Qt::Key_Up), std::pair(u"Move Down"_s, Qt::Key_Down) }) {
            if (offered.contains(name))
                continue;
            QTest::keyClick(keys, arrow, Qt::AltModifier);
            QCOMPARE(titlesOf(library.store().prompts()), titlesOf(fivePrompts()));
            QCOMPARE(library.list()->keyboardSelection(), outlined);
        }
        QCOMPARE(library.searchEdit()->text(), query);
        QVERIFY(!library.store().isDirty());
    }

    void rowMenuOpens_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("right click on the row") << u"right click"_s;
        QTest::newRow("Menu key in the list") << u"menu key in list"_s;
        QTest::newRow("Menu key in the search field") << u"menu key in field"_s;
        QTest::newRow("Shift+F10 in the list") << u"shift f10 in list"_s;
        QTest::newRow("Shift+F10 in the search field") << u"shift f10 in field"_s;
    }

    void rowMenuOpens()
    {
        QFETCH(QString, how);
        Library library(fivePrompts());
        QVERIFY(library.isReady());
        const bool inField = how.endsWith(u"field"_s);
        if (how == u"right click"_s) {
            library.rightClick(library.copyArea(1));
        } else {
            QWidget* keys = library.outline(1, inField);
            if (how.startsWith(u"menu key"_s)) {
                // What the window system sends the focused widget for the Menu key.
                QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(4, 4), keys->mapToGlobal(QPoint(4, 4)));
                QApplication::sendEvent(keys, &event);
            } else {
                QTest::keyClick(keys, Qt::Key_F10, Qt::ShiftModifier);
            }
        }
        PromptRowMenu* menu = library.list()->rowMenu();
        QVERIFY(menu);
        QVERIFY(menu->isVisible());
        QStringList items;
        for (const QAction* item : menu->actions()) {
            if (!item->isSeparator())
                items.append(item->text());
        }
        QCOMPARE(items, (QStringList { u"Copy"_s, u"Edit"_s, u"Move Up"_s, u"Move Down"_s, u"Delete"_s }));
        QCOMPARE(menu->action(PromptRowAction::edit)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));
        QCOMPARE(menu->action(PromptRowAction::remove)->shortcut(), QKeySequence(Qt::Key_Delete));

        // It is the menu of the clicked or outlined row.
        menu->action(PromptRowAction::edit)->trigger();
        QCOMPARE(library.edits, QList<QUuid> { library.idAt(1) });
        QTRY_VERIFY(!library.list()->rowMenu());
    }

    void noRowMenuWithoutARow()
    {
        Library library(fivePrompts());
        QVERIFY(library.isReady());
        // Below the last row, and the Menu key in the field with nothing outlined (the field's own menu is left).
        library.rightClick(QPoint(200, library.list()->cardRect(4).bottom() + 5));
        QVERIFY(!library.list()->rowMenu());
        library.view->prepareForTyping();
        QTest::keyClick(library.searchEdit(), Qt::Key_F10, Qt::ShiftModifier);
        QVERIFY(!library.list()->rowMenu());
    }

    // Delete in the search field deletes text while there is text after the cursor; only at the end of the text, where
    // it would do nothing, does it ask to delete the outlined prompt. Without an outline the row keys are the field's.
    void deleteKeyInTheSearchField()
    {
        Library library(fivePrompts());
        QVERIFY(library.isReady());
        library.view->prepareForTyping();
        QTest::keyClick(library.searchEdit(), Qt::Key_Delete);
        QTest::keyClick(library.searchEdit(), Qt::Key_E, Qt::ControlModifier);
        QVERIFY(!library.view->pendingDeletion());
        QVERIFY(library.edits.isEmpty());

        QTest::keyClicks(library.searchEdit(), u"Prompt 44"_s);
        QTest::keyClick(library.searchEdit(), Qt::Key_Backspace);
        QTest::keyClick(library.searchEdit(), Qt::Key_Down);
        QCOMPARE(library.store().prompt(*library.list()->keyboardSelection())->title, u"Prompt 4"_s);
        QTest::keyClick(library.searchEdit(), Qt::Key_Left);
        QTest::keyClick(library.searchEdit(), Qt::Key_Delete);
        QCOMPARE(library.searchEdit()->text(), u"Prompt "_s);
        QVERIFY(!library.view->pendingDeletion());

        QTest::keyClick(library.searchEdit(), Qt::Key_Backspace);
        QTest::keyClicks(library.searchEdit(), u" 4"_s);
        QTest::keyClick(library.searchEdit(), Qt::Key_Down);
        QTest::keyClick(library.searchEdit(), Qt::Key_Delete);
        QVERIFY(library.view->deleteConfirmation()->isVisible());
        QCOMPARE(library.view->pendingDeletion()->title, u"Prompt 4"_s);
        QCOMPARE(library.searchEdit()->text(), u"Prompt 4"_s);
    }

    // --- Assistive technology ---

    void accessibleRowsDescribeThePrompts()
    {
        Library library(QList<PromptSnippet> {
            PromptSnippet::make(u"Plain"_s, u"No variables\nat all"_s),
            PromptSnippet::make(u"One"_s, u"Explain {{file}}"_s),
            PromptSnippet::make(u"Two"_s, u"Explain {{file}} to {{audience}}, then {{file}} again"_s),
        });
        QVERIFY(library.isReady());
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(library.list());
        QCOMPARE(list->role(), QAccessible::List);
        QCOMPARE(list->text(QAccessible::Name), u"Prompts"_s);
        QCOMPARE(list->childCount(), 3);

        const QStringList descriptions { u"No variables at all"_s, u"1 variable. Explain {{file}}"_s,
                                         u"2 variables. Explain {{file}} to {{audience}}, then {{file}} again"_s };
        for (int row = 0; row < 3; ++row) {
            QAccessibleInterface* item = list->child(row);
            QVERIFY(item && item->isValid());
            QCOMPARE(item->role(), QAccessible::ListItem);
            QCOMPARE(item->text(QAccessible::Name), library.store().prompts().at(row).title);
            QCOMPARE(item->text(QAccessible::Description), descriptions.at(row));
            QCOMPARE(item->parent(), list);
            QCOMPARE(list->indexOfChild(item), row);
            // The same object each time, where the row is on screen.
            QCOMPARE(list->child(row), item);
            const QRect card = item->rect();
            QCOMPARE(card.topLeft(),
                     library.viewport()->mapToGlobal(library.list()->cardRect(row).topLeft().toPoint()));
            QCOMPARE(list->childAt(card.center().x(), card.center().y()), item);
        }
        QAccessibleActionInterface* actions = list->child(2)->actionInterface();
        QCOMPARE(actions->localizedActionDescription(u"Copy"_s), u"Fill variables and copy"_s);
        QCOMPARE(list->child(0)->actionInterface()->localizedActionDescription(u"Copy"_s), u"Copy prompt"_s);
        QCOMPARE(actions->keyBindingsForAction(u"Edit"_s),
                 QStringList { QKeySequence(Qt::CTRL | Qt::Key_E).toString(QKeySequence::NativeText) });
        QCOMPARE(actions->localizedActionName(u"Move Down"_s), u"Move Down"_s);
    }

    void accessibleRowsFollowTheOutlineAndTheList()
    {
        QList<PromptSnippet> prompts;
        for (int i = 1; i <= 30; ++i)
            prompts.append(PromptSnippet::make(u"Prompt %1"_s.arg(i), u"Body"_s));
        Library library(prompts);
        QVERIFY(library.isReady());
        QAccessibleInterface* first = library.accessibleRow(0);
        QAccessibleInterface* second = library.accessibleRow(1);
        QVERIFY(!first->state().focused && !first->state().selected);
        QVERIFY(first->state().focusable && first->state().selectable);
        // Rows scrolled out of the view are there, off screen.
        QVERIFY(!first->state().offscreen);
        QVERIFY(library.accessibleRow(25)->state().offscreen);

        library.outline(1, true);
        QVERIFY(second->state().focused && second->state().selected);
        QVERIFY(!first->state().focused && !first->state().selected);

        // A row object stands for its prompt: moved, it follows; filtered out, it is no longer valid.
        QTest::keyClick(library.searchEdit(), Qt::Key_Up, Qt::AltModifier);
        QCOMPARE(library.accessibleRow(0), second);
        QCOMPARE(second->text(QAccessible::Name), u"Prompt 2"_s);
        library.type(u"Prompt 3"_s);
        QVERIFY(!first->isValid());
        QVERIFY(!second->isValid());
        QCOMPARE(QAccessible::queryAccessibleInterface(library.list())->childCount(), library.shownTitles().size());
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
        QCOMPARE(dialog->geometry(), library.view->rect());
        QCOMPARE(dialog->card()->width(), 330);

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
        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() / 2, 12));
        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(20, card->height() / 2));
        QVERIFY(dialog->isVisible());
        QVERIFY(library.deletions.isEmpty());
        QVERIFY(library.view->pendingDeletion().has_value());
    }

    void deleteDialogDismissal_data()
    {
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
        library.type(u"Prompt"_s);
        QTest::mouseClick(library.viewport(), Qt::LeftButton, {}, library.deleteButton(2));
        DeleteConfirmationOverlay* dialog = library.view->deleteConfirmation();
        QVERIFY(dialog->isVisible());
        QVERIFY(dialog->hasFocus());

        if (how == u"scrim"_s) {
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
        const QUuid doomed = library.idAt(3);
        QTest::mouseClick(library.viewport(), Qt::LeftButton, {}, library.deleteButton(3));
        DeleteConfirmationOverlay* dialog = library.view->deleteConfirmation();
        QVERIFY(dialog->isVisible());

        if (how == u"return"_s) {
            QTest::keyClick(dialog, Qt::Key_Return);
        } else if (how == u"return on delete"_s) {
            dialog->deleteButton()->setFocus(Qt::TabFocusReason);
            QTest::keyClick(dialog->deleteButton(), Qt::Key_Return);
        } else {
            QTest::mouseClick(dialog->deleteButton(), Qt::LeftButton);
        }

        QCOMPARE(library.deletions, QList<QUuid> { doomed });
        QVERIFY(!library.dialogVisibleWhenDeleting);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(library.shownTitles(), (QStringList { u"Prompt 1"_s, u"Prompt 2"_s, u"Prompt 3"_s, u"Prompt 5"_s }));
    }

    void deletionEasesTheRowsBelowIntoPlace()
    {
        Library library(fivePrompts());
        QVERIFY(library.isReady());
        library.store().deletePrompt(library.idAt(1));
        // "Prompt 3" now rests in the second slot and starts from where it stood, one slot lower.
        QVERIFY(library.list()->isAnimating());
        QCOMPARE(library.list()->targetOffset(1), 0.0);
        QTRY_VERIFY(!library.list()->isAnimating());
        QCOMPARE(library.list()->rowOffset(1), 0.0);
    }

    void longTitlesWrapToTwoLines()
    {
        const QFont font = LanternFonts::rounded(14, QFont::DemiBold);
        const QString shortTitle = DeleteConfirmationOverlay::quotedTitle(u"Short"_s, font, 282);
        QCOMPARE(shortTitle, u"\u201CShort\u201D"_s);
        const QString longTitle = DeleteConfirmationOverlay::quotedTitle(
            u"A very long title that goes on and on about the many things this prompt does for the user "
            "every single day of the week"_s,
            font, 282);
        QCOMPARE(longTitle.count(u'\n'), 1);
        QVERIFY(longTitle.startsWith(u"\u201CA very long"_s));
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
        for (const qreal travel : { 10.0, 60.0, 120.0, 178.0 })
            library.moveHeld(start, QPointF(0, travel));

        QCOMPARE(store.draggedPromptID(), std::optional<QUuid>(dragged));
        QCOMPARE(store.dragOriginIndex(), std::optional<qint64>(2));
        QCOMPARE(store.dragTargetIndex(), std::optional<qint64>(4));
        QCOMPARE(list->rowOffset(2), 178.0); // the dragged row follows the pointer
        QCOMPARE(list->targetOffset(3), -89.0);
        QCOMPARE(list->targetOffset(4), -89.0);
        QCOMPARE(list->targetOffset(1), 0.0);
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
        for (int row = 0; row < 5; ++row)
            QCOMPARE(list->targetOffset(row), 0.0);
        QTRY_VERIFY(!list->isAnimating());
        for (int row = 0; row < 5; ++row)
            QCOMPARE(list->rowOffset(row), 0.0);
        QVERIFY(library.selections.isEmpty());

        store.flush();
        QCOMPARE(library.files.titlesOnDisk(), reordered);
    }

    void dragTargets_data()
    {
        QTest::addColumn<qreal>("travel");
        QTest::addColumn<qint64>("target");
        QTest::addColumn<int>("passedRow");
        QTest::addColumn<qreal>("passedOffset");

        // Pointer events carry whole points; the half-point rule itself is checked in slotsTravelled().
        QTest::newRow("44 points keep the origin") << 44.0 << qint64(2) << 3 << 0.0;
        QTest::newRow("45 points move one place") << 45.0 << qint64(3) << 3 << -89.0;
        QTest::newRow("far past the end stops at the last") << 2000.0 << qint64(4) << 4 << -89.0;
        QTest::newRow("44 points up keep the origin") << -44.0 << qint64(2) << 1 << 0.0;
        QTest::newRow("45 points up move one place") << -45.0 << qint64(1) << 1 << 89.0;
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
        library.moveHeld(start, QPointF(0, travel / 2));
        library.moveHeld(start, QPointF(0, travel));
        QCOMPARE(library.store().dragTargetIndex(), std::optional<qint64>(target));
        QCOMPARE(library.list()->targetOffset(passedRow), passedOffset);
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
        QTest::newRow("half a slot rounds away from zero") << 44.5 << qint64(1);
        QTest::newRow("half a slot up rounds away from zero") << -44.5 << qint64(-1);
        QTest::newRow("one and a half slots") << 133.5 << qint64(2);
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
        QSignalSpy dragStarted(&library.store(), &PromptStore::draggedPromptIDChanged);
        QTest::mouseClick(library.viewport(), Qt::LeftButton, {}, library.handle(1));
        const QPoint start = library.handle(1);
        QTest::mousePress(library.viewport(), Qt::LeftButton, {}, start);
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
        QCOMPARE(library.shownTitles().size(), 5);
        const QPoint start = library.handle(1);
        QTest::mousePress(library.viewport(), Qt::LeftButton, {}, start);
        library.moveHeld(start, QPointF(0, 100));
        library.moveHeld(start, QPointF(0, 200));
        QVERIFY(!library.store().draggedPromptID());
        QCOMPARE(library.list()->rowOffset(1), 0.0);
        QTest::mouseRelease(library.viewport(), Qt::LeftButton, {}, start + QPoint(0, 200));
        QCOMPARE(titlesOf(library.store().prompts()), titlesOf(fivePrompts()));
        QVERIFY(library.selections.isEmpty());
    }

    void listDoesNotScrollDuringADrag()
    {
        QStringList titles;
        for (int i = 1; i <= 20; ++i)
            titles.append(u"Prompt %1"_s.arg(i));
        Library library(promptsTitled(titles));
        QVERIFY(library.isReady());
        QScrollBar* bar = library.list()->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        QVERIFY(library.list()->scrollIndicator()->isVisible());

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

        wheel(start);
        QVERIFY(bar->value() > 0);
    }

    void hoverStaysOnTheDraggedRow()
    {
        Library library(fivePrompts());
        QVERIFY(library.isReady());
        const QPoint start = library.handle(1);
        QMouseEvent hover(QEvent::MouseMove, start, library.viewport()->mapToGlobal(start), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(library.viewport(), &hover);
        QCOMPARE(library.list()->hoveredPrompt(), std::optional<QUuid>(library.idAt(1)));

        QTest::mousePress(library.viewport(), Qt::LeftButton, {}, start);
        for (const qreal travel : { 30.0, 100.0, 200.0, 260.0 })
            library.moveHeld(start, QPointF(0, travel));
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
        QCOMPARE(library.store().dragTargetIndex(), std::optional<qint64>(1));

        // What the root view does when the window hides mid-drag.
        library.store().finishDragging();
        QTRY_VERIFY(!library.list()->isAnimating());
        for (int row = 0; row < 5; ++row)
            QCOMPARE(library.list()->rowOffset(row), 0.0);
        // The rest of that press is no longer a drag.
        library.moveHeld(start, QPointF(0, 200));
        QVERIFY(!library.store().draggedPromptID());
        QTest::mouseRelease(library.viewport(), Qt::LeftButton, {}, start + QPoint(0, 200));
        QCOMPARE(titlesOf(library.store().prompts()), titlesOf(fivePrompts()));
    }

private:
    TranslationLoader m_translations;
};

QTEST_MAIN(LibraryViewTest)
#include "tst_LibraryView.moc"
