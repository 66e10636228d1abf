#include "viewmodels/grid/SortDrag.h"

#include "viewmodels/main/MainWindowViewModel.h"
#include "viewmodels/seams/Runtime.h"

namespace kv {

SortDragController::SortDragController(MainWindowViewModel& viewModel, QObject* parent)
    : ViewModelBase(parent), viewModel_(viewModel)
{
}

bool SortDragController::IsDragging() const { return dragged_ && viewModel_.ActiveDraggedButton() == dragged_; }

bool SortDragController::Press(SoundButtonViewModel* button, QPointF point)
{
    if (!viewModel_.IsSortMode() || !button) return false;
    dragged_ = button;
    viewModel_.SetActiveDraggedButton(button);
    PlaceAt(point);
    SetPreviewVisible(true);
    return true;
}

void SortDragController::Move(QPointF point, DragTargetKind over)
{
    if (!IsDragging() || !viewModel_.IsSortMode() || over == DragTargetKind::Nothing) return;
    PlaceAt(point);
    SetPreviewVisible(true);
}

void SortDragController::Release(DragTargetKind kind, SoundButtonViewModel* target)
{
    if (!IsDragging()) return End();
    SoundButtonViewModel* dragged = dragged_;
    // Only cells of the same page swap; a super cell or a page entry ends the drag unchanged.
    const bool swap = viewModel_.IsSortMode() && kind == DragTargetKind::SoundCell && target && target != dragged;
    End();
    if (!swap) return;
    // The swap rebuilds every card, the one whose release is being handled too: it runs after it.
    PostToThreadOf(this, [vm = QPointer<MainWindowViewModel>(&viewModel_), dragged = QPointer(dragged),
                          target = QPointer(target)] {
        if (vm && dragged && target && !vm->IsShutDown()) vm->SwapSoundButtons(dragged, target);
    });
}

void SortDragController::Cancel() { End(); }

void SortDragController::End()
{
    SetPreviewVisible(false);
    viewModel_.SetActiveDraggedButton(nullptr);
    dragged_ = nullptr;
}

void SortDragController::PlaceAt(QPointF point)
{
    SetPreviewX(point.x() - kPreviewOffsetX);
    SetPreviewY(point.y() - kPreviewOffsetY);
}

} // namespace kv
