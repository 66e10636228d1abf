#include "app/VolumeWheel.h"

#include <algorithm>

namespace kv {

double VolumeWheel::OnVolumePointerWheelChanged(double value, int angleDeltaY, double minimum, double maximum)
{
    if (angleDeltaY == 0) return value;
    pending_ += angleDeltaY;
    const int notches = pending_ / kUnitsPerNotch; // towards zero, so the rest keeps its sign
    pending_ -= notches * kUnitsPerNotch;
    if (notches == 0) return value;
    return std::clamp(value + notches * kStepPerNotch, minimum, maximum);
}

} // namespace kv
