#pragma once
// BS.1770 loudness of what a decode-only stream delivers, as the media library measures it: K
// weighting, the first two channels as left and right (one channel alone as itself), further
// channels left out. Both the full measurement and the quick estimate of a cue use it, so the two
// agree on steady material. Any thread; the stream is the caller's and is read from where it is.
#include "audio/lib/AudioLibrary.h"

#include <cstdint>

namespace kv {

struct LoudnessReading {
    bool ok = false;         // the stream could be read and measured
    std::int64_t frames = 0; // frames measured
    int sampleRate = 0;
    double gated = 0.0;      // integrated loudness with both gates; -inf when no block passes
    double ungated = 0.0;    // loudness of every frame measured, ungated; -inf for silence
};

// Reads up to maxFrames frames (all of them when maxFrames < 0). ungated is measured only when
// fewer than 400 ms were read (there is no gating block then).
LoudnessReading MeasureLoudness(audio::Handle decodeStream, std::int64_t maxFrames);

} // namespace kv
