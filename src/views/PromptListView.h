// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "PromptRowAction.h"
#include "PromptRowDelegate.h"
#include "model/PromptSnippet.h"

#include <QHash>
#include <QListView>
#include <QPointer>
#include <QUuid>
#include <optional>

class FloatingScrollIndicator;
class PromptDragController;
class PromptListModel;
class PromptRowMenu;
class PromptStore;
class QAccessibleInterface;
class QScrollBar;
class RowMotionAnimator;

// The library's list: one painted card per prompt (only the rows in view are painted), hover effects, clicks on a
// row's parts, keyboard navigation, the row actions by key and by the row's menu, and reordering by dragging a row's
// handle.
//
// The drag is PromptDragController's gesture (a press on the handle and 2 points of movement; the target is the
// origin + travel / 89): here the dragged row follows the pointer, raised above the others, and the rows between
// origin and target step aside by one slot; after the drop every moved row springs into its new place. The row
// motions (offsets, hover, lift) are RowMotionAnimator's. The list does not scroll while a drag is in progress.
//
// Rows are laid out at 13 points from the sides and 12 from top and bottom, 80 high, 9 apart. The scroll
// indicator floats over the right margin instead of narrowing the rows.
class PromptListView : public QListView
{
    Q_OBJECT

public:
    static constexpr int horizontalMargin = 13;
    static constexpr int verticalMargin = 12;

    explicit PromptListView(PromptStore* store, QWidget* parent = nullptr);
    ~PromptListView() override;

    // Whole slots travelled by a drag, halves rounded away from zero: 44 points stay, 44.5 move one place.
    static qint64 slotsTravelled(qreal translation);

    // Takes a PromptListModel (other models are ignored).
    void setModel(QAbstractItemModel* model) override;
    PromptListModel* listModel() const { return m_model; }

    bool isReorderingEnabled() const;
    void setReorderingEnabled(bool enabled);

    // Where row `row`'s card rests, in viewport coordinates (scrolling included, offsets not).
    QRectF cardRect(int row) const;
    // The row's current vertical offset from its resting place: the pointer's travel for the dragged row, the
    // animated step-aside or settling for the others.
    qreal rowOffset(int row) const;
    // The offset the row is moving towards.
    qreal targetOffset(int row) const;
    qreal dragTranslation() const;
    qreal hoverAmount(int row) const;
    std::optional<QUuid> hoveredPrompt() const;
    bool isAnimating() const;
    QScrollBar* scrollIndicator() const;

    // The keyboard selection driven from the search field, which keeps the focus: Up and Down there move the
    // current row, outlined as if the list had the focus (the first step outlines the first row), and Return there
    // activates it. A click, the list taking the focus or hiding ends it.
    void moveKeyboardSelection(int rows);
    bool activateKeyboardSelection();
    void clearKeyboardSelection();
    // The outlined row's prompt, while a row is outlined.
    std::optional<QUuid> keyboardSelection() const;

    // What can be done to a row besides clicking its parts: copy, edit and delete as its copy area and buttons do, and
    // moving the prompt one place, the same move of the store a drag makes. Moving needs reordering enabled (no search)
    // and a neighbour on that side; nothing can be done during a drag.
    bool canPerform(PromptRowAction action, int row) const;
    // False when the action cannot be done now.
    bool perform(PromptRowAction action, int row);
    // The keys for the outlined row: Ctrl+E or F2 edits, Delete asks to delete, Alt+Up and Alt+Down move the prompt
    // one place, Shift+F10 opens the row's menu. True when the key is one of these and a row is outlined (also when
    // the move is not possible there: the key is spent either way).
    bool handleRowKey(const QKeyEvent* event);
    // Opens the outlined row's menu beside the row (the Menu key); false when no row is outlined.
    bool openKeyboardSelectionMenu();
    // The row menu open now, or null.
    PromptRowMenu* rowMenu() const;

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;
    void doItemsLayout() override;

Q_SIGNALS:
    // A row's copy area was clicked, or Return pressed on the current row.
    void promptActivated(const PromptSnippet& prompt);
    void editRequested(const QUuid& id);
    void deleteRequested(const PromptSnippet& prompt);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex& index) const override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags flags) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void updateGeometries() override;
    QSize viewportSizeHint() const override;
    void scrollContentsBy(int dx, int dy) override;

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    // A press on a row's part, followed until release. A press on the handle is the drag controller's gesture too.
    struct Press
    {
        QUuid id;
        PromptRowDelegate::Part part = PromptRowDelegate::Part::none;
        QPointF lastPosition; // viewport coordinates
    };
    // Where a row stood, and how fast it moved, just before a drop.
    struct Standing
    {
        qreal top;
        qreal velocity;
    };

    int contentHeight() const;
    qreal restTop(int row) const;
    // The rows whose resting place lies within the viewport, widened by one slot each way for rows stepping in.
    std::pair<int, int> paintedRows() const;
    // Rows first..last, clamped to the model's rows.
    std::pair<int, int> clampedRows(qint64 first, qint64 last) const;
    int rowAtVisual(const QPointF& point) const;
    QRectF visualCardRect(int row) const;
    bool isDragActive() const;

    void updateHover(const QPointF& position);
    bool openRowMenu(int row, const QPoint& globalPosition);
    // Where the keyboard opens a row's menu: at the start of its title, halfway down.
    QPoint menuAnchor(int row) const;
    // The row's item as assistive technology sees it (PromptListAccessibility describes the list).
    QAccessibleInterface* accessibleRow(int row) const;
    // Tells assistive technology that the outline moved to `current`.
    void announceOutline(const QModelIndex& current, const QModelIndex& previous);
    void beginPress(QMouseEvent* event);
    void endPress(const QPointF& position);

    // The drag's choreography: the controller says what happened, the animator moves the rows.
    void stepAsideRows(qint64 first, qint64 last);
    void captureStanding(qint64 first, qint64 last);
    void settleAfterDrop(qint64 first, qint64 last);
    void springBack(qreal translation);

    void captureRowPositions();
    void animateFromCapturedPositions();

    PromptStore* m_store;
    PromptListModel* m_model = nullptr;
    PromptRowDelegate* m_delegate;
    PromptDragController* m_drag;
    RowMotionAnimator* m_motion;
    FloatingScrollIndicator* m_indicator;
    bool m_keyboardFocusVisible = false;
    // The outline shows without the focus: the search field moves it.
    bool m_outlinedFromElsewhere = false;
    std::optional<Press> m_press;
    QHash<QUuid, Standing> m_standing;
    // Where the rows in view stood before a change of order, to ease them into their new places.
    QHash<QUuid, qreal> m_capturedTops;
    std::optional<QUuid> m_currentBeforeReset;
    QPointer<PromptRowMenu> m_rowMenu;
};
