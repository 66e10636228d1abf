#pragma once
// The two star weights of the waveform's played and unplayed columns at a progress in percent. The
// unplayed weight never reaches zero, so the grid always keeps both columns.
#include <algorithm>

namespace kv {

struct PlayheadWeights {
    double Played = 0;
    double Rest = 100;
};

inline PlayheadWeights PlayheadColumnWeights(double progressPercent)
{
    return {progressPercent, std::max(0.001, 100 - progressPercent)};
}

} // namespace kv
