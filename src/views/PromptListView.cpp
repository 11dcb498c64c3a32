// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PromptListView.h"

#include "PromptDragController.h"
#include "PromptListModel.h"
#include "PromptRowMenu.h"
#include "RowMotionAnimator.h"
#include "design/FloatingScrollIndicator.h"
#include "design/LanternColors.h"
#include "design/LanternTheme.h"
#include "store/PromptStore.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

using Part = PromptRowDelegate::Part;

constexpr int slot = PromptRowDelegate::slot;
constexpr int rowHeight = PromptRowDelegate::rowHeight;
constexpr int wheelStep = 16;

} // namespace

PromptListView::PromptListView(PromptStore* store, QWidget* parent)
    : QListView(parent)
    , m_store(store)
    , m_delegate(new PromptRowDelegate(this))
    , m_drag(new PromptDragController(store, this))
    , m_motion(new RowMotionAnimator(this))
    , m_indicator(new FloatingScrollIndicator(verticalScrollBar(), this))
{
    setObjectName(u"promptList"_s);
    setAccessibleName(tr("Prompts"));
    setItemDelegate(m_delegate);
    setUniformItemSizes(true);
    setLayoutMode(QListView::SinglePass);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The indicator floats over the right margin; the built-in bar only keeps the range and the position.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    // Keyboard users reach the list with Tab; a click on a row copies and leaves the focus where it was
    // (the search field keeps its text cursor).
    setFocusPolicy(Qt::TabFocus);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    viewport()->setMouseTracking(true);

    m_indicator->setObjectName(u"promptListScrollIndicator"_s);
    // Dragging the thumb scrolls the list, except under a dragged row.
    connect(m_indicator, &QScrollBar::valueChanged, this, [this](int value) {
        if (!isDragActive())
            verticalScrollBar()->setValue(value);
        else
            m_indicator->setValue(verticalScrollBar()->value());
    });

    connect(m_motion, &RowMotionAnimator::changed, viewport(), qOverload<>(&QWidget::update));
    connect(m_drag, &PromptDragController::translationChanged, viewport(), qOverload<>(&QWidget::update));
    connect(m_drag, &PromptDragController::dragStarted, m_motion, &RowMotionAnimator::raise);
    connect(m_drag, &PromptDragController::targetChanged, this, &PromptListView::stepAsideRows);
    connect(m_drag, &PromptDragController::aboutToCommit, this, &PromptListView::captureStanding);
    connect(m_drag, &PromptDragController::committed, this,
            [this](const QUuid&, qint64 first, qint64 last) { settleAfterDrop(first, last); });
    connect(m_drag, &PromptDragController::dragCancelled, this, &PromptListView::springBack);
}

PromptListView::~PromptListView() = default;

qint64 PromptListView::slotsTravelled(qreal translation)
{
    return PromptDragController::slotsTravelled(translation);
}

void PromptListView::setModel(QAbstractItemModel* model)
{
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = qobject_cast<PromptListModel*>(model);
    QListView::setModel(m_model);
    if (!m_model)
        return;
    connect(m_model, &QAbstractItemModel::rowsAboutToBeInserted, this, &PromptListView::captureRowPositions);
    connect(m_model, &QAbstractItemModel::rowsAboutToBeRemoved, this, &PromptListView::captureRowPositions);
    connect(m_model, &QAbstractItemModel::rowsAboutToBeMoved, this, &PromptListView::captureRowPositions);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &PromptListView::animateFromCapturedPositions);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &PromptListView::animateFromCapturedPositions);
    connect(m_model, &QAbstractItemModel::rowsMoved, this, &PromptListView::animateFromCapturedPositions);
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        m_currentBeforeReset.reset();
        if (currentIndex().isValid())
            m_currentBeforeReset = m_model->id(currentIndex().row());
    });
    // Connected after the view's own reset handling, so the current row is put back once that has cleared it.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        if (m_currentBeforeReset) {
            const int row = m_model->rowOf(*m_currentBeforeReset);
            // Kept without scrolling to it: the list stays where the reader left it.
            setAutoScroll(false);
            if (row >= 0)
                selectionModel()->setCurrentIndex(m_model->index(row), QItemSelectionModel::NoUpdate);
            setAutoScroll(true);
        }
        m_currentBeforeReset.reset();
        updateHover(viewport()->mapFromGlobal(QCursor::pos()));
    });
}

