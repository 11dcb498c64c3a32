// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Screenshots of the library screen: the list, its empty states, a search, the delete confirmation, a hovered
// row and a drag in progress.

#include "ScreenshotRegistry.h"
#include "storage/PromptRepository.h"
#include "store/PromptStore.h"
#include "views/LibrarySearchField.h"
#include "views/LibraryView.h"
#include "views/PromptListView.h"
#include "views/PromptRowDelegate.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// Every shot gets its own library file in a folder that lives as long as the tool.
QString freshLibraryFolder()
{
    // Both statics outlive the call: the first call gives library-1, the next library-2. As a shot
    // is built once per scheme, its light and dark versions get separate folders too, and neither
    // can read what the other saved. The directory and its contents are removed when the static is
    // destroyed at exit.
    static QTemporaryDir root;
    static int counter = 0;
    return root.filePath(u"library-%1"_s.arg(++counter));
}

// The order matters, because the steps below address rows by number. Putting a prompt in front of
// the defaults would change which one is hovered, dragged or asked to be deleted.
QList<PromptSnippet> samplePrompts()
{
    QList<PromptSnippet> prompts = PromptStore::defaultPrompts();
    prompts.append(PromptSnippet::make(u"Summarise a long thread for someone who missed the whole discussion"_s,
                                       u"Summarise the thread below in five bullets.\nKeep names and decisions.\n"
                                       "End with open questions for {{owner}} before {{deadline}}."_s));
    prompts.append(PromptSnippet::make(u"Write tests first"_s,
                                       u"Before changing {{module}}, write failing tests that pin the behaviour "
                                       "described in {{ticket}}. Then make them pass with the smallest change."_s));
    return prompts;
}

// The view needs the store's pointer, so the store comes first and gets its parent afterwards. As
// a child it is destroyed in the QObject base destructor, when LibraryView's own destructor has
// already finished. The result is the backdrop with the view inside it.
QWidget* library(const QList<PromptSnippet>& prompts)
{
    auto* store = new PromptStore(PromptRepository(freshLibraryFolder()), prompts);
    auto* view = new LibraryView(store, AppearanceMode::system, LibraryView::Callbacks {});
    // Deleted after the view that observes it.
    store->setParent(view);
    return windowBackdrop(view);
}

// The shot is the backdrop, not the view, so the view has to be searched for; a cast would be
// wrong. Works only on widgets built by library().
LibraryView* libraryOf(QWidget* shot)
{
    return shot->findChild<LibraryView*>();
}

PromptListView* listOf(QWidget* shot)
{
    return libraryOf(shot)->listView();
}

// The position is in the target's coordinates. `button` is the one that caused the event and
// `buttons` those held after it: left and left for a press, left and none for a release, none and
// left for a move while dragging.
void send(QWidget* target, QEvent::Type type, const QPointF& position, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, position, target->mapToGlobal(position), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// Rows count from zero, so 2 is the third row. The event goes to the viewport, which is where a
// scroll area receives its mouse events.
void hoverRow(QWidget* widget, int row)
{
    PromptListView* list = listOf(widget);
    const QPointF point = PromptRowDelegate::copyAreaRect(list->cardRect(row)).center();
    send(list->viewport(), QEvent::MouseMove, point, Qt::NoButton, Qt::NoButton);
}

// Sets the text in one step, so the field changes once to "diff" instead of passing through "d",
// "di" and "dif".
void typeSearch(QWidget* widget, const QString& text)
{
    QLineEdit* edit = libraryOf(widget)->searchField()->lineEdit();
    edit->setFocus(Qt::MouseFocusReason);
    edit->setText(text);
}

void openDeleteDialog(QWidget* widget)
{
    PromptListView* list = listOf(widget);
    // The sixth row, so the list must hold at least six prompts.
    const QPointF point = PromptRowDelegate::deleteRect(list->cardRect(5)).center();
    send(list->viewport(), QEvent::MouseButtonPress, point, Qt::LeftButton, Qt::LeftButton);
    // At the same point as the press, so that the pair makes a click.
    send(list->viewport(), QEvent::MouseButtonRelease, point, Qt::LeftButton, Qt::NoButton);
}

// The second row picked up by its handle and carried a bit more than one slot down; the button stays held.
void dragSecondRow(QWidget* widget)
{
    PromptListView* list = listOf(widget);
    QWidget* viewport = list->viewport();
    const QPointF start = PromptRowDelegate::handleRect(list->cardRect(1)).center();
    send(viewport, QEvent::MouseMove, start, Qt::NoButton, Qt::NoButton);
    send(viewport, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    // Each distance counts from the start, not from the previous step: from (20, 130) the pointer
    // goes to (26, 134), (26, 170), (26, 210) and (26, 248).
    for (const qreal travel : { 4.0, 40.0, 80.0, 118.0 })
        send(viewport, QEvent::MouseMove, start + QPointF(6, travel), Qt::NoButton, Qt::LeftButton);
}

const ScreenshotRegistration
    libraryShot({ u"library"_s, [](LanternColorScheme) { return library(samplePrompts()); }, {} });

// The lambda supplies the row, since the step after showing is passed only the widget.
const ScreenshotRegistration hoverShot({ u"library-hover"_s,
                                         [](LanternColorScheme) { return library(samplePrompts()); },
                                         [](QWidget* widget) { hoverRow(widget, 2); } });

const ScreenshotRegistration emptyShot({ u"library-empty"_s, [](LanternColorScheme) { return library({}); }, {} });

const ScreenshotRegistration searchShot({ u"library-search"_s,
                                          [](LanternColorScheme) { return library(samplePrompts()); },
                                          [](QWidget* widget) { typeSearch(widget, u"diff"_s); } });

const ScreenshotRegistration noMatchShot({ u"library-search-no-match"_s,
                                           [](LanternColorScheme) { return library(samplePrompts()); },
                                           [](QWidget* widget) { typeSearch(widget, u"zebra"_s); } });

const ScreenshotRegistration deleteShot({ u"library-delete-dialog"_s,
                                          [](LanternColorScheme) { return library(samplePrompts()); },
                                          openDeleteDialog });

const ScreenshotRegistration dragShot({ u"library-drag"_s, [](LanternColorScheme) { return library(samplePrompts()); },
                                        dragSecondRow });

} // namespace
