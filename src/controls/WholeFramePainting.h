#pragma once
// Qt's raster engine hands every fill of more than about a hundred spans to the global thread pool in
// slices and waits for them, unless it already runs on a pool thread. A painted meter is dozens of such
// fills over a small area, so the hand-overs (a wake-up and a wait each) cost more CPU than the filling.
// A frame painted whole on one pool thread fills inline: one hand-over per frame instead of one per fill,
// and the same pixels, since each slice is filled alike wherever it runs.
//
// Any thread. `draw` paints with `painter` and runs before the call returns, on a free pool thread or,
// when none is free, the caller is itself a pool thread or the painter is not the raster engine's (whose
// context belongs to its thread), right here; it must not wait on the pool itself.
#include <functional>

class QPainter;

namespace kv::paint {

void PaintWholeFrame(QPainter& painter, const std::function<void()>& draw);

} // namespace kv::paint