bool PromptListView::isReorderingEnabled() const
{
    return m_drag->isEnabled();
}

void PromptListView::setReorderingEnabled(bool enabled)
{
    if (m_drag->isEnabled() == enabled)
        return;
    // Turning reordering off ends a drag in progress: the handle's gesture is switched off entirely.
    if (!enabled && m_press && m_press->part == Part::handle)
        m_press.reset();
    m_drag->setEnabled(enabled);
    viewport()->update();
}

qreal PromptListView::dragTranslation() const
{
    return m_drag->translation();
}

std::optional<QUuid> PromptListView::hoveredPrompt() const
{
    return m_motion->hovered();
}

bool PromptListView::isAnimating() const
{
    return m_motion->isAnimating();
}

QScrollBar* PromptListView::scrollIndicator() const
{
    return m_indicator;
}

// --- Geometry ---

int PromptListView::contentHeight() const
{
    const int rows = m_model ? m_model->rowCount() : 0;
    if (rows == 0)
        return 0;
    return 2 * verticalMargin + rows * slot - PromptRowDelegate::rowSpacing;
}

qreal PromptListView::restTop(int row) const
{
    return verticalMargin + static_cast<qreal>(row) * slot;
}

QRectF PromptListView::cardRect(int row) const
{
    const qreal width = std::max(0, viewport()->width() - 2 * horizontalMargin);
    return QRectF(horizontalMargin, restTop(row) - verticalOffset(), width, rowHeight);
}

QRectF PromptListView::visualCardRect(int row) const
{
    return cardRect(row).translated(0, rowOffset(row));
}

std::pair<int, int> PromptListView::clampedRows(qint64 first, qint64 last) const
{
    const int rows = m_model ? m_model->rowCount() : 0;
    return { static_cast<int>(std::max<qint64>(first, 0)), static_cast<int>(std::min<qint64>(last, rows - 1)) };
}

std::pair<int, int> PromptListView::paintedRows() const
{
    const int rows = m_model ? m_model->rowCount() : 0;
    if (rows == 0)
        return { 0, -1 };
    const qreal top = verticalOffset();
    const qreal bottom = top + viewport()->height();
    const int first = static_cast<int>(std::floor((top - verticalMargin - rowHeight) / slot)) - 1;
    const int last = static_cast<int>(std::floor((bottom - verticalMargin) / slot)) + 1;
    return { std::clamp(first, 0, rows - 1), std::clamp(last, 0, rows - 1) };
}

int PromptListView::rowAtVisual(const QPointF& point) const
{
    if (!m_model || m_model->rowCount() == 0)
        return -1;
    // The raised row is on top of the others.
    const std::optional<QUuid> liftedId = m_motion->liftedRow();
    if (liftedId) {
        const int lifted = m_model->rowOf(*liftedId);
        if (lifted >= 0 && visualCardRect(lifted).contains(point))
            return lifted;
    }
    const int nearest = static_cast<int>(std::floor((point.y() + verticalOffset() - verticalMargin) / slot));
    for (int row = std::max(0, nearest - 1); row <= std::min(m_model->rowCount() - 1, nearest + 1); ++row) {
        if (liftedId && m_model->id(row) == *liftedId)
            continue;
        if (visualCardRect(row).contains(point))
            return row;
    }
    return -1;
}

QRect PromptListView::visualRect(const QModelIndex& index) const
{
    if (!m_model || !index.isValid() || index.model() != m_model)
        return {};
    return visualCardRect(index.row()).toAlignedRect();
}

QModelIndex PromptListView::indexAt(const QPoint& point) const
{
    const int row = rowAtVisual(point);
    return row >= 0 ? m_model->index(row) : QModelIndex();
}

