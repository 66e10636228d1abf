#pragma once
// Layers of the meter looks that depend only on the size and the flags (the frame, the dial, the printed
// scale) are drawn once into an image and reused, which gives the same pixels at a fraction of the cost.
// Any painting thread (the cache is guarded; painting a layer for the first time happens outside the lock).
// A painter that is not merely translated draws the layer directly.
#include <QPainter>
#include <QString>

#include <functional>

namespace kv::vu {

// Draws `draw` (in the control's coordinates) through the cache entry `key`; the layer may reach `margin`
// beyond the size on every side. The cache forgets everything once it grows past its bound.
void DrawCachedLayer(QPainter& painter, const QString& key, QSizeF size, int margin, const std::function<void(QPainter&)>& draw);

} // namespace kv::vu
