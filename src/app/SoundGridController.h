#pragma once
// `SoundGridController` in QML: the window code of the sound grid. It keeps the column width that all
// cue-group cards share, writes the automatic cell height, runs the sort-mode drag of a cell with its
// preview card, and scrolls a button's cell into view. Size reactions run queued, after the layout
// pass that reported the new size. UI thread only.
#include "viewmodels/grid/SortDrag.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <cmath>

namespace kv {

class MainWindowViewModel;
class SoundButtonViewModel;

class SoundGridController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* viewModel READ ViewModel WRITE SetViewModel NOTIFY viewModelChanged)
    // The vertical scroller of the grid (SoundGridContainer) and the list inside it (CueGroupsControl).
    Q_PROPERTY(QQuickItem* container READ Container WRITE SetContainer NOTIFY containerChanged)
    Q_PROPERTY(QQuickItem* list READ List WRITE SetList NOTIFY listChanged)
    // The layer the drag preview is placed on (DragPreviewCanvas).
    Q_PROPERTY(QQuickItem* canvas READ Canvas WRITE SetCanvas NOTIFY canvasChanged)
    Q_PROPERTY(double columnWidth READ ColumnWidth NOTIFY columnWidthChanged)
    Q_PROPERTY(kv::SortDragController* drag READ Drag NOTIFY viewModelChanged)

public:
    explicit SoundGridController(QObject* parent = nullptr);
    ~SoundGridController() override;

    QObject* ViewModel() const;
    void SetViewModel(QObject* viewModel);
    QQuickItem* Container() const { return container_; }
    void SetContainer(QQuickItem* item);
    QQuickItem* List() const { return list_; }
    void SetList(QQuickItem* item);
    QQuickItem* Canvas() const { return canvas_; }
    void SetCanvas(QQuickItem* item);
    double ColumnWidth() const;
    SortDragController* Drag() const { return drag_; }

    // Cell placement inside a card.
    Q_INVOKABLE int cellRow(int index, int gridColumns) const;
    Q_INVOKABLE int cellColumn(int index, int gridColumns) const;
    Q_INVOKABLE int cellRows(int count, int gridColumns) const;

    // Sort-mode drag of a sound cell, with points in scene coordinates. A press outside sort mode
    // starts nothing and answers false.
    Q_INVOKABLE bool pressCell(QObject* button, QPointF scenePoint);
    Q_INVOKABLE void moveDrag(QPointF scenePoint);
    Q_INVOKABLE void releaseDrag(QPointF scenePoint);
    Q_INVOKABLE void cancelDrag();

    // Brings the button's cell into view, after pending layout; nothing when it has no cell.
    Q_INVOKABLE void ScrollToButton(QObject* button);

    // What lies at a scene point: the innermost item marked as a drop target (its `dropTargetKind`
    // property: "sound-cell", "super-cell" or "page-entry") and its button, if any.
    struct Target {
        DragTargetKind Kind = DragTargetKind::Nothing;
        SoundButtonViewModel* Button = nullptr;
    };
    static Target TargetAt(QQuickItem* root, QPointF scenePoint);

    // Runs now what would otherwise run queued: the column width and the cell height.
    void UpdateColumnWidth();
    void UpdateCellHeight();

signals:
    void viewModelChanged();
    void containerChanged();
    void listChanged();
    void canvasChanged();
    void columnWidthChanged();

private:
    void ScheduleColumnWidth();
    void ScheduleCellHeight();
    QPointF ToCanvas(QPointF scenePoint) const;
    QQuickItem* SceneRoot() const;
    void ScrollNow(SoundButtonViewModel* button);

    QPointer<MainWindowViewModel> viewModel_;
    QPointer<QQuickItem> container_;
    QPointer<QQuickItem> list_;
    QPointer<QQuickItem> canvas_;
    SortDragController* drag_ = nullptr;
    QList<QMetaObject::Connection> connections_;
    double calculatedColumnWidth_ = std::nan("");
    bool columnWidthPending_ = false;
    bool cellHeightPending_ = false;
};

} // namespace kv