void PromptListView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (!m_model || !index.isValid() || isDragActive())
        return;
    const int top = verticalMargin + index.row() * slot;
    const int bottom = top + rowHeight;
    const int height = viewport()->height();
    QScrollBar* bar = verticalScrollBar();
    int value = bar->value();
    switch (hint) {
    case EnsureVisible:
        if (top - verticalMargin < value)
            value = top - verticalMargin;
        else if (bottom + verticalMargin > value + height)
            value = bottom + verticalMargin - height;
        break;
    case PositionAtTop:
        value = top - verticalMargin;
        break;
    case PositionAtBottom:
        value = bottom + verticalMargin - height;
        break;
    case PositionAtCenter:
        value = (top + bottom - height) / 2;
        break;
    }
    bar->setValue(value);
}

QModelIndex PromptListView::moveCursor(CursorAction action, Qt::KeyboardModifiers)
{
    if (!m_model || m_model->rowCount() == 0)
        return {};
    const int last = m_model->rowCount() - 1;
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return m_model->index(action == MoveEnd ? last : 0);
    const int pageRows = std::max(1, viewport()->height() / slot);
    int row = current.row();
    switch (action) {
    case MoveUp:
    case MovePrevious:
        row -= 1;
        break;
    case MoveDown:
    case MoveNext:
        row += 1;
        break;
    case MoveHome:
        row = 0;
        break;
    case MoveEnd:
        row = last;
        break;
    case MovePageUp:
        row -= pageRows;
        break;
    case MovePageDown:
        row += pageRows;
        break;
    case MoveLeft:
    case MoveRight:
        break;
    }
    return m_model->index(std::clamp(row, 0, last));
}

int PromptListView::horizontalOffset() const
{
    return 0;
}

int PromptListView::verticalOffset() const
{
    return verticalScrollBar()->value();
}

bool PromptListView::isIndexHidden(const QModelIndex&) const
{
    return false;
}

void PromptListView::setSelection(const QRect&, QItemSelectionModel::SelectionFlags)
{
    // Rows are buttons, not selectable items.
}

QRegion PromptListView::visualRegionForSelection(const QItemSelection& selection) const
{
    QRegion region;
    for (const QModelIndex& index : selection.indexes())
        region += visualRect(index);
    return region;
}

void PromptListView::doItemsLayout()
{
    // Not QListView's either: it walks every row to place it in its flow, which nothing here reads (rows sit at
    // restTop()), and with 100,000 prompts that walk alone takes milliseconds after every keystroke.
    QAbstractItemView::doItemsLayout();
}

void PromptListView::updateGeometries()
{
    // Not QListView's: the rows are laid out here, not by its internal flow layout.
    QAbstractItemView::updateGeometries();
    const int height = viewport()->height();
    QScrollBar* bar = verticalScrollBar();
    bar->setSingleStep(wheelStep);
    bar->setPageStep(std::max(1, height));
    bar->setRange(0, std::max(0, contentHeight() - height));
    horizontalScrollBar()->setRange(0, 0);
    m_indicator->sync();
}

QSize PromptListView::viewportSizeHint() const
{
    return QSize(460, contentHeight());
}

void PromptListView::scrollContentsBy(int, int)
{
    // Rows may be mid-animation, so a scroll repaints instead of moving pixels.
    viewport()->update();
    if (m_press)
        updateHover(m_press->lastPosition);
    else
        updateHover(viewport()->mapFromGlobal(QCursor::pos()));
}

// --- Row motion ---

bool PromptListView::isDragActive() const
{
    return m_drag->isDragging();
}

qreal PromptListView::rowOffset(int row) const
{
    if (!m_model || row < 0 || row >= m_model->rowCount())
        return 0;
    const QUuid id = m_model->id(row);
    return m_drag->isDragging(id) ? m_drag->translation() : m_motion->offset(id);
}

