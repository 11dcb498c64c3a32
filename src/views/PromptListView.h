#pragma once

#include "PromptRowDelegate.h"
#include "design/RowMotion.h"
#include "model/PromptSnippet.h"

#include <QElapsedTimer>
#include <QHash>
#include <QListView>
#include <QTimer>
#include <QUuid>
#include <optional>

class PromptListModel;
class PromptStore;
class QScrollBar;

// The library's list: one painted card per prompt (only the rows in view are painted), hover effects, clicks on a
// row's parts, keyboard navigation, and reordering by dragging a row's handle.
//
// The drag: a press on the handle followed by 2 points of movement begins a drag in the store; the row follows
// the pointer, raised above the others, and proposes the target origin + travel / 89 (rounded half away from
// zero); the rows between origin and target step aside by one slot. Release commits the move in the store and
// the row springs into its new place. The list does not scroll while a drag is in progress, and the handle starts
// nothing while reordering is disabled (a search filters the list).
//
// Rows are laid out at 13 points from the sides and 12 from top and bottom, 80 high, 9 apart. The scroll
// indicator floats over the right margin instead of narrowing the rows.
class PromptListView : public QListView
{
    Q_OBJECT

public:
    static constexpr int horizontalMargin = 13;
    static constexpr int verticalMargin = 12;
    // Step-aside while dragging: the design's interactive spring (response 0.2 s, damping 0.9).
    static constexpr qreal stepResponse = 0.2;
    // Settling after the drop: response 0.22 s, damping 0.9.
    static constexpr qreal settleResponse = 0.22;
    static constexpr qreal springDamping = 0.9;
    static constexpr qreal hoverDuration = 0.16;
    // Order changes outside a drag (a deletion, a move) ease in and out over 0.18 s.
    static constexpr qreal reorderDuration = 0.18;

    explicit PromptListView(PromptStore* store, QWidget* parent = nullptr);

    // Whole slots travelled by a drag, halves rounded away from zero: 44 points stay, 44.5 move one place.
    static qint64 slotsTravelled(qreal translation);
    ~PromptListView() override;

    // Takes a PromptListModel (other models are ignored).
    void setModel(QAbstractItemModel* model) override;
    PromptListModel* promptModel() const { return m_model; }
    PromptRowDelegate* rowDelegate() const { return m_delegate; }

    bool isReorderingEnabled() const { return m_reorderingEnabled; }
    void setReorderingEnabled(bool enabled);

    // Where row `row`'s card rests, in viewport coordinates (scrolling included, offsets not).
    QRectF cardRect(int row) const;
    // The row's current vertical offset from its resting place: the pointer's travel for the dragged row, the
    // animated step-aside or settling for the others.
    qreal rowOffset(int row) const;
    // The offset the row is moving towards.
    qreal targetOffset(int row) const;
    qreal dragTranslation() const { return m_dragTranslation; }
    qreal hoverAmount(int row) const;
    std::optional<QUuid> hoveredPrompt() const { return m_hoveredId; }
    bool isAnimating() const { return m_frameTimer.isActive(); }
    QScrollBar* scrollIndicator() const { return m_indicator; }

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;

Q_SIGNALS:
    // A row's copy area was clicked, or Return pressed on the current row.
    void promptActivated(const PromptSnippet& prompt);
    void editRequested(const QUuid& id);
    void deleteRequested(const PromptSnippet& prompt);

protected:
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
    void focusInEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    // A press on a row, followed until release.
    struct Press
    {
        QUuid id;
        PromptRowDelegate::Part part = PromptRowDelegate::Part::none;
        QPointF globalStart;
        QPointF lastPosition; // viewport coordinates
        bool recognised = false; // the handle moved 2 points: this press is a drag
    };

    qreal now() const;
    int contentHeight() const;
    qreal restTop(int row) const;
    // The rows whose resting place lies within the viewport, widened by one slot each way for rows stepping in.
    std::pair<int, int> paintedRows() const;
    int rowAtVisual(const QPointF& point) const;
    QRectF visualCardRect(int row) const;
    bool isDraggingRow(const QUuid& id) const;
    bool isDragActive() const;
    std::optional<int> storeIndexOfRow(int row) const;
    qreal desiredOffset(int row) const;

    void startMotions();
    void advanceFrame();
    static bool settleMotions(QHash<QUuid, RowMotion>& motions, qreal t, qreal tolerance);
    void setHovered(std::optional<QUuid> id);
    void updateHover(const QPointF& position);

    void beginPress(QMouseEvent* event);
    void dragTo(const QPointF& globalPosition);
    void endPress(const QPointF& position);
    void commitDrag();
    void onDragTargetChanged();
    void onDraggedPromptChanged();
    void stepAsideRows(int from, int to);

    void captureRowPositions();
    void animateFromCapturedPositions();
    void restyleIndicator();
    void syncIndicator();

    PromptStore* m_store;
    PromptListModel* m_model = nullptr;
    PromptRowDelegate* m_delegate;
    QScrollBar* m_indicator;
    bool m_reorderingEnabled = true;
    bool m_keyboardFocusVisible = false;

    std::optional<Press> m_press;
    qreal m_dragTranslation = 0;
    bool m_committing = false;
    // Target the rows were last stepped aside for (during a drag).
    std::optional<qint64> m_steppedTarget;
    std::optional<qint64> m_steppedOrigin;

    QElapsedTimer m_clock;
    QTimer m_frameTimer;
    QHash<QUuid, RowMotion> m_offsets;
    QHash<QUuid, RowMotion> m_hover;
    std::optional<QUuid> m_hoveredId;
    std::optional<QUuid> m_liftedId;
    RowMotion m_lift;
    // Where the rows in view stood before a change of order, to ease them into their new places.
    QHash<QUuid, qreal> m_capturedTops;
    std::optional<QUuid> m_currentBeforeReset;
};
