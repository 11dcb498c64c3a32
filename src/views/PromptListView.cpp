#include "PromptListView.h"

#include "PromptListModel.h"
#include "design/LanternColors.h"
#include "design/LanternTheme.h"
#include "store/PromptStore.h"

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
// A press on the handle becomes a drag after this much movement, in points.
constexpr qreal dragThreshold = 2;
// Offsets are settled within a hundredth of a point, hover and lift within a thousandth.
constexpr qreal offsetTolerance = 0.01;
constexpr qreal amountTolerance = 0.001;
constexpr int frameIntervalMs = 16;
constexpr int wheelStep = 16;
constexpr int indicatorWidth = 7;
constexpr int indicatorInset = 3;

} // namespace

PromptListView::PromptListView(PromptStore* store, QWidget* parent)
    : QListView(parent)
    , m_store(store)
    , m_delegate(new PromptRowDelegate(this))
    , m_indicator(new QScrollBar(Qt::Vertical, this))
{
    setObjectName(u"promptList"_s);
    setAccessibleName(u"Prompts"_s);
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
    m_indicator->setFocusPolicy(Qt::NoFocus);
    m_indicator->hide();
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &PromptListView::syncIndicator);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, m_indicator, &QScrollBar::setValue);
    connect(m_indicator, &QScrollBar::valueChanged, this, [this](int value) {
        if (!isDragActive())
            verticalScrollBar()->setValue(value);
        else
            m_indicator->setValue(verticalScrollBar()->value());
    });
    restyleIndicator();

    m_clock.start();
    m_frameTimer.setInterval(frameIntervalMs);
    m_frameTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_frameTimer, &QTimer::timeout, this, &PromptListView::advanceFrame);

    connect(store, &PromptStore::draggedPromptIDChanged, this, &PromptListView::onDraggedPromptChanged);
    connect(store, &PromptStore::dragTargetIndexChanged, this, &PromptListView::onDragTargetChanged);
}

PromptListView::~PromptListView() = default;

