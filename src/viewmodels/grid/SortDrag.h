#pragma once
// The sort-mode drag of a sound cell onto another: the pressed cell's button becomes the dragged one,
// a preview card follows the pointer over drop targets, and the release decides. It lives outside
// the cells because a swap rebuilds every card, the pressed one included.
// UI thread only.
#include "viewmodels/mvvm/PropertyMacros.h"
#include "viewmodels/mvvm/ViewModelBase.h"

#include <QPointF>
#include <QPointer>

namespace kv {

class MainWindowViewModel;
class SoundButtonViewModel;

// What lies under the pointer during a drag.
enum class DragTargetKind { Nothing, SoundCell, SuperCell, PageEntry };

class SortDragController : public ViewModelBase {
    Q_OBJECT
    KV_SIMPLE_PROPERTY(bool, PreviewVisible, previewVisibleChanged, false);
    KV_SIMPLE_PROPERTY(double, PreviewX, previewXChanged, 0.0);
    KV_SIMPLE_PROPERTY(double, PreviewY, previewYChanged, 0.0);

public:
    explicit SortDragController(MainWindowViewModel& viewModel, QObject* parent = nullptr);

    // The card's top-left corner lies this far left of and above the pointer.
    static constexpr double kPreviewOffsetX = 60;
    static constexpr double kPreviewOffsetY = 30;

    bool IsDragging() const;
    // A press on a sound cell (point in the preview canvas); starts a drag only in sort mode.
    bool Press(SoundButtonViewModel* button, QPointF point);
    // The pointer moved; the card follows only over drop targets.
    void Move(QPointF point, DragTargetKind over);
    // The pointer was released over the target (a sound cell's or super cell's button, or none).
    void Release(DragTargetKind kind, SoundButtonViewModel* target);
    // Escape, or a lost pointer grab.
    void Cancel();

private:
    void End();
    void PlaceAt(QPointF point);

    MainWindowViewModel& viewModel_;
    QPointer<SoundButtonViewModel> dragged_;
};

} // namespace kv
