#pragma once
// Magnitude spectrum with a Hann window, scaled so that a sine of amplitude a centred on a bin
// reads a there.
#include <vector>

namespace kv::audio {

// frames interleaved frames of channels channels (frames <= n; the rest is taken as silence);
// channels are averaged. Writes n/2 magnitudes. n is 256, 512, 1024 or 2048.
bool computeSpectrum(const float* interleaved, int frames, int channels, int n, float* magnitudes);

} // namespace kv::audio
