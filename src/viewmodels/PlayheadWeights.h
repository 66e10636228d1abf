#pragma once
// How the waveform splits into its played and unplayed parts: two star weights from the progress
// (0..100). The unplayed part never reaches 0, so a grid keeps both parts at the end of a cue.
#include <algorithm>

namespace kv {

struct StarWeights {
    double First = 0;
    double Second = 0;
    bool operator==(const StarWeights&) const = default;
};

// Not clamped: the producer keeps the progress within 0..100.
inline StarWeights PlayheadWeights(double progress) { return {progress, std::max(0.001, 100.0 - progress)}; }

} // namespace kv
