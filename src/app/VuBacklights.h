#pragma once
#include <QQuickItem>

namespace kv {

// Depth-first walk below a visual: every item that is exactly an AnalogVuMeter (no derived type) gets its
// IsBacklightOn set; a meter's own children are not visited.
void ResetVuBacklights(QQuickItem* visual, bool on);

} // namespace kv