qreal PromptListView::targetOffset(int row) const
{
    if (!m_model || row < 0 || row >= m_model->rowCount())
        return 0;
    const QUuid id = m_model->id(row);
    return m_drag->isDragging(id) ? m_drag->translation() : m_motion->targetOffset(id);
}

qreal PromptListView::hoverAmount(int row) const
{
    if (!m_model || row < 0 || row >= m_model->rowCount())
        return 0;
    return m_motion->hoverAmount(m_model->id(row));
}

// The drag's target moved: the rows at store indexes first..last step aside, or back, for it.
void PromptListView::stepAsideRows(qint64 first, qint64 last)
{
    // Store indexes are rows only while the list shows every prompt.
    if (!m_model || m_model->isFiltering())
        return;
    const auto [from, to] = clampedRows(first, last);
    for (int row = from; row <= to; ++row) {
        const QUuid id = m_model->id(row);
        if (!m_drag->isDragging(id))
            m_motion->stepAside(id, m_drag->stepAsideOffset(m_model->storeIndex(row)));
    }
}

// Where every moving row stands just before the drop, in content coordinates; after the move each springs from
// there into its new place (the rows that stepped aside are already there, the dropped row is near it).
void PromptListView::captureStanding(qint64 first, qint64 last)
{
    m_standing.clear();
    if (!m_model)
        return;
    const auto [from, to] = clampedRows(first, last);
    for (int row = from; row <= to; ++row) {
        const QUuid id = m_model->id(row);
        const qreal velocity = m_drag->isDragging(id) ? 0 : m_motion->offsetVelocity(id);
        m_standing.insert(id, Standing { restTop(row) + rowOffset(row), velocity });
    }
}

void PromptListView::settleAfterDrop(qint64 first, qint64 last)
{
    const auto [from, to] = clampedRows(first, last);
    for (int row = from; row <= to; ++row) {
        const QUuid id = m_model->id(row);
        const auto it = m_standing.constFind(id);
        if (it != m_standing.cend())
            m_motion->springIntoPlace(id, it->top - restTop(row), RowMotionAnimator::settleResponse, it->velocity);
    }
    m_standing.clear();
    m_motion->lower(RowMotionAnimator::settleResponse);
}

// The drag ended without a drop (the window hid, the prompt was deleted, reordering was switched off): the rows
// spring back to their places, and dragging again needs a new press.
void PromptListView::springBack(qreal translation)
{
    if (m_press && m_press->part == Part::handle && !m_drag->hasPress())
        m_press.reset();
    m_motion->stepAllBack();
    if (const std::optional<QUuid> lifted = m_motion->liftedRow()) {
        m_motion->springIntoPlace(*lifted, translation, RowMotionAnimator::stepResponse);
        m_motion->lower(RowMotionAnimator::stepResponse);
    }
}

void PromptListView::updateHover(const QPointF& position)
{
    // The dragged row keeps its hover look until the drop; it is under the pointer all along anyway.
    if (isDragActive() || !m_model)
        return;
    const bool inside = viewport()->rect().contains(position.toPoint());
    const int row = inside ? rowAtVisual(position) : -1;
    m_motion->setHovered(row >= 0 ? std::optional<QUuid>(m_model->id(row)) : std::nullopt);
}

// The rows in view before an insertion, removal or move: afterwards each eases from there into its new place.
void PromptListView::captureRowPositions()
{
    m_capturedTops.clear();
    // During a drag (the commit's move included) the drag's own springs place the rows.
    if (isDragActive() || !m_model || !isVisible())
        return;
    const auto [first, last] = paintedRows();
    for (int row = std::max(0, first - 2); row <= std::min(m_model->rowCount() - 1, last + 2); ++row)
        m_capturedTops.insert(m_model->id(row), restTop(row) + rowOffset(row));
}

void PromptListView::animateFromCapturedPositions()
{
    if (m_capturedTops.isEmpty())
        return;
    const auto [first, last] = paintedRows();
    for (int row = std::max(0, first - 2); row <= std::min(m_model->rowCount() - 1, last + 2); ++row) {
        const QUuid id = m_model->id(row);
        const auto it = m_capturedTops.constFind(id);
        if (it == m_capturedTops.cend())
            continue;
        const qreal delta = *it - restTop(row);
        if (std::abs(delta) < 0.5)
            continue;
        m_motion->easeIntoPlace(id, delta);
    }
    m_capturedTops.clear();
}

