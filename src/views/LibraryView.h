// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/PromptSnippet.h"
#include "services/AppearanceMode.h"

#include <QUuid>
#include <QWidget>
#include <functional>
#include <optional>

class DeleteConfirmationOverlay;
class LanternIconButton;
class LibraryEmptyState;
class LibraryFooter;
class LibrarySearchField;
class PromptListModel;
class PromptListView;
class PromptStore;
class QStackedLayout;

// The main screen: toolbar, search, the prompt list (or its empty state), footer hints and the delete
// confirmation laid over the whole screen.
class LibraryView : public QWidget
{
    Q_OBJECT

public:
    struct Callbacks
    {
        std::function<void()> onCycleAppearance;
        std::function<void()> onOpenSettings;
        std::function<void()> onAdd;
        std::function<void(const QUuid&)> onEdit;
        std::function<void(const QUuid&)> onDelete; // deletion confirmed in the dialog
        std::function<void(const PromptSnippet&)> onSelect;
        // Escape on the screen: the window goes away.
        std::function<void()> onDismiss;
    };

    LibraryView(PromptStore* store, AppearanceMode appearanceMode, Callbacks callbacks, QWidget* parent = nullptr);
    ~LibraryView() override;

    // The stored appearance setting, named in the appearance toggle's tooltip.
    void setAppearanceMode(AppearanceMode mode);

    // Ready to type into: the search field focused with its text selected (typing replaces the last search), no row
    // outlined. Up and Down in the field then move an outline through the rows and Return activates the outlined
    // row, as a click on it does.
    void prepareForTyping();

    // The parts, for the root view's focus handling and for tests.
    LibrarySearchField* searchField() const { return m_search; }
    PromptListView* listView() const { return m_list; }
    PromptListModel* listModel() const { return m_model; }
    LibraryEmptyState* emptyState() const { return m_emptyState; }
    LibraryFooter* footer() const { return m_footer; }
    DeleteConfirmationOverlay* deleteConfirmation() const { return m_overlay; }
    LanternIconButton* appearanceButton() const { return m_appearanceButton; }
    LanternIconButton* settingsButton() const { return m_settingsButton; }
    LanternIconButton* newPromptButton() const { return m_newButton; }
    const std::optional<PromptSnippet>& pendingDeletion() const { return m_pendingDeletion; }
    // True while the list (not the empty state) is shown.
    bool isShowingList() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildHeader();
    void searchTextChanged(const QString& text);
    void updateContent();
    void updateAppearanceButton();
    void requestDeletion(const PromptSnippet& prompt);
    void dismissDeleteConfirmation();
    void confirmDeletion();

    PromptStore* m_store;
    AppearanceMode m_appearanceMode;
    Callbacks m_callbacks;

    PromptListModel* m_model;
    LanternIconButton* m_appearanceButton = nullptr;
    LanternIconButton* m_settingsButton = nullptr;
    LanternIconButton* m_newButton = nullptr;
    LibrarySearchField* m_search = nullptr;
    PromptListView* m_list = nullptr;
    LibraryEmptyState* m_emptyState = nullptr;
    QStackedLayout* m_content = nullptr;
    LibraryFooter* m_footer = nullptr;
    DeleteConfirmationOverlay* m_overlay = nullptr;
    std::optional<PromptSnippet> m_pendingDeletion;
};
