/*
 * Turns size changes, view model signals and pointer events from the grid's QML into column
 * widths, cell heights, drags and scrolling. Size changes and scroll requests are posted to the
 * event loop, so the work runs after the current layout has settled. Drag points arrive in scene
 * coordinates: they are mapped to the canvas for the preview, while a search of the item tree
 * finds the drop target below them. View model and items are held in QPointers, so each step
 * checks that they still exist.
 */
#include "app/SoundGridController.h"

#include "app/LayoutChange.h"
#include "app/VisualTree.h"

#include "viewmodels/grid/SoundGridLayout.h"
#include "viewmodels/main/MainWindowViewModel.h"

#include <QQmlProperty>
#include <QQuickWindow>
#include <algorithm>

namespace kv {

SoundGridController::SoundGridController(QObject* parent) : QObject(parent) {}

SoundGridController::~SoundGridController() { cancelDrag(); }

QObject* SoundGridController::ViewModel() const { return viewModel_.data(); }

void SoundGridController::SetViewModel(QObject* viewModel)
{
    // An object of another type casts to null and so clears the view model, just as null does.
    auto* typed = qobject_cast<MainWindowViewModel*>(viewModel);
    if (typed == viewModel_) return;
    // The lambdas below act on the current viewModel_ and drag_, so the old model's connections go
    // first.
    for (const auto& c : connections_) disconnect(c);
    connections_.clear();
    delete drag_;
    drag_ = nullptr;
    viewModel_ = typed;
    if (typed) {
        drag_ = new SortDragController(*typed, this);
        // A new column count shares the width again at once.
        connections_ << connect(typed, &MainWindowViewModel::gridColumnsChanged, this, [this] {
            ScheduleColumnWidth();
            ScheduleCellHeight();
        });
        connections_ << connect(typed, &MainWindowViewModel::gridRowsChanged, this, &SoundGridController::ScheduleCellHeight);
        connections_ << connect(typed, &MainWindowViewModel::autoCellHeightChanged, this,
                                &SoundGridController::ScheduleCellHeight);
        // Sort mode ending mid-drag ends the drag.
        connections_ << connect(typed, &MainWindowViewModel::isSortModeChanged, this, [this] {
            if (viewModel_ && !viewModel_->IsSortMode() && drag_ && drag_->IsDragging()) drag_->Cancel();
        });
    }
    // This signal also announces the `drag` property, so it is sent only after drag_ has been
    // replaced.
    emit viewModelChanged();
    ScheduleColumnWidth();
}

void SoundGridController::SetContainer(QQuickItem* item)
{
    if (item == container_) return;
    // Without this, height changes of the former container would go on scheduling updates here.
    if (container_) disconnect(container_, nullptr, this, nullptr);
    container_ = item;
    if (item) connect(item, &QQuickItem::heightChanged, this, &SoundGridController::ScheduleCellHeight);
    emit containerChanged();
    ScheduleCellHeight();
}

void SoundGridController::SetList(QQuickItem* item)
{
    if (item == list_) return;
    if (list_) disconnect(list_, nullptr, this, nullptr);
    list_ = item;
    if (item) connect(item, &QQuickItem::widthChanged, this, &SoundGridController::ScheduleColumnWidth);
    emit listChanged();
    ScheduleColumnWidth();
}

void SoundGridController::SetCanvas(QQuickItem* item)
{
    if (item == canvas_) return;
    canvas_ = item;
    emit canvasChanged();
}

// The calculated width is NaN until the first successful update, so EffectiveColumnWidth must
// accept NaN.
double SoundGridController::ColumnWidth() const { return EffectiveColumnWidth(calculatedColumnWidth_); }

int SoundGridController::cellRow(int index, int gridColumns) const { return CellPosition(index, gridColumns).Row; }
int SoundGridController::cellColumn(int index, int gridColumns) const { return CellPosition(index, gridColumns).Column; }
int SoundGridController::cellRows(int count, int gridColumns) const { return CellRows(count, gridColumns); }

void SoundGridController::ScheduleColumnWidth()
{
    // Several changes before the event loop runs again share one queued update, which reads the
    // sizes and column count current at that time.
    if (columnWidthPending_) return;
    columnWidthPending_ = true;
    QMetaObject::invokeMethod(this, [this] { UpdateColumnWidth(); }, Qt::QueuedConnection);
}

void SoundGridController::ScheduleCellHeight()
{
    if (cellHeightPending_) return;
    cellHeightPending_ = true;
    QMetaObject::invokeMethod(this, [this] { UpdateCellHeight(); }, Qt::QueuedConnection);
}

void SoundGridController::UpdateColumnWidth()
{
    // Cleared before the early returns; otherwise one update without a list would block every
    // later one.
    columnWidthPending_ = false;
    if (!viewModel_ || !list_) return;
    // An empty result means there is no new width to take, and bindings on columnWidth are not
    // disturbed.
    if (const auto width = NextColumnWidth(calculatedColumnWidth_, list_->width(), viewModel_->GridColumns())) {
        calculatedColumnWidth_ = *width;
        emit columnWidthChanged();
    }
}

void SoundGridController::UpdateCellHeight()
{
    cellHeightPending_ = false;
    if (!viewModel_ || !container_ || !viewModel_->AutoCellHeight()) return;
    // Writing the height saves the settings: small layout jitter must not.
    if (const auto height = NextCellHeight(*viewModel_, container_->height()))
        KeepDirtyState(*viewModel_, [&] { viewModel_->SetCellHeight(*height); });
}

QQuickItem* SoundGridController::SceneRoot() const
{
    // Whichever of the three items already sits in a window leads to the same kind of root: the
    // window's content item. The hit test starts there so that it also reaches targets outside the
    // grid.
    for (QQuickItem* item : {canvas_.data(), list_.data(), container_.data()})
        if (item && item->window()) return item->window()->contentItem();
    return nullptr;
}

QPointF SoundGridController::ToCanvas(QPointF scenePoint) const
{
    // Without a canvas the scene point is used unchanged.
    return canvas_ ? canvas_->mapFromScene(scenePoint) : scenePoint;
}

bool SoundGridController::pressCell(QObject* button, QPointF scenePoint)
{
    auto* typed = qobject_cast<SoundButtonViewModel*>(button);
    // False when there is no view model, when the object is not a sound button, or when Press
    // itself refuses.
    return drag_ && typed && drag_->Press(typed, ToCanvas(scenePoint));
}

void SoundGridController::moveDrag(QPointF scenePoint)
{
    if (!drag_ || !drag_->IsDragging()) return;
    // While moving, only the kind of target matters; the button under the pointer is looked up
    // again on release.
    drag_->Move(ToCanvas(scenePoint), TargetAt(SceneRoot(), scenePoint).Kind);
}

void SoundGridController::releaseDrag(QPointF scenePoint)
{
    if (!drag_) return;
    const Target target = TargetAt(SceneRoot(), scenePoint);
    // Passed on without an IsDragging check, so Release has to cope with a release that ends no
    // drag.
    drag_->Release(target.Kind, target.Button);
}

void SoundGridController::cancelDrag()
{
    if (viewModel_ && drag_ && drag_->IsDragging()) drag_->Cancel();
}

namespace {

DragTargetKind KindOf(const QVariant& value)
{
    // The match is exact and case-sensitive; any other text counts as no target.
    const QString kind = value.toString();
    if (kind == QLatin1String("sound-cell")) return DragTargetKind::SoundCell;
    if (kind == QLatin1String("super-cell")) return DragTargetKind::SuperCell;
    if (kind == QLatin1String("page-entry")) return DragTargetKind::PageEntry;
    return DragTargetKind::Nothing;
}

// Depth first from the topmost child down; children may lie outside their parent.
QQuickItem* TopmostTarget(QQuickItem* item, QPointF scenePoint)
{
    // An invisible item hides its whole subtree from the search.
    if (!item || !item->isVisible()) return nullptr;
    QList<QQuickItem*> children = item->childItems();
    // Sorted by z and walked backwards, the item drawn last is tried first; the stable sort keeps
    // sibling order for equal z. Children A (z 0), B (z 1), C (z 0) sort to A, C, B and are tried
    // as B, C, A.
    std::stable_sort(children.begin(), children.end(), [](QQuickItem* a, QQuickItem* b) { return a->z() < b->z(); });
    for (auto it = children.crbegin(); it != children.crend(); ++it)
        if (QQuickItem* found = TopmostTarget(*it, scenePoint)) return found;
    // Reached only when no child matched, so a marked item inside another marked item wins. An
    // unmarked item returns null, which lets the search go on to the siblings beneath it.
    const QVariant kind = item->property("dropTargetKind");
    if (kind.isValid() && KindOf(kind) != DragTargetKind::Nothing && item->contains(item->mapFromScene(scenePoint)))
        return item;
    return nullptr;
}

} // namespace

SoundGridController::Target SoundGridController::TargetAt(QQuickItem* root, QPointF scenePoint)
{
    QQuickItem* item = TopmostTarget(root, scenePoint);
    if (!item) return {};
    // A target without a `button` property, or with one of another type, still reports its kind,
    // with a null button.
    return {KindOf(item->property("dropTargetKind")), qobject_cast<SoundButtonViewModel*>(item->property("button").value<QObject*>())};
}

void SoundGridController::ScrollToButton(QObject* button)
{
    // The button may be deleted before the queued call runs; the QPointer then reads null and
    // nothing is scrolled.
    QPointer<SoundButtonViewModel> target = qobject_cast<SoundButtonViewModel*>(button);
    if (!target) return;
    QMetaObject::invokeMethod(
        this,
        [this, target] {
            if (target) ScrollNow(target);
        },
        Qt::QueuedConnection);
}

void SoundGridController::ScrollNow(SoundButtonViewModel* button)
{
    if (!container_ || !list_) return;
    QQuickItem* cell = FindVisualChildByDataContext<QQuickItem>(list_, button);
    if (!cell) return;
    auto* flickable = container_.data();
    const double contentY = QQmlProperty::read(flickable, QStringLiteral("contentY")).toDouble();
    const double contentHeight = QQmlProperty::read(flickable, QStringLiteral("contentHeight")).toDouble();
    const double viewport = flickable->height();
    // Measured against the content item, the cell's top does not depend on the current scroll
    // position, so it can be compared with contentY and contentHeight.
    const QQuickItem* content = flickable->property("contentItem").value<QQuickItem*>();
    const QPointF top = cell->mapToItem(content ? content : flickable, QPointF(0, 0));
    const double next = ScrollOffsetToShow(top.y(), cell->height(), contentY, viewport, contentHeight);
    // A cell that needs no scrolling causes no write to contentY.
    if (next != contentY) QQmlProperty::write(flickable, QStringLiteral("contentY"), next);
}

} // namespace kv