// --- Painting ---

void PromptListView::paintEvent(QPaintEvent*)
{
    if (!m_model)
        return;
    QPainter painter(viewport());
    const LanternColorScheme scheme = LanternTheme::colorScheme(this);
    const QModelIndex current = currentIndex();
    const bool showFocus = m_keyboardFocusVisible && (hasFocus() || m_outlinedFromElsewhere);

    const auto stateOf = [&](int row, const QUuid& id) {
        PromptRowDelegate::RowState state;
        state.hover = m_motion->hoverAmount(id);
        state.isDragging = m_drag->isDragging(id);
        state.lift = m_motion->liftAmount(id);
        state.keyboardFocus = showFocus && current.isValid() && current.row() == row;
        if (m_press && m_press->id == id && m_press->part != Part::handle
            && PromptRowDelegate::partAt(visualCardRect(row), m_press->lastPosition) == m_press->part)
            state.pressedPart = m_press->part;
        return state;
    };

    const std::optional<QUuid> liftedId = m_motion->liftedRow();
    int liftedRow = -1;
    const auto [first, last] = paintedRows();
    for (int row = first; row <= last; ++row) {
        const QUuid id = m_model->id(row);
        if (liftedId && *liftedId == id) {
            liftedRow = row;
            continue;
        }
        m_delegate->paintRow(painter, visualCardRect(row), m_model->index(row), stateOf(row, id), scheme);
    }
    // The raised row is painted last, over its neighbours, wherever the pointer has taken it.
    if (liftedId && liftedRow < 0)
        liftedRow = m_model->rowOf(*liftedId);
    if (liftedRow >= 0) {
        const QUuid id = m_model->id(liftedRow);
        m_delegate->paintRow(painter, visualCardRect(liftedRow), m_model->index(liftedRow), stateOf(liftedRow, id),
                             scheme);
    }
}

// --- Pointer ---

void PromptListView::beginPress(QMouseEvent* event)
{
    m_keyboardFocusVisible = false;
    m_outlinedFromElsewhere = false;
    const QPointF position = event->position();
    const int row = rowAtVisual(position);
    if (row < 0)
        return;
    const Part part = PromptRowDelegate::partAt(visualCardRect(row), position);
    if (part == Part::none)
        return;
    const QUuid id = m_model->id(row);
    m_press = Press { id, part, position };
    if (part == Part::handle)
        m_drag->press(id, event->globalPosition());
    // Keyboard navigation goes on from the clicked row, but a click must not scroll the list.
    setAutoScroll(false);
    selectionModel()->setCurrentIndex(m_model->index(row), QItemSelectionModel::NoUpdate);
    setAutoScroll(true);
    viewport()->update();
}

void PromptListView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_model) {
        event->ignore();
        return;
    }
    // The release of the previous press never came (the window lost the pointer): that press is over.
    m_press.reset();
    m_drag->cancel();
    beginPress(event);
    event->accept();
}

void PromptListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click is two clicks on a button: the second press counts like the first.
    mousePressEvent(event);
}

void PromptListView::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF position = event->position();
    if (!m_press) {
        updateHover(position);
        return;
    }
    m_press->lastPosition = position;
    if (m_press->part == Part::handle) {
        if (event->buttons().testFlag(Qt::LeftButton))
            m_drag->moveTo(event->globalPosition());
        return;
    }
    updateHover(position);
    viewport()->update();
}

void PromptListView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_press) {
        event->ignore();
        return;
    }
    event->accept();
    endPress(event->position());
}

