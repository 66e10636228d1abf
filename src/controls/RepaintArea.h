#pragma once
// `RepaintArea` in QML: an item that draws nothing and, on `repaint()`, has its whole area redrawn in one
// piece at the next frame. It lies over items that change together.
//
// The software scene graph keeps the changed part of a frame as a region and, for every node, unites its
// changes into that region and clips its painting to it. A change spread over hundreds of small nodes (a
// page of sound cells taking other buttons) makes a region of hundreds of fragments, and that bookkeeping,
// fragments times nodes, costs more than painting the whole area. Marked dirty as one rectangle in front
// of them, the area is redrawn as a whole: the same pixels, for a fraction of the work. Other renderers
// redraw every frame whole, so there the item has no node at all.
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace kv {

class RepaintArea : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit RepaintArea(QQuickItem* parent = nullptr);

    // The next frame redraws everything under the item's area.
    Q_INVOKABLE void repaint();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;

private:
    bool pending_ = false;
};

} // namespace kv