qint64 PromptListView::slotsTravelled(qreal translation)
{
    return static_cast<qint64>(std::llround(translation / slot));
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

void PromptListView::setReorderingEnabled(bool enabled)
{
    if (m_reorderingEnabled == enabled)
        return;
    m_reorderingEnabled = enabled;
    // Turning reordering off ends a drag in progress: the handle's gesture is switched off entirely.
    if (!enabled && m_press && m_press->part == Part::handle) {
        const bool wasDragging = m_press->recognised && isDraggingRow(m_press->id);
        m_press.reset();
        if (wasDragging)
            m_store->finishDragging();
    }
    viewport()->update();
}

// --- Geometry ---

qreal PromptListView::now() const
{
    return static_cast<qreal>(m_clock.nsecsElapsed()) / 1e9;
}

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
    if (m_liftedId) {
        const int lifted = m_model->rowOf(*m_liftedId);
        if (lifted >= 0 && visualCardRect(lifted).contains(point))
            return lifted;
    }
    const int nearest = static_cast<int>(std::floor((point.y() + verticalOffset() - verticalMargin) / slot));
    for (int row = std::max(0, nearest - 1); row <= std::min(m_model->rowCount() - 1, nearest + 1); ++row) {
        if (m_liftedId && m_model->id(row) == *m_liftedId)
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
    syncIndicator();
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

// --- Drag state ---

bool PromptListView::isDraggingRow(const QUuid& id) const
{
    const std::optional<QUuid> dragged = m_store->draggedPromptID();
    return dragged && *dragged == id;
}

bool PromptListView::isDragActive() const
{
    return m_store->draggedPromptID().has_value();
}

std::optional<int> PromptListView::storeIndexOfRow(int row) const
{
    if (!m_model || row < 0 || row >= m_model->rowCount())
        return std::nullopt;
    return m_model->storeIndex(row);
}

qreal PromptListView::desiredOffset(int row) const
{
    const std::optional<qint64> origin = m_store->dragOriginIndex();
    const std::optional<qint64> target = m_store->dragTargetIndex();
    const std::optional<int> own = storeIndexOfRow(row);
    if (!origin || !target || !own)
        return 0;
    // The dragged row moved down past this one: it steps up into the freed slot; and the other way round.
    if (*origin < *own && *own <= *target)
        return -slot;
    if (*target <= *own && *own < *origin)
        return slot;
    return 0;
}

qreal PromptListView::rowOffset(int row) const
{
    if (!m_model || row < 0 || row >= m_model->rowCount())
        return 0;
    const QUuid id = m_model->id(row);
    if (isDraggingRow(id))
        return m_dragTranslation;
    const auto it = m_offsets.constFind(id);
    return it == m_offsets.cend() ? 0 : it->value(now());
}

qreal PromptListView::targetOffset(int row) const
{
    if (!m_model || row < 0 || row >= m_model->rowCount())
        return 0;
    const QUuid id = m_model->id(row);
    if (isDraggingRow(id))
        return m_dragTranslation;
    const auto it = m_offsets.constFind(id);
    return it == m_offsets.cend() ? 0 : it->target();
}

qreal PromptListView::hoverAmount(int row) const
{
    if (!m_model || row < 0 || row >= m_model->rowCount())
        return 0;
    const auto it = m_hover.constFind(m_model->id(row));
    return it == m_hover.cend() ? 0 : it->value(now());
}

void PromptListView::onDraggedPromptChanged()
{
    const std::optional<QUuid> dragged = m_store->draggedPromptID();
    const qreal t = now();
    if (dragged) {
        // No animation while dragging: the row is raised at once and follows the pointer from here on.
        m_liftedId = *dragged;
        m_lift = RowMotion(1);
        m_steppedOrigin.reset();
        m_steppedTarget.reset();
        viewport()->update();
        return;
    }
    if (m_committing)
        return; // commitDrag() settles the rows itself
    // The drag ended without a commit (the window hid, the prompt was deleted, reordering was switched off): the
    // rows spring back to their places, and dragging again needs a new press.
    if (m_press && m_press->part == Part::handle && m_press->recognised)
        m_press.reset();
    for (auto it = m_offsets.begin(); it != m_offsets.end(); ++it)
        *it = it->retargetedSpring(0, stepResponse, springDamping, t);
    if (m_liftedId) {
        m_offsets.insert(*m_liftedId, RowMotion::spring(m_dragTranslation, 0, stepResponse, springDamping, t));
        m_lift = m_lift.retargetedSpring(0, stepResponse, springDamping, t);
    }
    m_dragTranslation = 0;
    m_steppedOrigin.reset();
    m_steppedTarget.reset();
    startMotions();
}

void PromptListView::onDragTargetChanged()
{
    const std::optional<qint64> origin = m_store->dragOriginIndex();
    const std::optional<qint64> target = m_store->dragTargetIndex();
    // Store indexes are rows only while the list shows every prompt.
    if (!origin || !target || !m_model || m_model->isFiltering())
        return;
    qint64 low = std::min(*origin, *target);
    qint64 high = std::max(*origin, *target);
    if (m_steppedTarget) {
        low = std::min(low, *m_steppedTarget);
        high = std::max(high, *m_steppedTarget);
    }
    if (m_steppedOrigin) {
        low = std::min(low, *m_steppedOrigin);
        high = std::max(high, *m_steppedOrigin);
    }
    stepAsideRows(static_cast<int>(low), static_cast<int>(high));
    m_steppedOrigin = origin;
    m_steppedTarget = target;
}

void PromptListView::stepAsideRows(int from, int to)
{
    const qreal t = now();
    from = std::max(from, 0);
    to = std::min(to, m_model->rowCount() - 1);
    bool changed = false;
    for (int row = from; row <= to; ++row) {
        const QUuid id = m_model->id(row);
        if (isDraggingRow(id))
            continue;
        const qreal desired = desiredOffset(row);
        const auto it = m_offsets.constFind(id);
        const RowMotion current = it == m_offsets.cend() ? RowMotion(0) : *it;
        if (current.target() == desired)
            continue;
        m_offsets.insert(id, current.retargetedSpring(desired, stepResponse, springDamping, t));
        changed = true;
    }
    if (changed)
        startMotions();
}

// --- Animation ---

void PromptListView::startMotions()
{
    if (!m_frameTimer.isActive())
        m_frameTimer.start();
    viewport()->update();
}

// Finished motions come to rest: at zero they are dropped, elsewhere they hold their target. True while any runs.
bool PromptListView::settleMotions(QHash<QUuid, RowMotion>& motions, qreal t, qreal tolerance)
{
    bool running = false;
    for (auto it = motions.begin(); it != motions.end();) {
        if (!it->isFinished(t, tolerance)) {
            running = true;
            ++it;
        } else if (it->target() == 0) {
            it = motions.erase(it);
        } else {
            *it = RowMotion(it->target());
            ++it;
        }
    }
    return running;
}

void PromptListView::advanceFrame()
{
    const qreal t = now();
    bool running = settleMotions(m_offsets, t, offsetTolerance);
    running = settleMotions(m_hover, t, amountTolerance) || running;
    if (m_liftedId && !isDragActive()) {
        if (m_lift.isFinished(t, amountTolerance)) {
            m_liftedId.reset();
            m_lift = RowMotion(0);
        } else {
            running = true;
        }
    }
    if (!running)
        m_frameTimer.stop();
    viewport()->update();
}

void PromptListView::setHovered(std::optional<QUuid> id)
{
    if (m_hoveredId == id)
        return;
    const qreal t = now();
    const auto animate = [this, t](const QUuid& row, qreal to) {
        const auto it = m_hover.constFind(row);
        const qreal from = it == m_hover.cend() ? 0 : it->value(t);
        m_hover.insert(row, RowMotion::curve(from, to, hoverDuration, RowMotion::easeOut(), t));
    };
    if (m_hoveredId)
        animate(*m_hoveredId, 0);
    if (id)
        animate(*id, 1);
    m_hoveredId = id;
    startMotions();
}

void PromptListView::updateHover(const QPointF& position)
{
    // The dragged row keeps its hover look until the drop; it is under the pointer all along anyway.
    if (isDragActive() || !m_model)
        return;
    const bool inside = viewport()->rect().contains(position.toPoint());
    const int row = inside ? rowAtVisual(position) : -1;
    setHovered(row >= 0 ? std::optional<QUuid>(m_model->id(row)) : std::nullopt);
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
    const qreal t = now();
    const auto [first, last] = paintedRows();
    bool changed = false;
    for (int row = std::max(0, first - 2); row <= std::min(m_model->rowCount() - 1, last + 2); ++row) {
        const QUuid id = m_model->id(row);
        const auto it = m_capturedTops.constFind(id);
        if (it == m_capturedTops.cend())
            continue;
        const qreal delta = *it - restTop(row);
        if (std::abs(delta) < 0.5)
            continue;
        m_offsets.insert(id, RowMotion::curve(delta, 0, reorderDuration, RowMotion::easeInOut(), t));
        changed = true;
    }
    m_capturedTops.clear();
    if (changed)
        startMotions();
}

// --- Painting ---

void PromptListView::paintEvent(QPaintEvent*)
{
    if (!m_model)
        return;
    QPainter painter(viewport());
    const LanternColorScheme scheme = LanternTheme::colorScheme(this);
    const qreal t = now();
    const QModelIndex current = currentIndex();
    const bool showFocus = m_keyboardFocusVisible && hasFocus();

    const auto stateOf = [&](int row, const QUuid& id) {
        PromptRowDelegate::RowState state;
        const auto hover = m_hover.constFind(id);
        state.hover = hover == m_hover.cend() ? 0 : hover->value(t);
        state.isDragging = isDraggingRow(id);
        state.lift = m_liftedId && *m_liftedId == id ? m_lift.value(t) : 0;
        state.keyboardFocus = showFocus && current.isValid() && current.row() == row;
        if (m_press && m_press->id == id && m_press->part != Part::handle
            && PromptRowDelegate::partAt(visualCardRect(row), m_press->lastPosition) == m_press->part)
            state.pressedPart = m_press->part;
        return state;
    };

    int liftedRow = -1;
    const auto [first, last] = paintedRows();
    for (int row = first; row <= last; ++row) {
        const QUuid id = m_model->id(row);
        if (m_liftedId && *m_liftedId == id) {
            liftedRow = row;
            continue;
        }
        m_delegate->paintRow(painter, visualCardRect(row), m_model->index(row), stateOf(row, id), scheme);
    }
    // The raised row is painted last, over its neighbours, wherever the pointer has taken it.
    if (m_liftedId && liftedRow < 0)
        liftedRow = m_model->rowOf(*m_liftedId);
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
    const QPointF position = event->position();
    const int row = rowAtVisual(position);
    if (row < 0)
        return;
    const Part part = PromptRowDelegate::partAt(visualCardRect(row), position);
    if (part == Part::none)
        return;
    m_press = Press { m_model->id(row), part, event->globalPosition(), position, false };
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
    if (m_press) {
        // The release of the previous press never came (the window lost the pointer): that press is over.
        const bool wasDragging = m_press->recognised && isDraggingRow(m_press->id);
        m_press.reset();
        if (wasDragging)
            m_store->finishDragging();
    }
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
            dragTo(event->globalPosition());
        return;
    }
    updateHover(position);
    viewport()->update();
}

void PromptListView::dragTo(const QPointF& globalPosition)
{
    if (!m_reorderingEnabled || !m_press)
        return;
    const QPointF travel = globalPosition - m_press->globalStart;
    if (!m_press->recognised) {
        if (std::hypot(travel.x(), travel.y()) < dragThreshold)
            return;
        m_press->recognised = true;
    }
    const QUuid id = m_press->id;
    if (!isDraggingRow(id))
        m_store->beginDragging(id);
    if (!isDraggingRow(id))
        return; // the prompt is no longer in the library
    m_dragTranslation = travel.y();
    if (const std::optional<qint64> origin = m_store->dragOriginIndex())
        m_store->updateDragTarget(*origin + slotsTravelled(m_dragTranslation));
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
    if (press.part == Part::handle) {
        if (press.recognised) {
            if (isDraggingRow(press.id))
                commitDrag();
            else
                m_store->finishDragging();
        }
        m_press.reset();
        updateHover(position);
        viewport()->update();
        return; // a click on the handle does nothing else
    }

    m_press.reset();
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

void PromptListView::commitDrag()
{
    const QUuid id = m_press->id;
    const std::optional<qint64> origin = m_store->dragOriginIndex();
    const qreal t = now();

    // Where every moving row stands right now, in content coordinates; after the move each springs from there
    // into its new place (the rows that stepped aside are already there, the dropped row is near it).
    qint64 low = origin.value_or(0);
    qint64 high = low;
    for (const std::optional<qint64>& bound : { m_store->dragTargetIndex(), m_steppedTarget, m_steppedOrigin }) {
        if (bound) {
            low = std::min(low, *bound);
            high = std::max(high, *bound);
        }
    }
    low = std::max<qint64>(low, 0);
    high = std::min<qint64>(high, m_model->rowCount() - 1);
    struct Standing
    {
        qreal top;
        qreal velocity;
    };
    QHash<QUuid, Standing> standing;
    for (qint64 row = low; row <= high; ++row) {
        const int r = static_cast<int>(row);
        const QUuid rowId = m_model->id(r);
        const auto motion = m_offsets.constFind(rowId);
        const qreal velocity = motion == m_offsets.cend() || isDraggingRow(rowId) ? 0 : motion->velocity(t);
        standing.insert(rowId, Standing { restTop(r) + rowOffset(r), velocity });
    }

    m_committing = true;
    m_dragTranslation = 0;
    m_store->commitDragging();
    m_committing = false;

    for (qint64 row = low; row <= high; ++row) {
        const int r = static_cast<int>(row);
        const QUuid rowId = m_model->id(r);
        const auto it = standing.constFind(rowId);
        if (it == standing.cend())
            continue;
        const qreal from = it->top - restTop(r);
        if (std::abs(from) < offsetTolerance && std::abs(it->velocity) < offsetTolerance)
            m_offsets.remove(rowId);
        else
            m_offsets.insert(rowId, RowMotion::spring(from, 0, settleResponse, springDamping, t, it->velocity));
    }
    m_lift = m_lift.retargetedSpring(0, settleResponse, springDamping, t);
    m_liftedId = id;
    m_steppedOrigin.reset();
    m_steppedTarget.reset();
    startMotions();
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

void PromptListView::focusInEvent(QFocusEvent* event)
{
    // The current row is outlined only for someone moving through the window with the keyboard, not when the
    // focus merely lands here as the window opens.
    m_keyboardFocusVisible = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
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
            = PromptRowDelegate::toolTip(part, m_reorderingEnabled, row >= 0 ? m_model->variableCount(row) : 0);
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
            setHovered(std::nullopt);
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
    setHovered(std::nullopt);
    QListView::hideEvent(event);
}

void PromptListView::resizeEvent(QResizeEvent* event)
{
    QListView::resizeEvent(event);
    m_indicator->setGeometry(width() - indicatorWidth - indicatorInset, indicatorInset, indicatorWidth,
                             std::max(0, height() - 2 * indicatorInset));
    updateGeometries();
}

void PromptListView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange) {
        restyleIndicator();
        viewport()->update();
    }
    QListView::changeEvent(event);
}

// --- Scroll indicator ---

void PromptListView::syncIndicator()
{
    const QScrollBar* bar = verticalScrollBar();
    m_indicator->setRange(bar->minimum(), bar->maximum());
    m_indicator->setPageStep(bar->pageStep());
    m_indicator->setSingleStep(bar->singleStep());
    m_indicator->setValue(bar->value());
    m_indicator->setVisible(bar->maximum() > 0);
}

void PromptListView::restyleIndicator()
{
    const bool dark = LanternTheme::colorScheme(this) == LanternColorScheme::dark;
    const QString thumb = dark ? u"rgba(255, 255, 255, 0.34)"_s : u"rgba(0, 0, 0, 0.30)"_s;
    // A thin rounded thumb on nothing, like an overlay scroller.
    m_indicator->setStyleSheet(
        uR"(QScrollBar:vertical { background: transparent; width: %1px; margin: 0; border: none; }
QScrollBar::handle:vertical { background: %2; border-radius: %3px; min-height: 28px; }
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; border: none; background: none; }
QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; })"_s.arg(indicatorWidth)
            .arg(thumb)
            .arg(indicatorWidth / 2));
}