void PromptListView::endPress(const QPointF& position)
{
    const Press press = *m_press;
    m_press.reset();
    if (press.part == Part::handle) {
        // A drag is dropped here; a click on the handle does nothing else.
        m_drag->release();
        updateHover(position);
        viewport()->update();
        return;
    }

    viewport()->update();
    const int row = rowAtVisual(position);
    if (row < 0 || m_model->id(row) != press.id
        || PromptRowDelegate::partAt(visualCardRect(row), position) != press.part)
        return;
    const PromptSnippet prompt = m_model->snippet(row);
    // Last: whoever receives these may replace the whole screen.
    switch (press.part) {
    case Part::copyArea:
        Q_EMIT promptActivated(prompt);
        break;
    case Part::edit:
        Q_EMIT editRequested(prompt.id);
        break;
    case Part::remove:
        Q_EMIT deleteRequested(prompt);
        break;
    case Part::handle:
    case Part::none:
        break;
    }
}

void PromptListView::wheelEvent(QWheelEvent* event)
{
    // The list stays put under a dragged row.
    if (isDragActive()) {
        event->accept();
        return;
    }
    QListView::wheelEvent(event);
}

// --- Keyboard and focus ---

void PromptListView::keyPressEvent(QKeyEvent* event)
{
    if (isDragActive()) {
        event->accept();
        return;
    }
    if (handleRowKey(event)) {
        event->accept();
        return;
    }
    const int key = event->key();
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && plain) {
        const QModelIndex current = currentIndex();
        if (!current.isValid()) {
            event->ignore();
            return;
        }
        event->accept();
        Q_EMIT promptActivated(m_model->snippet(current.row()));
        return;
    }
    m_keyboardFocusVisible = true;
    QListView::keyPressEvent(event);
    viewport()->update();
}

void PromptListView::contextMenuEvent(QContextMenuEvent* event)
{
    if (!m_model || isDragActive()) {
        event->ignore();
        return;
    }
    if (event->reason() != QContextMenuEvent::Mouse) {
        if (!openKeyboardSelectionMenu())
            event->ignore();
        return;
    }
    // A right click reaches the list through its viewport, in the viewport's coordinates.
    const int row = rowAtVisual(event->pos());
    if (row < 0) {
        event->ignore();
        return;
    }
    // Like any click it ends the keyboard outline; keyboard navigation goes on from the clicked row.
    m_keyboardFocusVisible = false;
    m_outlinedFromElsewhere = false;
    setAutoScroll(false);
    selectionModel()->setCurrentIndex(m_model->index(row), QItemSelectionModel::NoUpdate);
    setAutoScroll(true);
    viewport()->update();
    openRowMenu(row, event->globalPos());
}

void PromptListView::focusInEvent(QFocusEvent* event)
{
    // The current row is outlined only for someone moving through the window with the keyboard, not when the
    // focus merely lands here as the window opens. Focus handed back (the delete dialog closing) keeps the outline
    // the row had.
    const bool handedBack = event->reason() == Qt::OtherFocusReason && keyboardSelection().has_value();
    m_keyboardFocusVisible
        = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason || handedBack;
    m_outlinedFromElsewhere = false;
    // Tabbing in starts at the first row in full view rather than scrolling back to the top.
    if (!currentIndex().isValid() && m_model && m_model->rowCount() > 0) {
        const int row
            = std::clamp(static_cast<int>(std::ceil((verticalOffset() - verticalMargin) / static_cast<qreal>(slot))), 0,
                         m_model->rowCount() - 1);
        setAutoScroll(false);
        selectionModel()->setCurrentIndex(m_model->index(row), QItemSelectionModel::NoUpdate);
        setAutoScroll(true);
    }
    QListView::focusInEvent(event);
    viewport()->update();
}

void PromptListView::moveKeyboardSelection(int rows)
{
    if (!m_model || m_model->rowCount() == 0 || isDragActive())
        return;
    const QModelIndex current = currentIndex();
    const int row = keyboardSelection() ? std::clamp(current.row() + rows, 0, m_model->rowCount() - 1) : 0;
    m_keyboardFocusVisible = true;
    m_outlinedFromElsewhere = true;
    // Scrolled into view like any current row.
    selectionModel()->setCurrentIndex(m_model->index(row), QItemSelectionModel::NoUpdate);
    viewport()->update();
}

