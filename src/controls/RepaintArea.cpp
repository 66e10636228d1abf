/*
 * Keeps one invisible scene graph node the size of the item and marks it dirty on request, so the
 * software renderer repaints that rectangle. repaint() only sets pending_ and schedules a sync;
 * updatePaintNode does the marking, so several calls before a frame cost one redraw.
 */
#include "controls/RepaintArea.h"

#include <QQuickWindow>
#include <QSGRenderNode>
#include <QSGRendererInterface>

namespace kv {

namespace {

// Paints nothing within a bounded rectangle, which the software renderer takes as the node's area.
class EmptyAreaNode : public QSGRenderNode {
public:
    void SetRect(const QRectF& rect) { rect_ = rect; }

    StateFlags changedStates() const override { return {}; }
    void render(const RenderState*) override {}
    RenderingFlags flags() const override { return BoundedRectRendering; }
    QRectF rect() const override { return rect_; }

private:
    QRectF rect_;
};

} // namespace

RepaintArea::RepaintArea(QQuickItem* parent) : QQuickItem(parent) { setFlag(ItemHasContents, true); }

void RepaintArea::repaint()
{
    pending_ = true;
    update();
}

QSGNode* RepaintArea::updatePaintNode(QSGNode* old, UpdatePaintNodeData*)
{
    const QSGRendererInterface* renderer = window() ? window()->rendererInterface() : nullptr;
    if (!renderer || renderer->graphicsApi() != QSGRendererInterface::Software || width() <= 0 || height() <= 0) {
        delete old;
        pending_ = false;
        return nullptr;
    }
    // Only this function creates the item's node, so the cast holds.
    auto* node = static_cast<EmptyAreaNode*>(old);
    if (!node) node = new EmptyAreaNode;
    const QRectF area(0, 0, width(), height());
    // A new size also counts as a request, since the area covered has changed.
    if (node->rect() != area) {
        node->SetRect(area);
        pending_ = true;
    }
    if (pending_) node->markDirty(QSGNode::DirtyMaterial);
    pending_ = false;
    return node;
}

} // namespace kv