bool PromptListView::activateKeyboardSelection()
{
    if (!keyboardSelection() || isDragActive())
        return false;
    Q_EMIT promptActivated(m_model->snippet(currentIndex().row()));
    return true;
}

void PromptListView::clearKeyboardSelection()
{
    m_outlinedFromElsewhere = false;
    if (selectionModel())
        selectionModel()->clearCurrentIndex();
    viewport()->update();
}

std::optional<QUuid> PromptListView::keyboardSelection() const
{
    const QModelIndex current = currentIndex();
    if (!m_model || !current.isValid() || !m_keyboardFocusVisible || !(hasFocus() || m_outlinedFromElsewhere))
        return std::nullopt;
    return m_model->id(current.row());
}

// --- Row actions ---

bool PromptListView::canPerform(PromptRowAction action, int row) const
{
    if (!m_model || row < 0 || row >= m_model->rowCount() || isDragActive())
        return false;
    // Store indexes are the rows' neighbours only while the list shows every prompt.
    const bool reordering = m_drag->isEnabled() && !m_model->isFiltering();
    switch (action) {
    case PromptRowAction::copy:
    case PromptRowAction::edit:
    case PromptRowAction::remove:
        return true;
    case PromptRowAction::moveUp:
        return reordering && row > 0;
    case PromptRowAction::moveDown:
        return reordering && row < m_model->rowCount() - 1;
    }
    return false;
}

bool PromptListView::perform(PromptRowAction action, int row)
{
    if (!canPerform(action, row))
        return false;
    const PromptSnippet prompt = m_model->snippet(row);
    switch (action) {
    case PromptRowAction::moveUp:
    case PromptRowAction::moveDown: {
        const qint64 destination = m_model->storeIndex(row) + (action == PromptRowAction::moveUp ? -1 : 1);
        m_store->movePrompt(prompt.id, destination);
        // The outline moves with the prompt; the list follows it when it leaves the view.
        const int moved = m_model->rowOf(prompt.id);
        if (moved >= 0)
            scrollTo(m_model->index(moved));
        return true;
    }
    // Last: whoever receives these may replace the whole screen.
    case PromptRowAction::copy:
        Q_EMIT promptActivated(prompt);
        return true;
    case PromptRowAction::edit:
        Q_EMIT editRequested(prompt.id);
        return true;
    case PromptRowAction::remove:
        Q_EMIT deleteRequested(prompt);
        return true;
    }
    return false;
}

bool PromptListView::handleRowKey(const QKeyEvent* event)
{
    if (!keyboardSelection() || isDragActive())
        return false;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    const int row = currentIndex().row();
    if (key == Qt::Key_F10 && modifiers == Qt::ShiftModifier)
        return openRowMenu(row, menuAnchor(row));
    std::optional<PromptRowAction> action;
    if ((key == Qt::Key_E && modifiers == Qt::ControlModifier) || (key == Qt::Key_F2 && modifiers == Qt::NoModifier))
        action = PromptRowAction::edit;
    else if (key == Qt::Key_Delete && modifiers == Qt::NoModifier)
        action = PromptRowAction::remove;
    else if (key == Qt::Key_Up && modifiers == Qt::AltModifier)
        action = PromptRowAction::moveUp;
    else if (key == Qt::Key_Down && modifiers == Qt::AltModifier)
        action = PromptRowAction::moveDown;
    if (!action)
        return false;
    perform(*action, row);
    return true;
}

bool PromptListView::openKeyboardSelectionMenu()
{
    if (!keyboardSelection() || isDragActive())
        return false;
    const int row = currentIndex().row();
    return openRowMenu(row, menuAnchor(row));
}

PromptRowMenu* PromptListView::rowMenu() const
{
    return m_rowMenu;
}

bool PromptListView::openRowMenu(int row, const QPoint& globalPosition)
{
    if (m_rowMenu)
        m_rowMenu->close();
    // The menu stands for the prompt, wherever its row is when an item is chosen.
    const QUuid id = m_model->id(row);
    auto* menu = new PromptRowMenu([this, row](PromptRowAction action) { return canPerform(action, row); }, this);
    connect(menu, &PromptRowMenu::chosen, this, [this, id](PromptRowAction action) {
        if (m_model)
            perform(action, m_model->rowOf(id));
    });
    m_rowMenu = menu;
    menu->popup(globalPosition);
    return true;
}

QPoint PromptListView::menuAnchor(int row) const
{
    const QRectF card = visualCardRect(row);
    const QRectF title = PromptRowDelegate::copyAreaRect(card);
    return viewport()->mapToGlobal(QPointF(title.left(), card.center().y()).toPoint());
}

void PromptListView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // Not QListView's: it announces focus by its own layout's item numbers, which this view does not use.
    QAbstractItemView::currentChanged(current, previous);
    announceOutline(current, previous);
}

QAccessibleInterface* PromptListView::accessibleRow(int row) const
{
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(const_cast<PromptListView*>(this));
    return list ? list->child(row) : nullptr;
}

void PromptListView::announceOutline(const QModelIndex& current, const QModelIndex& previous)
{
    if (!QAccessible::isActive() || !m_model)
        return;
    // The row a screen reader speaks of is the outlined one, also while the search field keeps the keyboard: the
    // outline is where Return, Delete and the other row keys act.
    if (previous.isValid() && previous.model() == m_model) {
        if (QAccessibleInterface* row = accessibleRow(previous.row())) {
            QAccessibleEvent unselected(row, QAccessible::SelectionRemove);
            QAccessible::updateAccessibility(&unselected);
        }
    }
    if (!current.isValid() || !keyboardSelection())
        return;
    if (QAccessibleInterface* row = accessibleRow(current.row())) {
        QAccessibleEvent focus(row, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
        QAccessibleEvent selected(row, QAccessible::SelectionAdd);
        QAccessible::updateAccessibility(&selected);
    }
}

// --- Events ---

bool PromptListView::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ToolTip: {
        auto* help = static_cast<QHelpEvent*>(event);
        const int row = isDragActive() ? -1 : rowAtVisual(help->pos());
        const QRectF card = row >= 0 ? visualCardRect(row) : QRectF();
        const Part part = row >= 0 ? PromptRowDelegate::partAt(card, help->pos()) : Part::none;
        const QString text
            = PromptRowDelegate::toolTip(part, m_drag->isEnabled(), row >= 0 ? m_model->variableCount(row) : 0);
        if (text.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
            return true;
        }
        QRect area;
        switch (part) {
        case Part::handle:
            area = PromptRowDelegate::handleRect(card).toAlignedRect();
            break;
        case Part::edit:
            area = PromptRowDelegate::editRect(card).toAlignedRect();
            break;
        case Part::remove:
            area = PromptRowDelegate::deleteRect(card).toAlignedRect();
            break;
        default:
            area = PromptRowDelegate::copyAreaRect(card).toAlignedRect();
            break;
        }
        QToolTip::showText(help->globalPos(), text, viewport(), area);
        return true;
    }
    case QEvent::Leave:
        if (!isDragActive())
            m_motion->setHovered(std::nullopt);
        break;
    default:
        break;
    }
    return QListView::viewportEvent(event);
}

void PromptListView::hideEvent(QHideEvent* event)
{
    // A hidden list receives no release: forget the press. A drag in progress is ended by whoever hid the window.
    m_press.reset();
    m_drag->forget();
    m_motion->setHovered(std::nullopt);
    m_outlinedFromElsewhere = false;
    if (m_rowMenu)
        m_rowMenu->close();
    QListView::hideEvent(event);
}

void PromptListView::resizeEvent(QResizeEvent* event)
{
    QListView::resizeEvent(event);
    m_indicator->place();
    updateGeometries();
}

void PromptListView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange) {
        m_indicator->restyle();
        viewport()->update();
    }
    QListView::changeEvent(event);
}
